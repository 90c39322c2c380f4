#pragma once

#include <QtCore/QObject>

#include <memory>

namespace Async {

class Op;

// Runs operations one at a time, in the order added, on a worker thread of its own that starts with
// the queue. The queue never deletes an operation.
class Queue : public QObject
{
    Q_OBJECT

public:
    explicit Queue(QObject* parent = nullptr);
    // Stops the worker thread; operations still waiting are not run.
    ~Queue() override;

    // Moves the operation (which must have no parent) to the worker thread and queues it; a null
    // operation is ignored, and so is every operation once the queue has stopped.
    void add(Async::Op* op);
    // Waits for the running operation to end and stops the worker thread; operations still waiting are
    // not run. For process-wide queues, whose workers must not outlive the application.
    void stop();

private slots:
    void onOpFinished(Async::Op* op);
    void onOpAborted(Async::Op* op);

private:
    class QueuePrivate;
    std::unique_ptr<QueuePrivate> d;
};

} // namespace Async
