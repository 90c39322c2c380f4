/*
 * Hands operations from the caller's thread to a farm living on the worker thread. add() moves the
 * operation there and posts the enqueue call, so the farm's own data is touched on the worker
 * alone.
 */
#include "core/async/Queue.h"

#include "core/async/Farm.h"
#include "core/async/Op.h"
#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QThread>

namespace Async {

class Queue::QueuePrivate
{
public:
    QThread worker;
    Farm* farm = nullptr;
    bool stopped = false;
};

Queue::Queue(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<QueuePrivate>())
{
    d->worker.setObjectName(QStringLiteral("Async::Queue"));
    d->farm = new Farm;
    d->farm->moveToThread(&d->worker);
    // The farm has no parent, as moveToThread() demands, so the end of the thread is what deletes
    // it.
    connect(&d->worker, &QThread::finished, d->farm, &QObject::deleteLater);
    d->worker.start();
}

Queue::~Queue()
{
    stop();
}

// May be called before the destructor calls it again: quitting and waiting for a finished thread
// return at once.
void Queue::stop()
{
    d->stopped = true;
    d->worker.quit();
    d->worker.wait();
}

void Queue::add(Async::Op* op)
{
    if (!op || d->stopped)
        return;
    if (op->parent()) {
        qCWarning(Core::lcAsync) << "Async::Queue::add: an operation with a parent cannot move to the worker thread:"
                                 << op;
        return;
    }
    // Qt lets an object be pushed only from the thread it lives in, so add() has to be called
    // there.
    op->moveToThread(&d->worker);
    connect(op, &Op::opFinished, this, &Queue::onOpFinished);
    connect(op, &Op::opAborted, this, &Queue::onOpAborted);
    QMetaObject::invokeMethod(
        d->farm, [farm = d->farm, guarded = QPointer<Op>(op)] { farm->enqueue(guarded); }, Qt::QueuedConnection);
}

void Queue::onOpFinished(Async::Op*)
{}

void Queue::onOpAborted(Async::Op*)
{}

} // namespace Async
