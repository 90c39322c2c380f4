/*
 * Checks a folders-only file system model and the tree pane built on it, over a temporary tree
 * made anew for each test. Listing is asynchronous, so the tests call loadFolder() on a folder
 * before they look at its children, working from the outer folder inwards. An activated folder
 * comes back through dirChosen with a flag that says whether the monitor knows it as a device.
 * Network drives are injected through the global MountUtils::setDriveSource(), which the fixture's
 * destructor resets.
 */
#include "browser/assets/DirDozorod.h"

#include "assets/mount/MountUtils.h"
#include "browser/assets/MediaDirModel.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DriveSource.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace DirDozorodTesting {

QImage folderPicture(int number)
{
    // The numbers count from SP_CustomBase and so belong to the application's own style, which
    // initTestCase() must have installed. The result is a QImage because images can be compared by
    // content with ==, which pixmaps cannot.
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(QStyle::SP_CustomBase + number)).toImage();
}

QImage pictureAt(const QModelIndex& index)
{
    // An invalid index or a decoration that holds no pixmap gives a null image.
    return index.data(Qt::DecorationRole).value<QPixmap>().toImage();
}

// A temporary folder tree: media/a/b/c, media/empty, media/share (a network drive "Media" in the tests
// that say so), files beside them, and a copy of the gopro card tree in media/card.
struct FolderFixture
{
    FolderFixture()
        : monitor(std::make_unique<Devices::FakeDriveSource>())
    {
        // The path is made absolute because the tests compare it as text with the paths the model
        // and the pane report.
        root = QDir(temporary.filePath(QStringLiteral("media"))).absolutePath();
        // mkpath() makes the missing parents too, so media itself needs no step of its own.
        for (const char* folder : {"a/b/c", "empty", "share/inner"})
            QDir(root).mkpath(QLatin1String(folder));
        // These files must never turn up as rows: with clip.mov beside it, folder a still lists b
        // alone.
        for (const char* file : {"a/clip.mov", "notes.txt", "a/b/c/deep.mxf"}) {
            QFile made(root + QLatin1Char('/') + QLatin1String(file));
            made.open(QIODevice::WriteOnly);
            made.write("x");
        }
        monitor.setCheckIntervalMs(600000);
    }
    // The drive source is global and would outlive the test, still naming a folder that is gone. A
    // destructor also runs when a failed QVERIFY returns early.
    ~FolderFixture() { MountUtils::setDriveSource(nullptr); }

    // Nothing is normalised here, so pass a relative path without a leading slash or dots, or it
    // will not equal the model's own paths.
    QString path(const char* relative) const { return root + QLatin1Char('/') + QLatin1String(relative); }

    // media/card: a copy of the gopro card, which the monitor does not know yet.
    bool copyCard()
    {
        QProcess copy;
        // media/card must not exist yet: cp then gives the copy that name, while an existing
        // folder would receive it as media/card/gopro.
        copy.start(QStringLiteral("cp"),
                   {QStringLiteral("-a"), CardTrees::path(QStringLiteral("gopro")), path("card")});
        return copy.waitForFinished(60000) && copy.exitCode() == 0;
    }

    // Declared before monitor, so it is destroyed after it and the folders stay on disk as long as
    // the monitor lives.
    Testing::TemporaryFolder temporary;
    QString root;
    Devices::LinuxDevicesMonitor monitor;
};

// Lists a folder in the model and waits until it is loaded.
bool loadFolder(MediaDirModel& model, const QString& path)
{
    // The spy has to exist before the fetch, or an early signal would be missed. If setRootPath()
    // has already begun the listing, canFetchMore() is false and the wait just picks up the
    // pending signal. A folder announced before this call would run into the 10 s limit and give
    // false, unless the model lists it again.
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex index = model.index(path);
    if (!index.isValid())
        return false;
    if (model.canFetchMore(index))
        model.fetchMore(index);
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& args : loaded) {
                // The model also announces other folders, so the path decides and not the mere
                // arrival of a signal.
                if (args.first().toString() == path)
                    return true;
            }
            return false;
        },
        10000);
}

QStringList childNames(const MediaDirModel& model, const QString& path)
{
    // Sees just the rows loaded so far, so call loadFolder() on the same path first.
    QStringList names;
    const QModelIndex parent = model.index(path);
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    names.sort();
    return names;
}

} // namespace DirDozorodTesting

using namespace DirDozorodTesting;

// The folder model and the folder pane over folders the test makes, with a network drive of its own and
// a devices monitor fed by a fake drive source.
class DirDozorodTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QApplication takes ownership of the style, hence the bare new.
        QApplication::setStyle(new CorvanelStyle);
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void modelListsFoldersOnly()
    {
        FolderFixture f;
        // No model tester here: it would list the whole machine from "/".
        MediaDirModel model(nullptr, &f.monitor);
        model.setRootPath(f.root);
        QVERIFY(loadFolder(model, f.root));
        QCOMPARE(childNames(model, f.root), (QStringList{"a", "empty", "share"}));
        QVERIFY(loadFolder(model, f.path("a")));
        QCOMPARE(childNames(model, f.path("a")), QStringList{"b"});
        const QModelIndex a = model.index(f.path("a"));
        QVERIFY(!model.index(a.row(), 1, a.parent()).data().isValid());
        QVERIFY(!model.index(a.row(), 2, a.parent()).data(Qt::DecorationRole).isValid());
    }

    void networkDrivesAndPictures_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // The marker takes the path of the share: for /tmp/x/media/share the labelled drive reads
        // "Media(/tmp/x/media/share)" and the other shows the path alone.
        QTest::newRow("labelled") << "Media"
                                  << "Media(%1)";
        QTest::newRow("without a label") << ""
                                         << "%1";
    }
    void networkDrivesAndPictures()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        FolderFixture f;
        const QString share = f.path("share");
        // Captured by value, because the function stays registered until the fixture is destroyed,
        // and share, declared after f, is destroyed before it.
        MountUtils::setDriveSource([share, label] { return QList<MountUtils::NetworkDrive>{{QDir(share), label}}; });
        MediaDirModel model(nullptr, &f.monitor);
        model.setRootPath(f.root);
        QVERIFY(loadFolder(model, f.root));
        QVERIFY(loadFolder(model, f.path("a")));
        QVERIFY(loadFolder(model, f.path("empty")));
        const QModelIndex shareIndex = model.index(share);
        QCOMPARE(shareIndex.data().toString(), shown.arg(share));
        QCOMPARE(pictureAt(shareIndex), folderPicture(9));
        const QModelIndex a = model.index(f.path("a"));
        const QModelIndex empty = model.index(f.path("empty"));
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        QCOMPARE(pictureAt(a), folderPicture(5));
        QCOMPARE(pictureAt(empty), folderPicture(7));

        // The current folder takes the selected pictures, and the previous one gives them back.
        QVERIFY(model.setData(a, QStringLiteral("ignored"), Qt::UserRole));
        // The value passed to setData() does not matter, text or empty; the index alone picks the
        // current folder. The pictures come in pairs: a goes from 5 to 1, empty from 7 to 3 and
        // the share from 9 to 10.
        QCOMPARE(pictureAt(a), folderPicture(1));
        QVERIFY(model.setData(empty, QVariant(), Qt::UserRole));
        QCOMPARE(pictureAt(a), folderPicture(5));
        QCOMPARE(pictureAt(empty), folderPicture(3));
        QVERIFY(model.setData(shareIndex, QVariant(), Qt::UserRole));
        QCOMPARE(pictureAt(shareIndex), folderPicture(10));
    }

    void deviceRootsAndActivation()
    {
        FolderFixture f;
        QVERIFY(f.copyCard());
        DirDozorod pane(nullptr, Qt::WindowFlags(), &f.monitor);
        pane.resize(400, 600);
        pane.show();
        MediaDirModel* model = pane.model();
        QVERIFY(loadFolder(*model, f.root));
        QList<QPair<QString, bool>> chosen;
        connect(&pane, &DirDozorod::dirChosen, [&](const QDir& dir, bool isDevice) {
            chosen.append({dir.absolutePath(), isDevice});
        });
        HighlightedTreeView* view = pane.treeView();

        // A plain folder opens and closes.
        const QModelIndex a = model->index(f.path("a"));
        emit view->activated(a);
        QCOMPARE(chosen.size(), 1);
        // Emitting activated() runs the pane's handler and this lambda at once, so the result is
        // read without a wait.
        QCOMPARE(chosen.last(), qMakePair(f.path("a"), false));
        QVERIFY(view->isExpanded(a));
        emit view->activated(a);
        QVERIFY(!view->isExpanded(a));

        // A folder holding a card becomes a device: it does not open, and shows the card kind and picture.
        const QModelIndex card = model->index(f.path("card"));
        emit view->activated(card);
        QCOMPARE(chosen.last(), qMakePair(f.path("card"), true));
        QVERIFY(!view->isExpanded(card));
        // Asked for after the activation, which is what makes the monitor take the folder in.
        Device* device = f.monitor.deviceForDir(QDir(f.path("card")));
        QVERIFY(device);
        QCOMPARE(pictureAt(card), folderPicture(12));
        QCOMPARE(card.data().toString(), QStringLiteral("%1 (%2)").arg(device->format(), f.path("card")));
        emit view->activated(card);
        // Two activations of a and two of the card: closing a folder is announced as well.
        QCOMPARE(chosen.size(), 4);
        QCOMPARE(chosen.last(), qMakePair(f.path("card"), true));
        // The second activation finds the known device and adds no other.
        QCOMPARE(f.monitor.devices().size(), 1);
    }

    void refreshKeepsOpenFoldersAndTheCurrentOne()
    {
        FolderFixture f;
        DirDozorod pane(nullptr, Qt::WindowFlags(), &f.monitor);
        pane.resize(400, 600);
        pane.show();
        HighlightedTreeView* view = pane.treeView();
        // Every folder from "/" down to a/b is open.
        QStringList open;
        // Walks upwards but prepends, so the list runs from "/" down to a/b. The break comes
        // before cdUp(), which keeps the root itself in the list.
        for (QDir dir(f.path("a/b"));; dir.cdUp()) {
            open.prepend(dir.absolutePath());
            if (dir.isRoot())
                break;
        }
        // Order matters: a folder's row can be expanded reliably once its parent has been listed.
        for (const QString& path : qAsConst(open)) {
            QVERIFY2(loadFolder(*pane.model(), path), qPrintable(path));
            view->expand(pane.model()->index(path));
        }
        QVERIFY(loadFolder(*pane.model(), f.path("a/b/c")));
        pane.setDirectory(QDir(f.path("a/b/c")));
        QCOMPARE(pane.model()->filePath(view->currentIndex()), f.path("a/b/c"));
        QCOMPARE(pane.model()->filePath(view->highlightedIndex()), f.path("a/b/c"));
        // A folder that is gone by the time of the refresh is passed over.
        view->expand(pane.model()->index(f.path("empty")));
        QDir(f.path("empty")).removeRecursively();

        // Kept for comparing addresses only. The refresh puts a new model in place, so
        // pane.model() is read afresh below and indexes of the old one must not be reused.
        MediaDirModel* before = pane.model();
        QVERIFY(pane.refresh());
        QTRY_VERIFY(pane.model() != before);
        // Waited for after the new model has appeared, since before that isRestoring() could still
        // be false and end the wait too soon.
        QTRY_VERIFY_WITH_TIMEOUT(!pane.isRestoring(), 10000);
        for (const QString& path : {f.root, f.path("a"), f.path("a/b")})
            QVERIFY2(view->isExpanded(pane.model()->index(path)), qPrintable(path));
        QCOMPARE(pane.model()->filePath(view->currentIndex()), f.path("a/b/c"));
        QCOMPARE(pane.model()->filePath(view->highlightedIndex()), f.path("a/b/c"));
        QCOMPARE(pictureAt(view->currentIndex()).isNull(), false);
        QCOMPARE(pane.model()->currentFolder(), QModelIndex(view->currentIndex()));
    }

    void missingFolderIsPassedOver()
    {
        FolderFixture f;
        DirDozorod pane(nullptr, Qt::WindowFlags(), &f.monitor);
        QVERIFY(loadFolder(*pane.model(), f.root));
        pane.setDirectory(QDir(f.path("a")));
        pane.setDirectory(QDir(f.path("nowhere")));
        // The missing folder leaves the current one where the call before had put it.
        QCOMPARE(pane.model()->filePath(pane.treeView()->currentIndex()), f.path("a"));
    }
};

RIZIVE_TEST(DirDozorodTest)
#include "DirDozorodTest.moc"
