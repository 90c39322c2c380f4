#include "widgets/servertree/ServerDirTree.h"

#include "IngestFolders.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInIngestServer.h"
#include "widgets/servertree/ServerDirectoryTreeModel.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDataStream>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace ServerDirTreeTests {

using Testing::StandInIngestServer;

const QHostAddress localHost(QHostAddress::LocalHost);

using IngestFolders::everythingUnder;

// The path argument of every listing request received, in order.
QStringList listingPaths(const StandInIngestServer& ingest)
{
    QStringList paths;
    // Each recorded call holds its raw argument bytes. They must be read in the order in which
    // they were written, the path first and the media space second; the two are joined by a space,
    // as in "//a/ nfs@Projects".
    for (const QByteArray& arguments : ingest.callArguments(StandInIngestServer::MethodDirectoryListing)) {
        QDataStream in(arguments);
        QString path;
        QString mediaSpace;
        in >> path >> mediaSpace;
        paths.append(path + QLatin1Char(' ') + mediaSpace);
    }
    return paths;
}

// A media space "Projects" holding a/b/deep, a/c and d on the stand-in.
struct Fixture : IngestFolders::Space
{
    // Only the deepest folders are named; "a" and "a/b" come with them. The server is not running
    // yet: each test calls start() itself and checks the result.
    Fixture()
        : Space(QStringLiteral("Projects"), {"a/b/deep", "a/c", "d"})
    {}

    // The tree of the media space on the stand-in.
    void showIn(ServerDirTree& tree)
    {
        // The media space and the port go in before the host, because a tree without a host has no
        // model and the first host needs both of them.
        tree.setMediaSpace(mediaSpace);
        tree.setPort(ingest.port());
        tree.setHost(localHost);
        // A fixed size keeps the few rows inside the viewport, which the mouse clicks on a row's
        // centre depend on.
        tree.resize(300, 300);
        tree.show();
    }
};

// Pixmaps cannot be compared with ==, but images can, pixel by pixel.
QImage pictureOf(const QModelIndex& index)
{
    return index.data(Qt::DecorationRole).value<QPixmap>().toImage();
}

// The number counts from SP_CustomBase, the start of the range Qt leaves to styles for their own
// pictures. It needs the style that initTestCase() installs.
QImage stylePicture(int number)
{
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(QStyle::SP_CustomBase + number)).toImage();
}

class ServerDirTreeTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, so each of them draws with the same style. The application
    // takes ownership of the style object.
    void initTestCase() { QApplication::setStyle(new CorvanelStyle); }

    // Follows one model from its construction and checks after each step which listing requests
    // have gone out. The order of the calls matters, because asking for a row count is what
    // triggers a listing.
    void modelListsLazily()
    {
        Fixture f;
        QVERIFY(f.start());
        ServerDirectoryTreeModel model({localHost}, f.ingest.port(), f.mediaSpace);
        // Building the model has already listed the top folder, before any row was asked for.
        QCOMPARE(listingPaths(f.ingest), QStringList{"/ nfs@Projects"});
        // The top level has a row for the server, one here because the model was given a single
        // host. The folders start below that row.
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex top = model.index(0, 0);
        QCOMPARE(top.data().toString(), QStringLiteral("Projects"));
        QCOMPARE(model.columnCount(top), 1);
        QCOMPARE(model.rowCount(top), 2);
        const QModelIndex a = model.index(0, 0, top);
        const QModelIndex d = model.index(1, 0, top);
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        QCOMPARE(d.data().toString(), QStringLiteral("d"));
        QCOMPARE(model.parent(a), top);
        QVERIFY(!model.parent(top).isValid());
        QCOMPARE(model.flags(a), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());

        // hasChildren answers from the listing's flag, without a request.
        QVERIFY(model.hasChildren(a));
        QVERIFY(!model.hasChildren(d));
        // Still the one request from the construction: names, flags, parents and hasChildren() are
        // all answered from what that listing brought.
        QCOMPARE(f.ingest.callCount(StandInIngestServer::MethodDirectoryListing), 1);
        // Unselected, the folder without subfolders, the folder with subfolders and the server row
        // each show a different picture.
        QCOMPARE(pictureOf(d), stylePicture(7));
        QCOMPARE(pictureOf(a), stylePicture(5));
        QCOMPARE(pictureOf(top), stylePicture(9));

        QCOMPARE(model.rowCount(a), 2);
        // Asked a second time on purpose: the list of requests below holds "//a/" just once, so
        // the first answer is kept.
        QCOMPARE(model.rowCount(a), 2);
        const QModelIndex b = model.index(0, 0, a);
        QCOMPARE(model.rowCount(b), 1);
        // An empty folder is listed too when its rows are counted, which accounts for the "//d/"
        // request below.
        QCOMPARE(model.rowCount(d), 0);
        QCOMPARE(pictureOf(d), stylePicture(7)); // listed, still empty
        // One request per folder, in the order in which their rows were first counted. Each step
        // of the path adds its own pair of slashes, so b inside a is asked for as "//a//b/".
        QCOMPARE(listingPaths(f.ingest),
                 (QStringList{"/ nfs@Projects", "//a/ nfs@Projects", "//a//b/ nfs@Projects", "//d/ nfs@Projects"}));

        // Selecting changes the pictures and the path, nothing else.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The index alone decides the selection; the value passed along is not used.
        QVERIFY(model.setData(b, QStringLiteral("ignored"), Qt::UserRole));
        QCOMPARE(model.selectedPath(), QStringLiteral("/a/b"));
        // Under this role any folder answers with the selected path and not its own: d is asked
        // here and gives "/a/b".
        QCOMPARE(d.data(Qt::UserRole).toString(), QStringLiteral("/a/b"));
        QCOMPARE(model.selectedServerAddress(), localHost);
        QCOMPARE(pictureOf(b), stylePicture(1));
        // Selecting the server row is a real selection with an empty path, and the row changes its
        // picture for it.
        QVERIFY(model.setData(top, QVariant(), Qt::UserRole));
        QCOMPARE(model.selectedPath(), QString());
        QCOMPARE(pictureOf(top), stylePicture(10));
        QVERIFY(model.setData(d, QVariant(), Qt::UserRole));
        QCOMPARE(pictureOf(d), stylePicture(3));
        // An invalid index is accepted and clears the selection: the path goes from "/d" to empty.
        QVERIFY(model.setData(QModelIndex(), QVariant(), Qt::UserRole));
        QCOMPARE(model.selectedPath(), QString());
        // A selection sends no dataChanged(), so a listener on that signal does not hear of it.
        QCOMPARE(changes.count(), 0);
    }

    void serverRowNames_data()
    {
        QTest::addColumn<QString>("mediaSpaceName");
        QTest::addColumn<bool>("named");
        QTest::newRow("named after the media space") << QStringLiteral("Projects") << true;
        QTest::newRow("address and port without a name") << QString() << false;
    }

    void serverRowNames()
    {
        QFETCH(QString, mediaSpaceName);
        QFETCH(bool, named);
        Fixture f;
        QVERIFY(f.start());
        // The name is set before the model is built, since the model receives the media space in
        // its constructor.
        f.mediaSpace.setName(mediaSpaceName);
        ServerDirectoryTreeModel model({localHost}, f.ingest.port(), f.mediaSpace);
        QCOMPARE(model.index(0, 0).data().toString(),
                 named ? mediaSpaceName : QStringLiteral("127.0.0.1:%1").arg(f.ingest.port()));
    }

    // A path matches only if each of its steps exists. Repeated and trailing slashes count as one,
    // while a path without any step, empty or only slashes, finds nothing.
    void indexForPath_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("found"); // the name of the folder found; empty: invalid
        QTest::newRow("two levels") << "127.0.0.1"
                                    << "/a/b"
                                    << "b";
        QTest::newRow("three levels, not opened before") << "127.0.0.1"
                                                         << "/a/b/deep"
                                                         << "deep";
        QTest::newRow("doubled and trailing slashes") << "127.0.0.1"
                                                      << "//a//b/"
                                                      << "b";
        QTest::newRow("a missing step") << "127.0.0.1"
                                        << "/a/x/deep"
                                        << "";
        QTest::newRow("empty path") << "127.0.0.1"
                                    << ""
                                    << "";
        QTest::newRow("only slashes") << "127.0.0.1"
                                      << "//"
                                      << "";
        QTest::newRow("a host without a connection") << "127.0.0.2"
                                                     << "/a/b"
                                                     << "";
    }

    // Each row starts with a fresh model that has listed just the top folder, so finding
    // "/a/b/deep" proves that the search lists the folders on its way down.
    void indexForPath()
    {
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, found);
        Fixture f;
        QVERIFY(f.start());
        ServerDirectoryTreeModel model({localHost}, f.ingest.port(), f.mediaSpace);
        // ignoreMessage() also demands the message: the test fails if it is not logged. It is
        // therefore set only for the row whose host has no connection.
        if (host != QLatin1String("127.0.0.1"))
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Couldn't get index for .*on \"127.0.0.2\"")));
        const QModelIndex index = model.indexForPath(QHostAddress(host), path);
        QCOMPARE(index.isValid(), !found.isEmpty());
        if (index.isValid()) {
            QCOMPARE(index.data().toString(), found);
            QVERIFY(model.setData(index, QVariant(), Qt::UserRole));
            // The selected path comes back in tidy form: "//a//b/" is split into a and b and
            // expected as "/a/b".
            QCOMPARE(model.selectedPath(),
                     path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')).prepend(QLatin1Char('/')));
        }
    }

    // A tree without a host has no model yet. Its methods must still be callable: the selection
    // stays empty and makeDirectory() returns false.
    void treeBeforeTheFirstHost()
    {
        ServerDirTree tree;
        QVERIFY(tree.isHeaderHidden());
        QVERIFY(!tree.directoryModel());
        QCOMPARE(tree.selectedDirectory(), QString());
        QVERIFY(!tree.makeDirectory(QStringLiteral("x")));
        tree.setSelected(localHost, QStringLiteral("/a"));
        QCOMPARE(tree.selectedDirectory(), QString());
    }

    // Walks through the view: selecting a deep folder, keeping the selection when the target is
    // unknown, and making folders at different levels. Each part builds on the selection left by
    // the one before.
    void treeSelectsAndMakesFolders()
    {
        Fixture f;
        QVERIFY(f.start());
        ServerDirTree tree;
        f.showIn(tree);
        // The server row is open from the start, so its folders can be seen without a click.
        QVERIFY(tree.isExpanded(tree.model()->index(0, 0)));

        tree.setSelected(localHost, QStringLiteral("/a/b/deep"));
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/a/b/deep"));
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("deep"));
        // Selecting a deep folder must also open the folders above it, otherwise the current row
        // would be hidden.
        QVERIFY(tree.isExpanded(tree.currentIndex().parent()));
        // An unknown folder or host leaves the current one.
        tree.setSelected(localHost, QStringLiteral("/a/nowhere"));
        // Only the unknown host has to log a warning, so the expectation is set after the call
        // with the unknown folder.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Couldn't get index for")));
        tree.setSelected(QHostAddress(QStringLiteral("127.0.0.9")), QStringLiteral("/a"));
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/a/b/deep"));

        // makeDirectory() takes a bare name and puts it below the selected folder, so /a has to be
        // selected first.
        tree.setSelected(localHost, QStringLiteral("/a"));
        QVERIFY(tree.makeDirectory(QStringLiteral("new take")));
        QVERIFY(QFileInfo(f.root + QStringLiteral("/a/new take")).isDir());
        // The new folder becomes the selected one, which lets the user carry on inside it.
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/a/new take"));
        QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("new take"));
        QVERIFY(tree.isExpanded(tree.currentIndex().parent()));
        QCOMPARE(f.ingest.callArguments(StandInIngestServer::MethodMakeDirectory).size(), 1);
        {
            QDataStream in(f.ingest.callArguments(StandInIngestServer::MethodMakeDirectory).first());
            QString path;
            QString mediaSpace;
            in >> path >> mediaSpace;
            // The request carries the path without its leading slash, although selectedDirectory()
            // reports "/a/new take".
            QCOMPARE(path, QStringLiteral("a/new take"));
            QCOMPARE(mediaSpace, QStringLiteral("nfs@Projects"));
        }

        // Below the server row the path is the bare name; an existing folder is refused by the server.
        QVERIFY(tree.model()->setData(tree.model()->index(0, 0), QVariant(), Qt::UserRole));
        QVERIFY(tree.makeDirectory(QStringLiteral("top")));
        QVERIFY(QFileInfo(f.root + QStringLiteral("/top")).isDir());
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/top"));
        tree.setSelected(localHost, QStringLiteral("/a"));
        // The folder b already exists in a. The call returns false and the selection stays on /a
        // instead of moving to the existing folder.
        QVERIFY(!tree.makeDirectory(QStringLiteral("b")));
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/a"));
    }

    // A name has to be a single step of a path: no separators, no "." or "..", no control
    // characters, and at most 255 bytes.
    void hostileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent walk") << QStringLiteral("../x");
        QTest::newRow("two levels up") << QStringLiteral("../../escaped");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("slash inside") << QStringLiteral("x/y");
        QTest::newRow("absolute") << QStringLiteral("/tmp/x");
        QTest::newRow("backslash") << QStringLiteral("..\\x");
        QTest::newRow("newline") << QStringLiteral("take\none");
        QTest::newRow("tab") << QStringLiteral("take\tone");
        // Puts a zero character between "take" and "one", eight characters in all.
        QTest::newRow("nul") << QString(QStringLiteral("take%1one")).arg(QChar(0));
        QTest::newRow("256 bytes") << QString(256, QLatin1Char('x'));
        // The limit is in bytes, not characters: U+00E9 takes two bytes in UTF-8, so 128 of them
        // make 256.
        QTest::newRow("128 two-byte letters") << QString(128, QChar(0x00e9));
    }

    // The refusal has to come from the client: a warning is logged and no request reaches the
    // server, so nothing depends on how the server would treat the name.
    void hostileNamesAreRefused()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.start());
        ServerDirTree tree;
        f.showIn(tree);
        tree.setSelected(localHost, QStringLiteral("/a/b"));
        // Takes in the whole temporary folder, not just the selected one, so that a folder made a
        // level or two higher would show up as well.
        const QStringList before = everythingUnder(f.temporary.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("makeDirectory: refused")));
        QVERIFY(!tree.makeDirectory(name));
        QCOMPARE(f.ingest.callCount(StandInIngestServer::MethodMakeDirectory), 0);
        QCOMPARE(everythingUnder(f.temporary.path()), before);
        QCOMPARE(tree.selectedDirectory(), QStringLiteral("/a/b"));
    }

    // Names that come close to the refused ones but are allowed: two dots within a name, a leading
    // dot, and exactly 255 bytes.
    void plainNamesAreMade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dots inside") << QStringLiteral("take..2");
        QTest::newRow("leading dot") << QStringLiteral(".hidden");
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('x'));
        QTest::newRow("letters beyond ASCII") << QStringLiteral("Aufnahme \u00e9t\u00e9");
    }

    void plainNamesAreMade()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.start());
        ServerDirectoryTreeModel model({localHost}, f.ingest.port(), f.mediaSpace);
        // Without a selection there is no parent folder, so the call has to fail even for a good
        // name.
        QVERIFY(!model.makeDirectory(name)); // nothing selected
        QVERIFY(model.setData(model.indexForPath(localHost, QStringLiteral("/d")), QVariant(), Qt::UserRole));
        // Watching begins after the selection, so the one reset counted below comes from
        // makeDirectory().
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QVERIFY(model.makeDirectory(name));
        QCOMPARE(resets.count(), 1);
        QVERIFY(QFileInfo(f.root + QStringLiteral("/d/") + name).isDir());
        // The reset has made older indexes invalid, so the new folder is looked up again by its
        // path.
        const QModelIndex made = model.indexForPath(localHost, QStringLiteral("/d/") + name);
        QVERIFY(made.isValid());
        QCOMPARE(made.data().toString(), name);
    }

    void activationReportsTheFolder()
    {
        Fixture f;
        QVERIFY(f.start());
        ServerDirTree tree;
        f.showIn(tree);
        // Key events need an active window, hence the wait on the next line before any key is
        // sent.
        QApplication::setActiveWindow(&tree);
        QVERIFY(QTest::qWaitForWindowActive(&tree));
        QSignalSpy chosen(&tree, &ServerDirTree::dirChosen);

        tree.setSelected(localHost, QStringLiteral("/a"));
        QTest::keyClick(tree.viewport(), Qt::Key_Down); // to b, a being expanded... or d when it is not
        // Reads back where the key led, because the result depends on whether a is open. The rest
        // of the test works with either row.
        const QString moved = tree.selectedDirectory();
        QVERIFY(moved == QStringLiteral("/d") || moved == QStringLiteral("/a/b"));
        // Moving the current row selects a folder but does not report it as chosen; that takes
        // Return or a double click.
        QCOMPARE(chosen.count(), 0);
        QTest::keyClick(tree.viewport(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        // takeFirst() also empties the spy, so the next count starts from zero.
        QCOMPARE(chosen.takeFirst().first().toString(), moved);

        const QModelIndex d = tree.directoryModel()->indexForPath(localHost, QStringLiteral("/d"));
        const QPoint at = tree.visualRect(d).center();
        // A single click and then a double click on the same row. The count of one after both
        // shows that they report the folder only once together.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("/d"));
    }

    // A server that cannot be reached must not make the model fail: the errors become warnings,
    // and the calls return empty or false.
    void serverGoneAway()
    {
        Fixture f;
        QVERIFY(f.start());
        // Kept aside while the server runs, so that the model gets a port on which nothing listens
        // any more.
        const quint16 port = f.ingest.port();
        f.ingest.stop();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[connectToServer\\] - caught exception:")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[getDirectoryListing\\] - caught exception:")));
        ServerDirectoryTreeModel model({localHost}, port, f.mediaSpace);
        // The server row stays even though the connection failed; it just has no folders below it.
        // It can still be selected, which the makeDirectory() check needs.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(model.setData(model.index(0, 0), QVariant(), Qt::UserRole));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[makeDirectory\\] - caught exception:")));
        QVERIFY(!model.makeDirectory(QStringLiteral("new")));
        QVERIFY(!QFileInfo::exists(f.root + QStringLiteral("/new")));
    }

    void serverStopsWhileBrowsing()
    {
        Fixture f;
        QVERIFY(f.start());
        ServerDirectoryTreeModel model({localHost}, f.ingest.port(), f.mediaSpace);
        // Both indexes come from the listing made during construction, before the server stops.
        const QModelIndex a = model.index(0, 0, model.index(0, 0));
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        f.ingest.stop();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[getDirectoryListing\\] - caught exception:")));
        // A listing that fails counts as an empty folder and logs a warning.
        QCOMPARE(model.rowCount(a), 0);
        // Not retried once the server is back.
        QVERIFY(f.ingest.start(f.ingest.port()));
        // The failed listing is remembered like a successful one, so a keeps zero rows in this
        // model even though the server answers again.
        QCOMPARE(model.rowCount(a), 0);
        // The rows listed before the stop are still there, as they are held by the model.
        QCOMPARE(model.index(1, 0, model.index(0, 0)).data().toString(), QStringLiteral("d"));
    }
};

} // namespace ServerDirTreeTests

using ServerDirTreeTests::ServerDirTreeTest;
RIZIVE_TEST(ServerDirTreeTest)
#include "ServerDirTreeTest.moc"
