#include "browser/assets/MediaMetaDataDirectoryModel.h"

#include "AssetModelsFixture.h"
#include "assets/entry/AssetEntry.h"
#include "assets/sequence/Sequence.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "records/clip/ClipData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QUuid>
#include <QtGui/QTextDocument>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using AssetModelsTest::ListStore;
using AssetModelsTest::makeClip;
using AssetModelsTest::ModelLog;

namespace DirectoryModelTestRows {

// The id is fixed, so a clip's location and the value a test compares it with are equal across
// calls.
QUuid spaceB()
{
    return QUuid(QStringLiteral("{0000000b-0000-0000-0000-00000000000b}"));
}

// A location of a clip: the space (A, B or none), the media-space-location id, the user path and
// whether it is current, gone or archived.
struct Place
{
    // A and B select the two known space ids. A dash gives a null id and an empty name, which is a
    // location outside any space.
    char space;
    // Within one clip this id identifies the location: two places with the same id give one row,
    // even if their paths differ.
    int locationId;
    // Relative to the space and including the file name, so P/Q/x.mov means the folders P and Q.
    QString path;
    // The letters are c for current, g for gone and a for archived.
    char kind = 'c';
};
using Places = QList<Place>;

struct Located
{
    QString name;
    // An empty list makes a clip without any media space, which is how the tests for local files
    // and devices use it.
    Places places;
};
using LocatedClips = QList<Located>;

// Sorts the places into the current, gone and archive lists of the clip's one file. A local path,
// if given, is set as file info beside them; an empty one leaves the file info as makeClip made
// it.
Quarn::ClipPtr locatedClip(int clipId, const Located& located, const QString& localFile = QString())
{
    return makeClip(clipId, located.name, [&](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        Quarn::FileLocationData file = video[0].fileLocation();
        QList<Quarn::LocationData> current, gone, archive;
        for (const Place& place : located.places) {
            const QUuid uuid = place.space == 'A' ? AssetModelsTest::spaceA() : place.space == 'B' ? spaceB() : QUuid();
            const QString spaceName = place.space == '-' ? QString() : QStringLiteral("Space %1").arg(place.space);
            const Quarn::LocationData location(file.fileID(), place.locationId, place.kind == 'a', spaceName, uuid,
                                               QString(), place.path);
            (place.kind == 'g' ? gone : place.kind == 'a' ? archive : current).append(location);
        }
        // The three lists are set even when empty, so the record carries exactly the places the
        // test wrote down.
        file.setLocations(current);
        file.setGoneLocations(gone);
        file.setArchiveLocations(archive);
        if (!localFile.isEmpty())
            file.setFileInfo(QFileInfo(localFile));
        video[0].setFileLocation(file);
        record.setVideoEssences(video);
    });
}

// The project record as the metadata service lists it.
QVariantMap projectJSON(int id, const QString& name)
{
    return {{QStringLiteral("project_id"), id},
            {QStringLiteral("project_uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), name}};
}

} // namespace DirectoryModelTestRows

// Allows the list as a test data column. It has to stand at global scope, outside the namespace,
// and before the test functions that use the type.
Q_DECLARE_METATYPE(DirectoryModelTestRows::LocatedClips)

namespace DirectoryModelTestRows {

// The Folders tree: where entries stand (media spaces and their folders, local folders, projects), the
// signals of adding and removing them, group rows, and the project list asked for once per project.
class MediaMetaDataDirectoryModelTest : public QObject
{
    Q_OBJECT

private slots:
    void spaceShapes_data()
    {
        QTest::addColumn<LocatedClips>("clips");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("rows");
        // One entry with two locations gives two rows. The last part of the path is the file and
        // makes no folder, so Projects/Show1/x.mov gives two folders and then the clip under its
        // own name.
        QTest::newRow("current in A, archived in B")
            << LocatedClips{{"x", {{'A', 1, "Projects/Show1/x.mov"}, {'B', 2, "Vault/x.mov", 'a'}}}} << false
            << QStringList{"Space A", "  Projects", "    Show1", "      x", "Space B", "  Vault", "    x"};
        // Both places have id 1. The current one under P is shown, and the gone one under Q adds
        // neither a row nor a folder.
        QTest::newRow("one location id placed once")
            << LocatedClips{{"x", {{'A', 1, "P/x.mov"}, {'A', 1, "Q/x.mov", 'g'}}}} << false
            << QStringList{"Space A", "  P", "    x"};
        QTest::newRow("a store of space A shows only A")
            << LocatedClips{{"x", {{'A', 1, "P/x.mov"}, {'B', 2, "P/x.mov"}}}} << true
            << QStringList{"Space A", "  P", "    x"};
        // A folder is told apart by its space and whole path, not by its name: P in Space A is
        // shared by x and y, while P in Space B is a separate row. A file directly in the space,
        // like z, stands beside the folders.
        QTest::newRow("folders nest by path")
            << LocatedClips{{"x", {{'A', 1, "P/Q/x.mov"}}},
                            {"y", {{'A', 2, "P/y.mov"}}},
                            {"z", {{'A', 3, "z.mov"}}},
                            {"w", {{'B', 4, "P/w.mov"}}}}
            << false << QStringList{"Space A", "  P", "    Q", "      x", "    y", "  z", "Space B", "  P", "    w"};
        // The folder Loose without a space is a top row and does not merge with the folder Loose
        // inside Space A.
        QTest::newRow("no space: folders at the top")
            << LocatedClips{{"x", {{'-', 1, "Loose/x.mov"}}}, {"y", {{'A', 2, "Loose/y.mov"}}}} << false
            << QStringList{"Loose", "  x", "Space A", "  Loose", "    y"};
    }
    void spaceShapes()
    {
        QFETCH(LocatedClips, clips);
        QFETCH(bool, restricted);
        QFETCH(QStringList, rows);
        AssetModelsTest::Fixture f;
        ListStore store;
        // The restriction has to be on the store before setStore, so that it holds for the first
        // entry placed.
        if (restricted)
            store.space = AssetModelsTest::spaceA();
        DevicesMonitor devices;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy first(&model, &MediaMetaDataModel::firstEntryAdded);
        for (int i = 0; i < clips.size(); ++i)
            store.addEntry(new AssetEntry(locatedClip(i + 1, clips.at(i))));
        QCOMPARE(AssetModelsTest::treeRows(model), rows);
        // For clips in media spaces the signal is expected once with the store bound to space A
        // and not at all with an unbound one. Local files behave differently, see localFolders.
        QCOMPARE(first.size(), restricted ? 1 : 0);
        MediaMetaDataDirectoryModel late(nullptr, &devices);
        late.setMode(MediaMetaDataModel::FoldersMode);
        late.setStore(&store);
        QCOMPARE(AssetModelsTest::treeRows(late), rows);
    }

    // Each row hands on the location it stands for; its file name column and tooltip follow suit.
    void entryRowsCarryTheirLocation()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        DevicesMonitor devices;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        store.addEntry(new AssetEntry(
            locatedClip(1, {"x", {{'A', 1, "Projects/Show1/renamed <1>.mov"}, {'B', 2, "Vault/x.mov", 'a'}}})));
        model.setStore(&store);
        // Goes down Space A, Projects and Show1 to the clip. The row below leads through the
        // second top row, Space B, and Vault to the same entry at its other location.
        const QModelIndex inA = model.index(0, 0, model.index(0, 0, model.index(0, 0, model.index(0, 0))));
        const QModelIndex inB = model.index(0, 0, model.index(0, 0, model.index(1, 0)));
        QCOMPARE(inA.data().toString(), QStringLiteral("x"));
        QCOMPARE(model.entry(inA).location.mediaSpaceUuid(), AssetModelsTest::spaceA());
        QCOMPARE(model.entry(inB).location.mediaSpaceUuid(), spaceB());
        // The file name of this row's location is shown, not the clip name x from the first
        // column.
        QCOMPARE(model.index(inA.row(), 13, inA.parent()).data().toString(), QStringLiteral("renamed <1>.mov"));
        QTextDocument document;
        document.setHtml(inA.data(Qt::ToolTipRole).toString());
        // Just the first two lines are compared, as more may follow them. The <1> in the path
        // survives the way through HTML only if the tooltip escapes it.
        QCOMPARE(document.toPlainText().split(QLatin1Char('\n')).mid(0, 2),
                 QStringList({"Path: Space A/Projects/Show1/renamed <1>.mov", "Space B/Vault/x.mov [archive]"}));
        // Group rows: names, pictures and sizes.
        QCOMPARE(model.name(model.index(0, 0)), QStringLiteral("Space A"));
        // A group row has no frame width and answers -1. It is also lower than an entry row, 24
        // against 32.
        QCOMPARE(model.frameWidth(model.index(0, 0)), -1);
        QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(100, 24));
        QCOMPARE(inA.data(Qt::SizeHintRole).toSize(), QSize(100, 32));
        QVERIFY(!model.index(0, 0, model.index(0, 0)).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(model.index(0, 3).data().toString(), QString());
        // Columns: the asset model's in Folders and Details mode, one in the others.
        QCOMPARE(model.columnCount(), 24);
        QCOMPARE(model.headerData(22, Qt::Horizontal).toString(), QStringLiteral("Zeta"));
        model.setMode(MediaMetaDataModel::ThumbnailsMode);
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
        // This tester starts after the change of mode and so watches the template change and the
        // step to the details mode. The new template must not show while the model has one column;
        // in details mode the count is 27 instead of the earlier 24.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.useTemplate(21);
        QCOMPARE(model.columnCount(), 1);
        model.setMode(MediaMetaDataModel::DetailsMode);
        QCOMPARE(model.columnCount(), 27);
    }

    // A local clip stands under one folder row per directory of its path: C:/Media/Day 1 as it were.
    void localFolders()
    {
        AssetModelsTest::Fixture f;
        Testing::TemporaryFolder folder;
        const QString top = QDir(folder.path()).absolutePath();
        // The names repeat on purpose of the check: Day 1 occurs below Media and at the top, and a
        // lies within a. Matching folders by name instead of by full path would merge them.
        const QStringList files{"Media/Day 1/clip.mov", "Day 1/b.mov", "a/a/c.mov"};
        for (const QString& file : files) {
            // Creates the directories first, since opening a file for writing does not. Each file
            // is closed when its QFile goes out of scope at the end of the turn.
            QDir(top).mkpath(QFileInfo(top + QLatin1Char('/') + file).path());
            QFile made(top + QLatin1Char('/') + file);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        ListStore store;
        DevicesMonitor devices;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy first(&model, &MediaMetaDataModel::firstEntryAdded);
        for (int i = 0; i < files.size(); ++i)
            store.addEntry(new AssetEntry(
                locatedClip(i + 1, {QFileInfo(files.at(i)).baseName(), {}}, top + QLatin1Char('/') + files.at(i))));
        // The folders above the temporary one get rows too. For a top of /tmp/run these are tmp
        // and, indented by two, run; the test's own folders then start at 2 * 2 = 4 spaces.
        QStringList rows;
        const QStringList parts = top.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i)
            rows.append(QString(i * 2, QLatin1Char(' ')) + parts.at(i));
        const QString in(parts.size() * 2, QLatin1Char(' '));
        rows << in + "Media" << in + "  Day 1" << in + "    clip" << in + "Day 1" << in + "  b" << in + "a"
             << in + "  a" << in + "    c";
        QCOMPARE(AssetModelsTest::treeRows(model), rows);
        QCOMPARE(first.size(), 1);
        // The last clip of a folder takes the folders it leaves empty along, bottom up.
        ModelLog modelLog(&model);
        // Position 2 holds a/a/c.mov. The clip, the inner a and the outer a go, which makes three
        // signals. The last one names row 2, as the outer a stood after Media and Day 1.
        store.removeEntryAt(2);
        QCOMPARE(modelLog.log.size(), 3);
        QVERIFY(modelLog.log.last().endsWith(QStringLiteral(" 2 2")));
        // The signal has come once for the first three entries, and filling again after a clear
        // does not repeat it.
        store.clear();
        store.addEntry(new AssetEntry(locatedClip(9, {"again", {}}, top + QStringLiteral("/Day 1/b.mov"))));
        QCOMPARE(first.size(), 1);
    }

    // A local clip on a device stands directly under the device's row, named by its kind and name; the
    // row keeps what it shows after the monitor forgets the device.
    void deviceRows()
    {
        AssetModelsTest::Fixture f;
        Testing::TemporaryFolder card;
        const QString file = card.filePath(QStringLiteral("CLIPS/A001.mov"));
        QVERIFY(QDir(card.path()).mkpath(QStringLiteral("CLIPS")));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        DevicesMonitor devices;
        auto* device = new Device(QDir(card.path()));
        device->setName(QStringLiteral("Card 1"));
        devices.addDevice(device);
        // Taken while the device is still with the monitor. After removeDevice the test compares
        // with this text and no longer touches the device.
        const QString shown = device->format() + QStringLiteral(" - Card 1");
        ListStore store;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy first(&model, &MediaMetaDataModel::firstEntryAdded);
        // Both clips name the same file, yet each gets its own row. The directory CLIPS gets none,
        // and firstEntryAdded stays silent here, unlike for clips in local folders.
        store.addEntry(new AssetEntry(locatedClip(1, {"A001", {}}, file)));
        store.addEntry(new AssetEntry(locatedClip(2, {"A002", {}}, file)));
        QCOMPARE(AssetModelsTest::treeRows(model), QStringList({shown, "  A001", "  A002"}));
        QCOMPARE(first.size(), 0);
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(model.index(0, 0, model.index(0, 0)).data(FilePathRole).toString(),
                 QFileInfo(file).absoluteFilePath());
        devices.removeDevice(device);
        QCOMPARE(model.index(0, 0).data().toString(), shown);
        QCOMPARE(model.name(model.index(0, 0)), shown);
        // After the first removal the second clip is at position 0. With it the device row goes
        // too, although the monitor no longer knows the device.
        store.removeEntryAt(0);
        store.removeEntryAt(0);
        QCOMPARE(model.rowCount(), 0);
    }

    void removalSignals()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        DevicesMonitor devices;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Space B comes first because its clip is added first, so Space A is top row 1 in the logs
        // below.
        store.addEntry(new AssetEntry(locatedClip(1, {"x", {{'B', 9, "Top/x.mov"}}})));
        store.addEntry(new AssetEntry(locatedClip(2, {"y", {{'A', 1, "P/Q/y.mov"}, {'A', 2, "R/y.mov"}}})));
        ModelLog modelLog(&model);
        emit store.dataChanged(1);
        // Entry y has two rows, and the log names the first one, below P and Q. The range 0-23
        // covers the 24 columns.
        QCOMPARE(modelLog.take(), QStringList({"dataChanged 1-0-0-0 0-23"}));
        store.removeEntryAt(1);
        // The location under P/Q is cleared first: the clip, then Q, then P. That moves R from row
        // 1 to row 0, so its clip is logged below 1-0 and R itself again as row 0. Space A goes
        // last, once it is empty.
        QCOMPARE(modelLog.take(),
                 QStringList({"rowsRemoved 1-0-0 0 0", "rowsRemoved 1-0 0 0", "rowsRemoved 1 0 0",
                              "rowsRemoved 1-0 0 0", "rowsRemoved 1 0 0", "rowsRemoved root 1 1"}));
        QCOMPARE(AssetModelsTest::treeRows(model), QStringList({"Space B", "  Top", "    x"}));
    }

    // A project's sequences stand under the project; the user's projects are asked for once per
    // project and fill, also for a project the service does not list.
    void projects()
    {
        AssetModelsTest::Fixture f;
        // The answer lists project 12 alone and has to be in place before entries are added,
        // because adding them causes the requests.
        f.standIn.answer("GET", QStringLiteral("/projects"), QVariantList{projectJSON(12, QStringLiteral("Show 12"))},
                         Testing::StandInMetadataService::Body::Json);
        ListStore store;
        DevicesMonitor devices;
        MediaMetaDataDirectoryModel model(nullptr, &devices);
        model.setMode(MediaMetaDataModel::FoldersMode);
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy first(&model, &MediaMetaDataModel::firstEntryAdded);
        // Covers a listed project twice, an unlisted one twice, and the ids 0 and -1, which name
        // no project.
        const QList<QPair<int, QString>> sequences{{12, "s1"},       {12, "s2"},  {13, "lost"},
                                                   {13, "lost too"}, {0, "none"}, {-1, "none either"}};
        int clipId = 1;
        for (const auto& sequence : sequences) {
            const Quarn::SequencePtr made(new Quarn::Sequence(
                QList<Quarn::ClipPtr>{makeClip(clipId++, sequence.second)}, Quarn::Sequence::CaptureSequence));
            store.addEntry(new AssetEntry(made, sequence.first));
        }
        QCOMPARE(store.count(), sequences.size());
        // value(0) gives an empty string for a tree without rows, so the comparison fails cleanly
        // instead of reading past the end.
        QCOMPARE(AssetModelsTest::treeRows(model).value(0), QStringLiteral("Show 12"));
        // The store holds six entries, but the tree has one top row with two sequences: the four
        // entries for 13, 0 and -1 get no row.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 2);
        // One request is for project 12 and one for 13. The second entry of each project asks no
        // more, and 0 and -1 ask nothing.
        QCOMPARE(f.count("GET", QStringLiteral("/projects")), 2);
        QCOMPARE(first.size(), 0);
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        // A new fill asks again.
        store.clear();
        const Quarn::SequencePtr made(
            new Quarn::Sequence(QList<Quarn::ClipPtr>{makeClip(50, "s3")}, Quarn::Sequence::CaptureSequence));
        store.addEntry(new AssetEntry(made, 12));
        // Project 12 is asked for again although its name had arrived before the clear, so the
        // count goes from 2 to 3.
        QCOMPARE(f.count("GET", QStringLiteral("/projects")), 3);
        QCOMPARE(model.rowCount(), 1);
    }
};

RIZIVE_TEST(MediaMetaDataDirectoryModelTest)

} // namespace DirectoryModelTestRows

#include "MediaMetaDataDirectoryModelTest.moc"
