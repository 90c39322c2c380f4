#include "widgets/chooser/DirectoryChooser.h"

#include "IngestFolders.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInIngestServer.h"
#include "widgets/servertree/ServerDirTree.h"
#include "widgets/servertree/ServerDirectoryTreeModel.h"

#include <QtCore/QDataStream>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace DirectoryChooserTests {

using Testing::StandInIngestServer;

// Used for opening the dialog and again for looking up an index in its tree, so that both name the
// same server.
const QHostAddress chooserHost(QHostAddress::LocalHost);

// The media space "Ingest" with the folders clips/day1, clips/a:b*c and other on the stand-in.
struct ChooserFixture : IngestFolders::Space
{
    ChooserFixture()
        : Space(QStringLiteral("Ingest"), {"clips/day1", "clips/a:b*c", "other"})
    {}

    // Shows the dialog without running its own event loop, so the test keeps control. The caller
    // owns it and holds it in a local made after the fixture, so it is destroyed before the server
    // it talks to.
    std::unique_ptr<DirectoryChooser> open(const QString& path)
    {
        auto chooser = std::make_unique<DirectoryChooser>(chooserHost, ingest.port(), path, mediaSpace);
        chooser->show();
        return chooser;
    }

    // Types the name into the field and presses "Make Folder".
    static void makeFolder(DirectoryChooser& chooser, const QString& name)
    {
        auto* edit = chooser.findChild<QLineEdit*>(QStringLiteral("newFolderName"));
        // Typing adds to what the field holds, and the text stays there after a folder is made, so
        // a second name would otherwise be appended to the first.
        edit->clear();
        // QTest types printable keys only: a control character goes in as a paste would put it.
        const bool printable = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x20; });
        if (printable)
            QTest::keyClicks(edit, name);
        else
            edit->insert(name);
        // Callers check the outcome right after this returns, without waiting for events, so they
        // rely on the click carrying the request through to its answer.
        QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("pushButtonMakeFolder")), Qt::LeftButton);
    }

    QStringList madePaths() const
    {
        QStringList paths;
        for (const QByteArray& arguments : ingest.callArguments(StandInIngestServer::MethodMakeDirectory)) {
            QDataStream in(arguments);
            QString path;
            in >> path;
            paths << path;
        }
        return paths;
    }
};

} // namespace DirectoryChooserTests

using namespace DirectoryChooserTests;

// The folder chooser of the ingest settings against a stand-in ingest server serving folders the test
// makes, driven through its widgets.
class DirectoryChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void chosenFolder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("nested folder") << "/clips/day1"
                                       << "clips/day1/";
        QTest::newRow("stored form") << "clips/day1/"
                                     << "clips/day1/";
        // Both ':' and '*' come back as '-', though the folder is found under its real name.
        QTest::newRow("colon and asterisk") << "/clips/a:b*c"
                                            << "clips/a-b-c/";
        // A path that isn't found gives an empty result, not its nearest existing parent "clips/".
        QTest::newRow("unknown folder: nothing chosen") << "/clips/none"
                                                        << "";
        QTest::newRow("no folder") << ""
                                   << "";
    }
    void chosenFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, chosen);
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(given);
        QCOMPARE(chooser->size(), QSize(400, 254));
        QCOMPARE(chooser->directory(), chosen);
        // Holds for the rows that choose nothing too: the first top-level item is expanded
        // whatever path was given.
        QVERIFY(chooser->tree()->isExpanded(chooser->tree()->model()->index(0, 0)));
    }

    void makeFolderInTheCurrentOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("trimmed") << "  new take  "
                                 << "clips/day1/new take"
                                 << "clips/day1/new take/";
        // The replacement touches only what the dialog reports: the server is asked for "a:b",
        // while directory() gives "a-b".
        QTest::newRow("colon sent unchanged") << "a:b"
                                              << "clips/day1/a:b"
                                              << "clips/day1/a-b/";
    }
    void makeFolderInTheCurrentOne()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, chosen);
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(QStringLiteral("/clips/day1"));
        ChooserFixture::makeFolder(*chooser, typed);
        QCOMPARE(f.madePaths(), QStringList{sent});
        QVERIFY(QFileInfo(f.root + QLatin1Char('/') + sent).isDir());
        QCOMPARE(chooser->directory(), chosen);
        // Only the name sent is trimmed; the field still shows "  new take  " with its outer
        // spaces.
        QCOMPARE(chooser->findChild<QLineEdit*>(QStringLiteral("newFolderName"))->text(), typed);
    }

    void hostileNamesNeverReachTheServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("parent") << "..";
        // Joined to clips/day1, the two steps up would end beside clips instead of inside the
        // current folder.
        QTest::newRow("walk out") << "../../outside";
        QTest::newRow("slash") << "x/y";
        QTest::newRow("backslash") << "x\\y";
        // The hex escape ends at 'o' because that is no hex digit; a letter from a to f there
        // would become part of the character code.
        QTest::newRow("control character") << QStringLiteral("take\x01one");
    }
    void hostileNamesNeverReachTheServer()
    {
        QFETCH(QString, typed);
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(QStringLiteral("/clips/day1"));
        // Taken once the chooser is open, so the comparison below sees only what the typed name
        // causes.
        const QStringList before = IngestFolders::everythingUnder(f.temporary.path());
        // Has to stand before the click that triggers the warning. It is also a check, since
        // QtTest fails the test if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("makeDirectory: refused")));
        ChooserFixture::makeFolder(*chooser, typed);
        QCOMPARE(f.ingest.callCount(StandInIngestServer::MethodMakeDirectory), 0);
        QCOMPARE(IngestFolders::everythingUnder(f.temporary.path()), before);
        QCOMPARE(chooser->directory(), QStringLiteral("clips/day1/"));
    }

    void emptyNameOrServerRefusalChangesNothing()
    {
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(QStringLiteral("/clips"));
        // Three spaces trim to nothing, so no request is sent.
        ChooserFixture::makeFolder(*chooser, QStringLiteral("   "));
        QCOMPARE(f.ingest.callCount(StandInIngestServer::MethodMakeDirectory), 0);
        // This name does reach the server, which is why exactly one path is recorded, and the
        // refusal leaves the chooser on clips.
        ChooserFixture::makeFolder(*chooser, QStringLiteral("day1")); // exists: the server refuses
        QCOMPARE(f.madePaths(), QStringList{"clips/day1"});
        QCOMPARE(chooser->directory(), QStringLiteral("clips/"));
    }

    void doubleClickAcceptsTheClickedFolder()
    {
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(QStringLiteral("/clips/day1"));
        ServerDirTree* tree = chooser->tree();
        const QModelIndex other = tree->directoryModel()->indexForPath(chooserHost, QStringLiteral("/other"));
        QVERIFY(other.isValid());
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the tree itself. It would be empty for an item inside a collapsed branch.
        const QPoint at = tree->visualRect(other).center();
        QSignalSpy accepted(chooser.get(), &QDialog::accepted);
        // An item view takes a double click only on the item that was pressed last, so a plain
        // click on the same spot goes first.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(chooser->result(), int(QDialog::Accepted));
        QCOMPARE(chooser->directory(), QStringLiteral("other/"));
    }

    void cancelRejects()
    {
        ChooserFixture f;
        QVERIFY(f.start());
        auto chooser = f.open(QStringLiteral("/clips/day1"));
        QSignalSpy rejected(chooser.get(), &QDialog::rejected);
        auto* box = chooser->findChild<QDialogButtonBox*>(QStringLiteral("dialogButtons"));
        // Finds the button by its standard role, so the test doesn't depend on its translated
        // label.
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
    }
};

RIZIVE_TEST(DirectoryChooserTest)
#include "DirectoryChooserTest.moc"
