#pragma once

#include <QtCore/QObject>

#include <atomic>

namespace Async {

class Farm;

// One asynchronous operation, run by an Async::Queue on its worker thread. run() does the work and
// ends, at once or later, with done(); shutdownOp() stops it from any thread.
class Op : public QObject
{
    Q_OBJECT

public:
    enum State { Initial, Starting, Running, Finished, Aborting, Aborted, Shutdown, Paused };
    Q_ENUM(State)

    explicit Op(QObject* parent = nullptr);
    ~Op() override;

    State state() const { return m_state.load(); }

    // The work; called on the queue's worker thread when the operation's turn comes.
    virtual void run() = 0;

    // Ends a running operation with opFinished. Called while run() is still starting, it runs again
    // from the event loop once the operation is running.
    void done();
    // A running operation is aborted (abortOp, then opAborted); in every case the state becomes
    // Shutdown, and an operation still waiting in its queue is never run.
    void shutdownOp();

signals:
    void opFinished(Async::Op* op);
    void opAborted(Async::Op* op);

protected:
    // Called by shutdownOp on a running operation, on the caller's thread, to stop its work.
    virtual void abortOp() {}
    void setState(State state) { m_state.store(state); }

private:
    friend class Farm;
    // Runs the operation if it is still waiting; false when it is not.
    bool start();

    std::atomic<State> m_state{Initial};
};

} // namespace Async
