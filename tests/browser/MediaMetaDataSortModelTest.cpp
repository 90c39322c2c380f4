/*
 * Checks the order and the filtering that MediaMetaDataSortModel lays over a
 * MediaMetaDataAssetModel, which reads its rows from a ListStore. Small edit functions each change
 * a clip record, and a table pairs two such rows with a mode and a column; the order test then
 * asks lessThan both ways round and sorts up and down. Two more tests send virtual subclips and a
 * rename from another thread through the same chain. Store, model and proxy are declared in that
 * order, so they are destroyed from the proxy back to the store.
 */
#include "browser/assets/MediaMetaDataSortModel.h"

#include "AssetModelsFixture.h"
#include "assets/asset/Field.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "browser/assets/MediaMetaDataAssetModel.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPair>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using AssetModelsTest::ListStore;
using AssetModelsTest::makeClip;

namespace SortModelTestCases {

// Makes lessThan callable from a test, so that a comparison of two source indexes can be checked
// directly and not only through the sorted result.
class ExposedSortModel : public MediaMetaDataSortModel
{
public:
    using MediaMetaDataSortModel::lessThan;
};

using Edit = std::function<void(Quarn::ClipData&)>;

// The edits change a copy of the essence list and have to set it on the record again to take
// effect. They use video[0], so the record must already hold a video essence.
Edit sizeBytes(qint64 bytes)
{
    return [bytes](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        Quarn::FileLocationData location = video[0].fileLocation();
        location.fileData().setFileSize(bytes);
        video[0].setFileLocation(location);
        record.setVideoEssences(video);
    };
}

Edit frameSize(int width, int height)
{
    return [=](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        // A width of zero or less gives a default-constructed FrameSize, so frameSize(0, 0) makes
        // a clip with no frame size set.
        video[0].setSize(width > 0 ? Media::FrameSize(width, height) : Media::FrameSize());
        record.setVideoEssences(video);
    };
}

Edit lengthFrames(int frames)
{
    return [frames](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        video[0].setTimecodeEndFromFrameCount(frames);
        record.setVideoEssences(video);
    };
}

Edit startAt(int hours)
{
    return [hours](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        video[0].setTimecodeStart(AssetsTest::tc(hours, 0, 0, 0));
        // Both rows of the start case get the same 250 frames, which leaves the start hour to tell
        // them apart.
        video[0].setTimecodeEndFromFrameCount(250);
        record.setVideoEssences(video);
    };
}

Edit codec(const QString& name)
{
    return [name](Quarn::ClipData& record) {
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        video[0].setVideoCodec(name);
        record.setVideoEssences(video);
    };
}

Edit scene(const QString& text)
{
    return [text](Quarn::ClipData& record) { record.metadata().setScene(text); };
}

Edit captured(int day)
{
    return [day](Quarn::ClipData& record) {
        // The day alone varies, and the time is fixed in UTC, so the time zone of the machine
        // cannot change the order.
        record.metadata().setCaptured(QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC));
    };
}

Edit recording()
{
    return [](Quarn::ClipData& record) { record.setRecording(true); };
}

Edit custom(const QString& value)
{
    // The case that uses this edit sorts by column 22, so the key here and that column number
    // belong together.
    return [value](Quarn::ClipData& record) { record.assetData().setCustomValue(QStringLiteral("cf_zeta"), value); };
}

// A row: a clip of the name changed by the edit, or a log entry of a shared clip in at the frame.
struct Row
{
    QString name;
    // May be empty, which leaves the clip as makeClip built it.
    Edit edit;
    // A negative value makes the row a clip. From 0 up it is a log entry, and the edit is then not
    // applied.
    int logInFrame = -1;
};

struct SortCase
{
    const char* title;
    int mode;
    int column;
    Row left;
    Row right;
    // The expected answers of lessThan(left, right) and lessThan(right, left). Both false means
    // that the rows tie; both true would not be an ordering at all.
    bool leftBefore;
    bool rightBefore;
};

const QList<SortCase>& sortCases()
{
    // Where a column's own value should decide, the row expected first is named b and the other a,
    // so a fall back to names gives the wrong answer. Areas: 1280 x 720 is 921600 and 720 x 1281
    // is 922320, so the narrower frame sorts last. A missing size counts 1 against 2 x 1 = 2. At
    // 25 frames a second 89999 frames are 59:59:24 and 90000 are one hour. Custom values compare
    // as text, so "10" precedes "9".
    static const QList<SortCase> cases{
        {"name", 0, 0, {"a", {}}, {"b", {}}, true, false},
        {"same name", 0, 0, {"a", {}}, {"a", {}}, false, false},
        {"size as a number", 0, 1, {"b", sizeBytes(999)}, {"a", sizeBytes(1000)}, true, false},
        {"resolution by area", 0, 2, {"b", frameSize(1280, 720)}, {"a", frameSize(720, 1280 + 1)}, true, false},
        {"no frame size counts as one pixel", 0, 2, {"b", frameSize(0, 0)}, {"a", frameSize(2, 1)}, true, false},
        {"captured", 0, 3, {"b", captured(1)}, {"a", captured(2)}, true, false},
        {"file type", 0, 5, {"b.avi", {}}, {"a", {}}, true, false},
        {"codec in code-unit order", 0, 6, {"b", codec("DNxHD")}, {"a", codec("dnxhd")}, true, false},
        {"start timecode", 0, 8, {"b", startAt(9)}, {"a", startAt(10)}, true, false},
        {"end timecode", 0, 9, {"b", lengthFrames(100)}, {"a", lengthFrames(200)}, true, false},
        {"duration: 59:59:24 before one hour",
         0,
         10,
         {"b", lengthFrames(89999)},
         {"a", lengthFrames(90000)},
         true,
         false},
        {"status, then name", 0, 14, {"b", {}}, {"a", recording()}, true, false},
        {"equal status falls to the name", 0, 14, {"a", {}}, {"b", {}}, true, false},
        {"scene", 0, 17, {"b", scene("1")}, {"a", scene("2")}, true, false},
        {"custom column by its text", 0, 22, {"b", custom("10")}, {"a", custom("9")}, true, false},
        {"thumbnails use the same layout", 1, 1, {"b", sizeBytes(1)}, {"a", sizeBytes(2)}, true, false},
        {"captures: column 4 is the file type", 4, 4, {"b.avi", {}}, {"a", {}}, true, false},
        {"captures: column 9 is the name", 4, 9, {"a", sizeBytes(2)}, {"b", sizeBytes(1)}, true, false},
        {"folders sort every column by name", 5, 1, {"a", sizeBytes(2)}, {"b", sizeBytes(1)}, true, false},
        {"log entries of one name by in point", 0, 0, {"shot", {}, 125}, {"shot", {}, 25}, false, true},
        {"a log entry and a clip of one name", 0, 0, {"shot", {}, 25}, {"shot", {}}, false, false},
    };
    return cases;
}

// Log entries all refer to the shared clip, while a clip row gets a clip of its own with the given
// ID. The name may carry a file suffix, which goes into the file's path and not into the clip's
// name.
AssetEntry* makeRow(const Row& row, int clipId, const Quarn::ClipPtr& shared)
{
    if (row.logInFrame >= 0) {
        const Media::Timecode in = AssetsTest::tc(10, 0, 0, 0).addFrames(row.logInFrame);
        return new AssetEntry(shared, clipId, row.name, in, in.addFrames(10), QString(), QString());
    }
    QString name = row.name;
    // Splits at the first dot: "b.avi" has it at 1, which gives the suffix "avi" and the name "b".
    // Without a dot indexOf returns -1, the suffix stays empty and the whole name is kept.
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    name = name.left(dot < 0 ? name.size() : dot);
    const Edit edit = row.edit;
    return new AssetEntry(makeClip(clipId, name, [&](Quarn::ClipData& record) {
        if (!suffix.isEmpty()) {
            QList<Quarn::VideoEssenceData> video = record.videoEssences();
            Quarn::FileLocationData location = video[0].fileLocation();
            // Replaces the file's locations by a single one, so that its path, such as
            // Shows/b.avi, is the one place a file type can come from.
            location.setLocations({Quarn::LocationData(location.fileID(), clipId, false, QStringLiteral("Space A"),
                                                       AssetModelsTest::spaceA(), QString(),
                                                       QStringLiteral("Shows/%1.%2").arg(name, suffix))});
            video[0].setFileLocation(location);
            record.setVideoEssences(video);
        }
        // Many rows have no edit, and calling an empty std::function throws.
        if (edit)
            edit(record);
    }));
}

// The order of rows: each column by its typed value, ties by name, log entries of one clip by their in
// points, layouts by display mode; and virtual subclips hidden where the store leaves them out.
class MediaMetaDataSortModelTest : public QObject
{
    Q_OBJECT

private slots:
    void order_data()
    {
        // Passing the index keeps SortCase out of Qt's meta type system, which a data column of
        // that type would need.
        QTest::addColumn<int>("caseIndex");
        for (int i = 0; i < sortCases().size(); ++i)
            QTest::newRow(sortCases().at(i).title) << i;
    }
    void order()
    {
        QFETCH(int, caseIndex);
        const SortCase& sortCase = sortCases().at(caseIndex);
        AssetModelsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr shared = makeClip(50, QStringLiteral("source"));
        // The left row must go in first: below, source row 0 is taken as left and row 1 as right.
        store.addEntry(makeRow(sortCase.left, 1, shared));
        store.addEntry(makeRow(sortCase.right, 2, shared));
        QCOMPARE(store.count(), 2);
        MediaMetaDataAssetModel model;
        model.setMode(sortCase.mode);
        model.setStore(&store);
        ExposedSortModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(sortCase.column, Qt::AscendingOrder);
        // lessThan takes indexes of the source model, so the sort just done does not affect which
        // row is left or right.
        const QModelIndex left = model.index(0, sortCase.column);
        const QModelIndex right = model.index(1, sortCase.column);
        QCOMPARE(proxy.lessThan(left, right), sortCase.leftBefore);
        QCOMPARE(proxy.lessThan(right, left), sortCase.rightBefore);
        // An invalid index has to be answered with false, even against a real row.
        QVERIFY(!proxy.lessThan(QModelIndex(), right));
        // Descending reverses what ascending put apart and keeps the order of equal rows.
        const int firstAscending = proxy.mapToSource(proxy.index(0, 0)).row();
        proxy.sort(sortCase.column, Qt::DescendingOrder);
        const int firstDescending = proxy.mapToSource(proxy.index(0, 0)).row();
        // The first row stays the same in both directions exactly when the rows tie. For sizes 999
        // and 1000 source row 0 leads ascending and row 1 descending; for two clips named a, row 0
        // leads both times because the sort is stable.
        QCOMPARE(firstAscending == firstDescending, !sortCase.leftBefore && !sortCase.rightBefore);
    }

    void virtualSubclips_data()
    {
        QTest::addColumn<bool>("storeHides");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("store hides them") << true << QStringList{"none", "zero"};
        QTest::newRow("store shows them") << false << QStringList{"child", "none", "zero"};
    }
    void virtualSubclips()
    {
        QFETCH(bool, storeHides);
        QFETCH(QStringList, shown);
        AssetModelsTest::Fixture f;
        ListStore store;
        store.hidesVirtual = storeHides;
        // Each name goes with a parent clip ID. Only a positive one makes a virtual subclip; -1
        // and 0 both mean no parent. The store gets IDs 1 to 3, so parent 5 is not in it and the
        // child is hidden all the same.
        const QList<QPair<QString, int>> clips{{"child", 5}, {"none", -1}, {"zero", 0}};
        for (int i = 0; i < clips.size(); ++i) {
            const int parent = clips.at(i).second;
            store.addEntry(new AssetEntry(makeClip(i + 1, clips.at(i).first, [parent](Quarn::ClipData& record) {
                record.setVirtualParentClipID(parent);
            })));
        }
        MediaMetaDataAssetModel model;
        model.setStore(&store);
        MediaMetaDataSortModel proxy;
        proxy.setSourceModel(&model);
        // Watches the proxy from here on, so the sort and the later insertions are also checked
        // for consistent model signals, and a breach fails the test.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.sort(0);
        QStringList names;
        // The cell's text can run over several lines; the first one is the name.
        for (int row = 0; row < proxy.rowCount(); ++row)
            names.append(proxy.index(row, 0).data().toString().section(QLatin1Char('\n'), 0, 0));
        QCOMPARE(names, shown);
        QCOMPARE(model.hidesVirtualChildClips(), storeHides);
        // Rows that arrive later are sorted in and filtered as they come.
        store.addEntry(new AssetEntry(makeClip(9, QStringLiteral("another child"),
                                               [](Quarn::ClipData& record) { record.setVirtualParentClipID(3); })));
        store.addEntry(new AssetEntry(makeClip(10, QStringLiteral("alpha"))));
        QCOMPARE(proxy.index(0, 0).data().toString().section(QLatin1Char('\n'), 0, 0), QStringLiteral("alpha"));
        // Of the two new rows only "alpha" passes when the store hides subclips: 2 + 1 = 3 rows.
        // Otherwise both do: 3 + 2 = 5.
        QCOMPARE(proxy.rowCount(), shown.size() + (storeHides ? 1 : 2));
    }

    // A clip renamed on its loading thread says so through a queued signal: until the news arrives a
    // sort compares the name the row had, so that a sort in between meets fixed keys; then the row
    // moves to its new place. In every mode, with the sort on the name or on a column that ties.
    void renamesOnTheLoadingThreadWaitForTheirNews_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("column");
        // QTest requires a value of the column's declared type, hence the conversion of the enum
        // to int.
        QTest::newRow("list, by name") << int(MediaMetaDataModel::ListMode) << 0;
        QTest::newRow("details, by status, then name") << int(MediaMetaDataModel::DetailsMode) << 14;
        QTest::newRow("captures, by status, then name") << int(MediaMetaDataModel::CapturesMode) << 8;
    }
    void renamesOnTheLoadingThreadWaitForTheirNews()
    {
        QFETCH(int, mode);
        QFETCH(int, column);
        AssetModelsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr bravo = makeClip(1, QStringLiteral("bravo"));
        store.addEntry(new AssetEntry(bravo));
        store.addEntry(new AssetEntry(makeClip(2, QStringLiteral("alpha"))));
        store.addEntry(new AssetEntry(makeClip(3, QStringLiteral("charlie"))));
        MediaMetaDataAssetModel model;
        model.setMode(mode);
        model.setStore(&store);
        MediaMetaDataSortModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(column, Qt::AscendingOrder);
        // Reads the order as clip IDs and not as names, because the clip's name changes before its
        // row may move.
        const auto order = [&] {
            QList<int> ids;
            for (int row = 0; row < proxy.rowCount(); ++row)
                ids.append(model.entry(proxy.mapToSource(proxy.index(row, 0))).clip->clipId());
            return ids;
        };
        QCOMPARE(order(), (QList<int>{2, 1, 3}));

        // The rename runs wholly on the other thread. Waiting for that thread blocks this one
        // without running its event loop, so the queued signal is still undelivered when the next
        // sort happens.
        std::unique_ptr<QThread> loader(
            QThread::create([&] { bravo->setClipName(QStringLiteral("zulu"), Quarn::SourceServer); }));
        loader->start();
        QVERIFY(loader->wait(20000));
        // A sort before the news: the row keeps its place.
        proxy.invalidate();
        QCOMPARE(order(), (QList<int>{2, 1, 3}));

        // Waiting runs the event loop, which delivers the signal. Then alpha, charlie, zulu gives
        // the IDs 2, 3, 1.
        QTRY_COMPARE(order(), (QList<int>{2, 3, 1}));
    }
};

RIZIVE_TEST(MediaMetaDataSortModelTest)

} // namespace SortModelTestCases
#include "MediaMetaDataSortModelTest.moc"
