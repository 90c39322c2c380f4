/*
 * Fills a bare store with entries and checks the rows, the pending entries and the exact signals
 * that result. Entries go in through addEntry or addEntries; valid ones become rows, and those
 * whose clip has no data yet are held as pending. Changes made on a clip come back through the
 * shared relay as dataChanged for each row that shows it. SignalLog turns the store's signals into
 * text, so a test can compare their order, and take empties it between steps. Checks that poll are
 * for effects that may arrive only once the event loop runs.
 */
#include "assets/store/AssetDataStore.h"

#include "AssetsFixture.h"
#include "assets/asset/AssetChangeRelay.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "testing/TestRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {

// Its init does nothing, so the rows are just those that a test adds.
class ListStore : public AssetDataStore
{
public:
    void init() override {}
};

// The names of the store's signals in the order they came.
class SignalLog : public QObject
{
public:
    explicit SignalLog(AssetDataStore* store)
    {
        // The slot takes only the first row and leaves out the signal's second argument;
        // batchOfRows uses a QSignalSpy to see both.
        connect(store, &AssetDataStore::beginInsert, this,
                [this](int i) { log << QStringLiteral("beginInsert %1").arg(i); });
        connect(store, &AssetDataStore::endInsert, this, [this] { log << QStringLiteral("endInsert"); });
        connect(store, &AssetDataStore::beginRemove, this,
                [this](int i) { log << QStringLiteral("beginRemove %1").arg(i); });
        connect(store, &AssetDataStore::endRemove, this, [this] { log << QStringLiteral("endRemove"); });
        connect(store, &AssetDataStore::entryAdded, this, [this] { log << QStringLiteral("entryAdded"); });
        connect(store, &AssetDataStore::entryRemoved, this, [this] { log << QStringLiteral("entryRemoved"); });
        connect(store, &AssetDataStore::dataChanged, this,
                [this](int i) { log << QStringLiteral("dataChanged %1").arg(i); });
        connect(store, &AssetDataStore::beginClear, this, [this] { log << QStringLiteral("beginClear"); });
        connect(store, &AssetDataStore::endClear, this, [this] { log << QStringLiteral("endClear"); });
    }
    // Hands over what was logged and starts afresh, so the next comparison sees only later
    // signals.
    QStringList take()
    {
        QStringList taken;
        taken.swap(log);
        return taken;
    }
    // Open to the tests so that a polling check can read its size. Polling on take would throw
    // away signals that come one at a time.
    QStringList log;
};

} // namespace

// The store's rows: duplicates, pending entries that become valid, rows whose asset goes away,
// changes of a clip shown twice, removal and clearing, and filling many rows.
class AssetDataStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void duplicatesAreDropped()
    {
        AssetsTest::Fixture f;
        ListStore store;
        SignalLog signalLog(&store);
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(1));
        auto* first = new AssetEntry(clip);
        store.addEntry(first);
        QCOMPARE(signalLog.take(), QStringList({"beginInsert 0", "endInsert", "entryAdded"}));
        // Adding a duplicate must clear this mark on the held entry, which is how staleEntries
        // keeps its row.
        first->staleMark = true;
        // The store takes over the entry it is given, even one it drops as a duplicate; the row
        // keeps the first object.
        store.addEntry(new AssetEntry(clip));
        QCOMPARE(store.count(), 1);
        QCOMPARE(store.entryAt(0), first);
        QVERIFY(!first->staleMark);
        QVERIFY(signalLog.take().isEmpty());
        // A log entry row of the same clip is another row.
        store.addEntry(new AssetEntry(clip, 5, -1));
        QCOMPARE(store.count(), 2);
    }

    void pendingEntryAppearsWhenValid()
    {
        AssetsTest::Fixture f;
        ListStore store;
        SignalLog signalLog(&store);
        // Fetched by id from the register, the clip has no record yet, so its entry is not valid
        // and no signal is sent.
        const Quarn::ClipPtr clip = Quarn::AssetRegister::instance()->clipForId(2);
        store.addEntry(new AssetEntry(clip));
        QCOMPARE(store.count(), 0);
        QCOMPARE(store.pendingCount(), 1);
        QVERIFY(signalLog.take().isEmpty());
        // The record must be served before the load below asks for it.
        f.serveClip(AssetsTest::clipRecord(2));
        Quarn::Clip::clipForId(2, Quarn::Load::Now);
        QTRY_COMPARE(store.count(), 1);
        QCOMPARE(store.pendingCount(), 0);
        QCOMPARE(signalLog.take(), QStringList({"beginInsert 0", "endInsert", "entryAdded"}));

        // Invalidated, the row goes and does not come back.
        clip->invalidate();
        QTRY_COMPARE(store.count(), 0);
        QCOMPARE(signalLog.take(), QStringList({"beginRemove 0", "endRemove", "entryRemoved"}));
        clip->setTake(QStringLiteral("1"), Quarn::SourceServer);
        // Leaves time for a row that wrongly returns after the change to show up.
        QTest::qWait(200);
        QCOMPARE(store.count(), 0);
    }

    void changeOfAClipShownTwice()
    {
        AssetsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(3));
        store.addEntry(new AssetEntry(clip));
        store.addEntry(
            new AssetEntry(clip, 7, QStringLiteral("log"), Media::Timecode(), Media::Timecode(), QString(), QString()));
        // Planted in the entry's cache so that its absence further down proves that the thumbnail
        // change cleared it.
        store.entryAt(0)->setThumbnailPixmap(QPixmap(4, 4));
        // Connected after the rows were added, so the log holds changes only.
        SignalLog signalLog(&store);
        clip->setThumbnail(QImage(4, 4, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(signalLog.log.size(), 2);
        QCOMPARE(signalLog.take(), QStringList({"dataChanged 0", "dataChanged 1"}));
        QVERIFY(store.entryAt(0)->thumbnailPixmap().isNull());
        // A name change refreshes the cached name.
        QCOMPARE(store.entryAt(0)->name(), QStringLiteral("clip3"));
        clip->setClipName(QStringLiteral("renamed"), Quarn::SourceServer);
        // Checked without polling: the new name must be there as soon as the setter returns,
        // whereas dataChanged may come later.
        QCOMPARE(store.entryAt(0)->name(), QStringLiteral("renamed"));
        // This row was given a name of its own, which the clip's renaming leaves alone.
        QCOMPARE(store.entryAt(1)->name(), QStringLiteral("log"));
    }

    // Stores hear their clips through one shared relay: each hears the clips it shows, a clip shown
    // nowhere is not announced, and a store letting a clip go leaves the others hearing it.
    void storesShareTheChangesOfAClip()
    {
        AssetsTest::Fixture f;
        const Quarn::ClipPtr shared = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(11));
        const Quarn::ClipPtr alone = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(12));
        const Quarn::ClipPtr unshown = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(13));
        // On the heap so that it can be destroyed halfway through the test while the second store
        // lives on.
        auto first = std::make_unique<ListStore>();
        ListStore second;
        // Rows 0 and 2 show the shared clip and row 1 the other one; the signals expected below
        // follow from this order.
        first->addEntries({new AssetEntry(shared), new AssetEntry(alone),
                           new AssetEntry(shared, 7, QStringLiteral("log"), Media::Timecode(), Media::Timecode(),
                                          QString(), QString())});
        second.addEntry(new AssetEntry(shared));
        // Watchers count stores, not rows: the shared clip has three rows but only two stores.
        QCOMPARE(shared->changeWatchers(), 2);
        QCOMPARE(alone->changeWatchers(), 1);
        QCOMPARE(unshown->changeWatchers(), 0);

        SignalLog firstLog(first.get());
        SignalLog secondLog(&second);
        QSignalSpy relayed(Quarn::AssetChangeRelay::instance(), &Quarn::AssetChangeRelay::assetChanged);
        unshown->setThumbnail(QImage(3, 3, QImage::Format_RGB32), Quarn::SourceServer);
        QCOMPARE(relayed.count(), 0);
        alone->setThumbnail(QImage(3, 3, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(firstLog.log.size(), 1);
        QCOMPARE(firstLog.take(), QStringList({"dataChanged 1"}));
        shared->setThumbnail(QImage(3, 3, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(firstLog.log.size(), 2);
        QCOMPARE(firstLog.take(), QStringList({"dataChanged 0", "dataChanged 2"}));
        QTRY_COMPARE(secondLog.log.size(), 1);
        QCOMPARE(secondLog.take(), QStringList({"dataChanged 0"}));

        // The shared clip stays counted until its last row in the first store goes.
        first->removeEntryAt(0);
        // The log row of the shared clip has moved from row 2 to row 1 and still keeps the first
        // store watching.
        QCOMPARE(shared->changeWatchers(), 2);
        first->removeEntryAt(1);
        QCOMPARE(shared->changeWatchers(), 1);
        // Destroying a store must end its watching too, here for the row that was never removed.
        // Qt ends the connections to firstLog along with the sender.
        first.reset();
        QCOMPARE(alone->changeWatchers(), 0);
        shared->setThumbnail(QImage(4, 4, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(secondLog.log.size(), 1);
        QCOMPARE(secondLog.take(), QStringList({"dataChanged 0"}));
        second.clear();
        QCOMPARE(shared->changeWatchers(), 0);
    }

    void removeAndClear()
    {
        AssetsTest::Fixture f;
        ListStore store;
        // No reference to these clips is kept outside the entries, otherwise the register could
        // not reach zero at the end.
        store.addEntry(new AssetEntry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(4))));
        store.addEntry(new AssetEntry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(5))));
        store.addEntry(new AssetEntry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(6))));
        store.addEntry(new AssetEntry(Quarn::AssetRegister::instance()->clipForId(7)));
        SignalLog signalLog(&store);
        store.removeEntryAt(0);
        // Past the last of the two remaining rows, so it is ignored and adds no signal.
        store.removeEntryAt(5);
        QCOMPARE(signalLog.take(), QStringList({"beginRemove 0", "endRemove", "entryRemoved"}));
        QCOMPARE(store.entryAt(0)->clip->clipId(), 5);
        store.clear();
        // Clearing takes rows from the front, so both removals name row 0. The pending entry of
        // clip 7 was never a row and goes without a signal.
        QCOMPARE(signalLog.take(),
                 QStringList({"beginClear", "beginRemove 0", "endRemove", "entryRemoved", "beginRemove 0", "endRemove",
                              "entryRemoved", "endClear"}));
        QCOMPARE(store.count(), 0);
        QCOMPARE(store.pendingCount(), 0);
        // The entries are gone and let go of their clips.
        QTRY_COMPARE(Quarn::AssetRegister::instance()->clipCount(), 0);
    }

    void staleEntries()
    {
        AssetsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr kept = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(8));
        store.addEntry(new AssetEntry(kept));
        store.addEntry(new AssetEntry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(9))));
        store.markAllStale();
        // The new entry is dropped as a duplicate, but the held one loses its stale mark; clip 9
        // is not added again and goes.
        store.addEntry(new AssetEntry(kept));
        store.removeStaleEntries();
        QCOMPARE(store.count(), 1);
        QCOMPARE(store.entryAt(0)->clip, kept);
    }

    // A batch: one insertion of its valid rows, duplicates (of held rows and within the batch)
    // dropped, pending rows held back, and each row still hears its clip.
    void batchOfRows()
    {
        AssetsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr held = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(10));
        auto* heldEntry = new AssetEntry(held);
        store.addEntry(heldEntry);
        heldEntry->staleMark = true;
        const Quarn::ClipPtr shared = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(11));
        const Quarn::ClipPtr other = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(12));
        QSignalSpy inserts(&store, &AssetDataStore::beginInsert);
        QSignalSpy added(&store, &AssetDataStore::entryAdded);
        auto* sharedEntry = new AssetEntry(shared);
        // Of the eight items, three become rows: sharedEntry, the one for other, and the log row.
        // The first and third are duplicates, the null is skipped and the last is pending. The
        // repeated pointer must be ignored without deleting it, because it is already a row.
        store.addEntries({new AssetEntry(held), sharedEntry, new AssetEntry(shared), nullptr, sharedEntry,
                          new AssetEntry(other),
                          new AssetEntry(shared, 7, QStringLiteral("log"), Media::Timecode(), Media::Timecode(),
                                         QString(), QString()),
                          new AssetEntry(Quarn::AssetRegister::instance()->clipForId(13))});
        QCOMPARE(inserts.size(), 1);
        // One row was held before, so the new ones are rows 1 to 3.
        QCOMPARE(inserts.at(0), QVariantList({1, 3}));
        QCOMPARE(added.size(), 3);
        QCOMPARE(store.count(), 4);
        QCOMPARE(store.pendingCount(), 1);
        QVERIFY(!heldEntry->staleMark);
        QCOMPARE(store.entryAt(1), sharedEntry);
        QCOMPARE(store.entryAt(2)->clip, other);
        QCOMPARE(store.entryAt(3)->logEntryId, 7);

        // Both rows of the shared clip hear its change, through its one connection.
        SignalLog signalLog(&store);
        shared->setThumbnail(QImage(4, 4, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(signalLog.log.size(), 2);
        QCOMPARE(signalLog.take(), QStringList({"dataChanged 1", "dataChanged 3"}));
        // A removed row no longer hears it; the other still does.
        store.removeEntryAt(1);
        // Throws away the signals of the removal itself.
        signalLog.take();
        shared->setThumbnail(QImage(5, 5, QImage::Format_RGB32), Quarn::SourceServer);
        QTRY_COMPARE(signalLog.log.size(), 1);
        // The log row was row 3 and moved up when row 1 went.
        QCOMPARE(signalLog.take(), QStringList({"dataChanged 2"}));
    }
};

RIZIVE_TEST(AssetDataStoreTest)
#include "AssetDataStoreTest.moc"
