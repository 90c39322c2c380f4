/*
 * Drives scripted operations through an Async::Queue and checks the order in which they start and
 * end, also when one is shut down, deletes itself or is refused. The operations write to a shared
 * journal from whichever thread they are on, while the test thread polls that journal or an
 * operation's state until the queue has caught up. The journal comes first in each test because
 * the operations keep a bare pointer to it and must be gone before it is.
 */
#include "core/async/Op.h"
#include "core/async/Queue.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <atomic>
#include <mutex>

namespace AsyncQueueTestOps {

// What the operations did, in order, from whatever thread.
class Journal
{
public:
    void add(const QString& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.append(entry);
    }
    // Returns a copy made under the lock, so the test can compare it while the worker goes on
    // adding.
    QStringList entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

class RecordingOp : public Async::Op
{
    Q_OBJECT

public:
    // Later ends from a timer, AtOnce inside run() itself, AfterPause from a timer after a pause.
    // Never waits for a shutdown, and DeletesItself goes away without calling done().
    enum Ending { Later, AtOnce, Never, AfterPause, DeletesItself };

    RecordingOp(const QString& name, Journal* journal, Ending ending = Later)
        : m_name(name)
        , m_journal(journal)
        , m_ending(ending)
    {
        // A direct connection writes the entry inside the emit, on the emitting thread. A queued
        // one could arrive after the next operation's "run" and spoil the order being tested.
        connect(
            this, &Op::opFinished, this, [this] { m_journal->add(m_name + " finished"); }, Qt::DirectConnection);
        connect(
            this, &Op::opAborted, this, [this] { m_journal->add(m_name + " aborted"); }, Qt::DirectConnection);
    }

    void run() override
    {
        // Stored before the "run" entry, so a test that has seen the entry can rely on the thread.
        runThread = QThread::currentThread();
        m_journal->add(m_name + " run");
        switch (m_ending) {
        case Later:
            // With this as context the timer dies with the operation, so done() is not called on a
            // deleted object.
            QTimer::singleShot(5, this, [this] { done(); });
            break;
        case AtOnce:
            done();
            break;
        case AfterPause:
            setState(Paused);
            QTimer::singleShot(5, this, [this] { done(); });
            break;
        case Never:
            break;
        case DeletesItself:
            // Deletion waits for the event loop, so run() returns before the object goes.
            deleteLater();
            break;
        }
    }

    // Atomic because the worker writes it and the test thread reads it.
    std::atomic<QThread*> runThread{nullptr};

protected:
    void abortOp() override { m_journal->add(m_name + " abort hook"); }

private:
    QString m_name;
    Journal* m_journal;
    Ending m_ending;
};

} // namespace AsyncQueueTestOps

using namespace AsyncQueueTestOps;

class AsyncQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOneAtATimeInOrder()
    {
        Journal journal;
        RecordingOp first("first", &journal);
        RecordingOp second("second", &journal, RecordingOp::AtOnce);
        RecordingOp third("third", &journal, RecordingOp::AfterPause);
        // Declared last: the worker thread stops before the operations go.
        Async::Queue queue;
        queue.add(&first);
        queue.add(&second);
        queue.add(&third);
        // Two entries for each of three operations. Waiting for the count first lets the
        // comparison below show the full order if it is wrong.
        QTRY_COMPARE(journal.entries().size(), 6);
        QCOMPARE(journal.entries(),
                 QStringList(
                     {"first run", "first finished", "second run", "second finished", "third run", "third finished"}));
        QVERIFY(first.runThread != QThread::currentThread());
        QCOMPARE(second.runThread.load(), first.runThread.load());
        // Read straight after the last entry appears, so the state has to be Finished by the time
        // opFinished is emitted.
        for (const RecordingOp* op : {&first, &second, &third})
            QCOMPARE(op->state(), Async::Op::Finished);
    }

    void shutdownOfRunningOp()
    {
        Journal journal;
        RecordingOp stuck("stuck", &journal, RecordingOp::Never);
        RecordingOp next("next", &journal);
        Async::Queue queue;
        queue.add(&stuck);
        queue.add(&next);
        // An operation shut down before it runs takes another path, without the abort hook, so
        // wait until it is running.
        QTRY_COMPARE(stuck.state(), Async::Op::Running);
        stuck.shutdownOp();
        // Compared without waiting: the state must have changed when shutdownOp() returns.
        QCOMPARE(stuck.state(), Async::Op::Shutdown);
        QTRY_COMPARE(next.state(), Async::Op::Finished);
        QCOMPARE(journal.entries(),
                 QStringList({"stuck run", "stuck abort hook", "stuck aborted", "next run", "next finished"}));
        // Too late: only a warning, no second ending.
        QTest::ignoreMessage(QtWarningMsg,
                             "AsyncQueueTestOps::RecordingOp:done called when not running but in Shutdown");
        stuck.done();
        QCOMPARE(journal.entries().size(), 5);
    }

    void shutdownBeforeItsTurn()
    {
        Journal journal;
        RecordingOp stuck("stuck", &journal, RecordingOp::Never);
        RecordingOp waiting("waiting", &journal);
        RecordingOp last("last", &journal);
        Async::Queue queue;
        queue.add(&stuck);
        queue.add(&waiting);
        queue.add(&last);
        QTRY_COMPARE(stuck.state(), Async::Op::Running);
        waiting.shutdownOp();
        QCOMPARE(waiting.state(), Async::Op::Shutdown);
        stuck.shutdownOp();
        // The queue keeps its order, so once the last one has finished, the turn of the waiting
        // one has passed.
        QTRY_COMPARE(last.state(), Async::Op::Finished);
        QVERIFY(!journal.entries().contains("waiting run"));
    }

    // An operation that deletes itself without ending must not stall the queue.
    void deletedWhileRunning()
    {
        Journal journal;
        RecordingOp next("next", &journal);
        Async::Queue queue;
        // On the heap because it deletes itself; QPointer turns null when that has happened.
        QPointer<RecordingOp> doomed = new RecordingOp("doomed", &journal, RecordingOp::DeletesItself);
        queue.add(doomed);
        queue.add(&next);
        QTRY_VERIFY(doomed.isNull());
        QTRY_COMPARE(next.state(), Async::Op::Finished);
    }

    void doneOutsideARun()
    {
        Journal journal;
        RecordingOp idle("idle", &journal);
        QTest::ignoreMessage(QtWarningMsg,
                             "AsyncQueueTestOps::RecordingOp:done called when not running but in Initial");
        idle.done();
        QCOMPARE(idle.state(), Async::Op::Initial);
        // Shutting down an operation that was not started writes neither "abort hook" nor
        // "aborted".
        idle.shutdownOp();
        QCOMPARE(idle.state(), Async::Op::Shutdown);
        QVERIFY(journal.entries().isEmpty());
    }

    void refusedOps()
    {
        Journal journal;
        QObject owner;
        auto* owned = new RecordingOp("owned", &journal);
        // Qt cannot move an object with a parent to another thread.
        owned->setParent(&owner);
        RecordingOp after("after", &journal);
        Async::Queue queue;
        queue.add(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Async::Queue::add: an operation with a parent"));
        queue.add(owned);
        // Added last, so its finish shows that the queue got past both refused entries.
        queue.add(&after);
        QTRY_COMPARE(after.state(), Async::Op::Finished);
        QCOMPARE(owned->state(), Async::Op::Initial);
    }
};

// The include below brings in the moc output for the Q_OBJECT classes declared in this source
// file; without it they would not link.
RIZIVE_TEST(AsyncQueueTest)
#include "AsyncQueueTest.moc"
