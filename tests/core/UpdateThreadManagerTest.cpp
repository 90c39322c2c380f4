/*
 * Checks when the manager's thread updates its items, what removing an item waits for, and how
 * destroying the manager ends the thread. Updates run on the manager's thread while the test
 * thread watches, so the item counts in atomics and the tests wait with QTRY macros or semaphores.
 * A hook inside the item's update lets a test hold an update open or call the manager from within
 * it. Items are locals handed over by pointer, so they are removed, or the manager is destroyed,
 * before they go. Where exact counts matter, the interval is an hour, which leaves starting and
 * adding as the causes of a pass.
 */
#include "core/async/UpdateThreadManager.h"

#include "core/async/UpdateThreadItem.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMessageLogContext>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>

#include <atomic>
#include <functional>
#include <thread>

namespace UpdateThreadManagerTestItems {

// The hook is a plain member without a lock, so it has to be set before the item is added to a
// manager.
class Item : public UpdateThreadItem
{
public:
    bool update() override
    {
        const int now = ++concurrent;
        int seen = maxConcurrent.load();
        // Raises the maximum without a lock. A failed exchange loads the current maximum into
        // seen, so the loop ends once this value is stored or another thread has stored one at
        // least as high.
        while (now > seen && !maxConcurrent.compare_exchange_weak(seen, now)) {}
        inUpdate = true;
        // Counted before the hook runs: a test that sees 1 may find the update still going on, and
        // the hook can tell the first run by the count.
        ++updates;
        if (during)
            during();
        inUpdate = false;
        --concurrent;
        return true;
    }

    std::atomic<int> updates{0};
    std::atomic<bool> inUpdate{false};
    std::atomic<int> concurrent{0};
    std::atomic<int> maxConcurrent{0};
    std::function<void()> during;
};

// Collects the warnings of one test, which must not see the ten-second one.
class WarningLog
{
public:
    // Replaces the handler for the whole process and keeps the old one for the destructor. While
    // the object lives, messages are not passed on. Qt takes a plain function here, which is why
    // the list is static; it outlives the object and is not emptied.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            warnings().append(message);
    }
    QtMessageHandler m_previous;
};

constexpr int OneHourMs = 3600000;

} // namespace UpdateThreadManagerTestItems

using namespace UpdateThreadManagerTestItems;

class UpdateThreadManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void periodicPasses()
    {
        Item item;
        UpdateThreadManager manager;
        QCOMPARE(manager.interval(), 10000);
        manager.setInterval(10);
        manager.start();
        manager.addItem(&item);
        // Adding the item brings a pass of its own; reaching three takes the 10 ms interval.
        QTRY_VERIFY(item.updates >= 3);
        manager.removeItem(&item);
    }

    void addingRunsAPassAtOnce()
    {
        Item early;
        Item late;
        UpdateThreadManager manager;
        manager.setInterval(OneHourMs);
        // Added before the thread runs: its pass comes when the thread starts.
        manager.addItem(&early);
        manager.start();
        // Waiting here keeps the passes apart. If late were added before the first pass, one pass
        // could serve both items and early would stay at 1.
        QTRY_COMPARE(early.updates.load(), 1);
        manager.addItem(&late);
        QTRY_COMPARE(late.updates.load(), 1);
        // A pass covers all items, so adding late updates early a second time.
        QTRY_COMPARE(early.updates.load(), 2);
        manager.removeItem(&early);
        manager.removeItem(&late);
    }

    // Removing an item whose update is running returns only after that update, so the item can go.
    void removeWaitsForUpdateInProgress()
    {
        // The first semaphore tells the test that the update has begun, the second keeps it from
        // ending, so the removal surely falls within the update.
        QSemaphore entered;
        QSemaphore release;
        Item item;
        item.during = [&] {
            entered.release();
            release.acquire();
        };
        Item other;
        UpdateThreadManager manager;
        manager.setInterval(OneHourMs);
        manager.start();
        manager.addItem(&item);
        QVERIFY(entered.tryAcquire(1, 10000));

        std::atomic<bool> removed{false};
        // Starts as true so that the last check can pass only after the remover has stored false.
        std::atomic<bool> updatingAtReturn{true};
        // The removal blocks until the update ends, and the test thread is the one that lets it
        // end, so the call needs a thread of its own.
        std::thread remover([&] {
            manager.removeItem(&item);
            updatingAtReturn = item.inUpdate.load();
            removed = true;
        });
        // Gives the remover time to return too early, which would show in the flag.
        QTest::qWait(50);
        QVERIFY(!removed);
        release.release();
        remover.join();
        QVERIFY(!updatingAtReturn);

        // A further pass shows that the thread still works, and that the removed item is not
        // updated again.
        manager.addItem(&other);
        QTRY_COMPARE(other.updates.load(), 1);
        QCOMPARE(item.updates.load(), 1);
        manager.removeItem(&other);
    }

    // An update that removes its own item runs on the update thread: it must not wait for itself.
    void removeFromOwnUpdate()
    {
        UpdateThreadManager manager;
        Item self;
        self.during = [&] { manager.removeItem(&self); };
        Item witness;
        manager.setInterval(OneHourMs);
        manager.start();
        manager.addItem(&self);
        QTRY_COMPARE(self.updates.load(), 1);
        // Adding the witness causes a pass that would raise the count of the first item to 2 if it
        // were still listed.
        manager.addItem(&witness);
        QTRY_COMPARE(witness.updates.load(), 1);
        QCOMPARE(self.updates.load(), 1);
        manager.removeItem(&witness);
    }

    // An item removed during a pass is skipped by that pass.
    void removedDuringAPass()
    {
        UpdateThreadManager manager;
        Item remover;
        Item removed;
        Item trigger;
        remover.during = [&] {
            if (remover.updates == 1)
                manager.removeItem(&removed);
        };
        manager.setInterval(OneHourMs);
        // Both items are added before the start and in this order, so the first pass knows both
        // and reaches the remover first.
        manager.addItem(&remover);
        manager.addItem(&removed);
        manager.start();
        QTRY_COMPARE(remover.updates.load(), 1);
        manager.addItem(&trigger);
        QTRY_COMPARE(trigger.updates.load(), 1);
        QCOMPARE(removed.updates.load(), 0);
        manager.removeItem(&remover);
        manager.removeItem(&trigger);
    }

    // The update thread and a caller of lockedUpdate never run one item's update at the same time.
    void lockedUpdateExcludesTheThread()
    {
        Item item;
        UpdateThreadManager manager;
        manager.setInterval(1);
        manager.start();
        manager.addItem(&item);
        for (int i = 0; i < 300; ++i)
            QVERIFY(item.lockedUpdate());
        // The loop accounts for exactly 300 updates; one more proves that the thread was updating
        // the item too, so the maximum of 1 means something.
        QTRY_VERIFY(item.updates > 300);
        manager.removeItem(&item);
        QCOMPARE(item.maxConcurrent.load(), 1);
    }

    // The inner block destroys the manager while the update sleeps for 100 ms. The item, the
    // semaphore and the log are declared outside it because the update still uses them during that
    // time.
    void destructionStopsTheThread()
    {
        WarningLog log;
        Item item;
        QSemaphore entered;
        item.during = [&] {
            entered.release();
            QThread::msleep(100);
        };
        {
            UpdateThreadManager manager;
            manager.setInterval(OneHourMs);
            manager.start();
            manager.addItem(&item);
            QVERIFY(entered.tryAcquire(1, 10000));
        }
        // The pass in progress was waited for, and the thread ended without the ten-second limit.
        QVERIFY(!item.inUpdate);
        // Whole strings are compared, so this text must match the warning letter for letter, or
        // the check would pass without testing anything.
        QVERIFY(!WarningLog::warnings().contains(QStringLiteral("updates not completer after 10s")));
    }
};

RIZIVE_TEST(UpdateThreadManagerTest)
#include "UpdateThreadManagerTest.moc"
