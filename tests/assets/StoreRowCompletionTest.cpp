#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/store/AssetDataStore.h"
#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace StoreRowCompletionTestData {

// With an init() that does nothing, the rows in the store are the ones a test adds.
class RowStore : public AssetDataStore
{
public:
    void init() override {}
};

// Derives the texts from the id, so that a test can tell which record filled a row: id 31 gives
// "log 31", "comment 31" and "t31.png". The out time may be null, as the marker test has it.
Quarn::LogEntryData logRecord(int id, const Media::Timecode& in, const Media::Timecode& out)
{
    Quarn::LogEntryData record;
    record.setLogEntryID(id);
    record.setCaptureID(300000 + id);
    record.setUuid(QUuid::createUuid());
    record.setInTime(in);
    record.setOutTime(out);
    record.setComment(QStringLiteral("comment %1").arg(id));
    record.setName(QStringLiteral("log %1").arg(id));
    record.setThumbnailName(QStringLiteral("t%1.png").arg(id));
    record.setColor(Qt::green);
    return record;
}

const char settingPath[] = "/search/settings/search/exclude-virtual-subclips";

} // namespace StoreRowCompletionTestData

// What a store learns from the services: the virtual-subclip setting at construction, and the
// times, names and colours that complete log entry and marker rows on its update thread.
class StoreRowCompletionTest : public QObject
{
    Q_OBJECT

private slots:
    // Only a 200 answer with the body "true" switches the exclusion on. The refused and unknown
    // rows also carry "true", which shows that the status decides before the body does.
    void excludeVirtualSubclips_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("exclude");
        QTest::newRow("on") << 200 << QByteArray("true") << true;
        QTest::newRow("off") << 200 << QByteArray("false") << false;
        QTest::newRow("null") << 200 << QByteArray("null") << false;
        QTest::newRow("refused") << 403 << QByteArray("true") << false;
        QTest::newRow("unknown") << 404 << QByteArray("true") << false;
    }

    void excludeVirtualSubclips()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, exclude);
        AssetsTest::Fixture f;
        // The search service's settings come from the stand-in too.
        Testing::ServicePlacement search(Quarn::Service::Search, f.standIn);
        const QLatin1String path(StoreRowCompletionTestData::settingPath);
        // The answer is read off the window's thread: a store starts with the last answer, the other one
        // here, and takes its own when it comes.
        f.standIn.answerBytes("GET", path, 200, exclude ? QByteArray("false") : QByteArray("true"));
        // The last answer outlives a single store, so this one plants the opposite of the expected
        // value. Without it, a store that ignored its own answer could still pass.
        StoreRowCompletionTestData::RowStore earlier;
        QTRY_VERIFY(earlier.excludeVirtualSubclipsKnown());
        QCOMPARE(earlier.excludeVirtualSubclips(), !exclude);
        // The answer is exchanged only after the first store has taken its own, and before the
        // second one is built and asks.
        f.standIn.answerBytes("GET", path, status, body);
        StoreRowCompletionTestData::RowStore store;
        // No event loop has run since the construction, so the store still shows the inherited
        // value and reports it as not yet known.
        QVERIFY(!store.excludeVirtualSubclipsKnown());
        QCOMPARE(store.excludeVirtualSubclips(), !exclude);
        QSignalSpy changed(&store, &AssetDataStore::excludeVirtualSubclipsChanged);
        QTRY_VERIFY(store.excludeVirtualSubclipsKnown());
        // For a failed request this means falling back to false: the inherited value was true, and
        // it must not be kept.
        QCOMPARE(store.excludeVirtualSubclips(), exclude);
        QCOMPARE(changed.size(), 1);
        // One request for each of the two stores.
        QCOMPARE(f.count("GET", path), 2);
    }

    void logEntryRowIsCompleted()
    {
        AssetsTest::Fixture f;
        const Quarn::LogEntryData record
            = StoreRowCompletionTestData::logRecord(31, AssetsTest::tc(10, 0, 2, 0), AssetsTest::tc(10, 0, 3, 0));
        // The answer has to be ready before the row is added, because the update thread may ask at
        // any time from then on.
        f.standIn.answer("GET", QStringLiteral("/log_entries/31"), record.toJSON());
        StoreRowCompletionTestData::RowStore store;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(31));
        // The second argument is the log entry id and the third the marker id, with -1 for the one
        // that does not apply.
        auto* row = new AssetEntry(clip, 31, -1);
        // A row that comes with its times needs nothing from the service.
        auto* known = new AssetEntry(clip, 32, QStringLiteral("known"), AssetsTest::tc(10, 0, 4, 0),
                                     AssetsTest::tc(10, 0, 5, 0), QString(), QString());
        store.addEntry(row);
        store.addEntry(known);
        QSignalSpy changed(&store, &AssetDataStore::dataChanged);
        // A null in time marks a row as incomplete. Once it is set, the other fields are compared
        // without further waiting, so they have to be filled by then.
        QTRY_VERIFY_WITH_TIMEOUT(!row->entryIn.isNull(), 10000);
        QCOMPARE(row->entryIn, AssetsTest::tc(10, 0, 2, 0));
        QCOMPARE(row->entryOut, AssetsTest::tc(10, 0, 3, 0));
        QCOMPARE(row->entryName, QStringLiteral("log 31"));
        QCOMPARE(row->entryComment, QStringLiteral("comment 31"));
        QCOMPARE(row->thumbnailName(), QStringLiteral("t31.png"));
        // The row's display name follows the fetched entry name.
        QCOMPARE(row->name(), QStringLiteral("log 31"));
        QTRY_VERIFY(!changed.isEmpty());
        // Completed once: later ticks ask nothing more.
        QTest::qWait(350);
        QCOMPARE(f.count("GET", QStringLiteral("/log_entries/31")), 1);
        QCOMPARE(f.count("GET", QStringLiteral("/log_entries/32")), 0);
        QCOMPARE(known->entryName, QStringLiteral("known"));
    }

    void failedLogEntryLeavesTheRow()
    {
        AssetsTest::Fixture f;
        StoreRowCompletionTestData::RowStore store;
        // Created before the row is added, the spy also shows that adding a row does not emit
        // dataChanged.
        QSignalSpy changed(&store, &AssetDataStore::dataChanged);
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(33));
        auto* row = new AssetEntry(clip, 33, -1);
        store.addEntry(row);
        QTRY_VERIFY_WITH_TIMEOUT(f.count("GET", QStringLiteral("/log_entries/33")) >= 1, 10000);
        // The request has merely been counted at this point; the pause leaves time for its failure
        // to be handled.
        QTest::qWait(200);
        QVERIFY(row->entryIn.isNull());
        QVERIFY(row->entryName.isEmpty());
        QVERIFY(changed.isEmpty());
    }

    void markerRowIsCompleted()
    {
        AssetsTest::Fixture f;
        // Atomic because the reader is called from the store's update thread while the test reads
        // the count.
        QAtomicInt asked;
        // The reader is static and holds a reference to the local counter, so it must be taken out
        // again before the function returns. Any id other than 41 gets an empty record.
        AssetDataStoreEntryUpdateThreadImpl::setMarkerReader([&asked](int id) {
            asked.fetchAndAddOrdered(1);
            return id == 41 ? StoreRowCompletionTestData::logRecord(41, AssetsTest::tc(10, 0, 6, 0), Media::Timecode())
                            : Quarn::LogEntryData();
        });
        {
            // The inner block destroys the store before the reader is reset and the counter goes
            // out of scope.
            StoreRowCompletionTestData::RowStore store;
            const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(41));
            auto* row = new AssetEntry(clip, -1, 41);
            // A picture drawn before the data came would be outdated, so completion has to discard
            // it. The 4 by 4 pixmap is there to be discarded.
            row->setDecoratedPixmap(QPixmap(4, 4));
            store.addEntry(row);
            QTRY_VERIFY_WITH_TIMEOUT(!row->entryIn.isNull(), 10000);
            // A marker has just one time: the record's out time is null, and the in time alone
            // completes the row.
            QCOMPARE(row->entryIn, AssetsTest::tc(10, 0, 6, 0));
            QCOMPARE(row->entryComment, QStringLiteral("comment 41"));
            QCOMPARE(row->markerColor, QColor(Qt::green));
            QVERIFY(row->decoratedPixmap().isNull());
            QTest::qWait(350);
            QCOMPARE(asked.loadAcquire(), 1);
        }
        AssetDataStoreEntryUpdateThreadImpl::setMarkerReader({});
    }
};

RIZIVE_TEST(StoreRowCompletionTest)
#include "StoreRowCompletionTest.moc"
