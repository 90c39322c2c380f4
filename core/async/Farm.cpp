/*
 * Keeps at most one operation current and the rest in a first-in, first-out queue. Both enqueue()
 * and the end of the current operation lead to startNext(), whose loop passes over operations that
 * were deleted or no longer start.
 */
#include "core/async/Farm.h"

#include "core/async/Op.h"

namespace Async {

void Farm::enqueue(Async::Op* op)
{
    m_waiting.enqueue(op);
    if (!m_current)
        startNext();
}

void Farm::startNext()
{
    while (!m_current && !m_waiting.isEmpty()) {
        QPointer<Op> op = m_waiting.dequeue();
        if (!op)
            continue;
        m_current = op;
        // Queued: an operation that ends inside run() must not start the next one within its own call.
        connect(op, &Op::opFinished, this, &Farm::onOpEnded, Qt::QueuedConnection);
        connect(op, &Op::opAborted, this, &Farm::onOpEnded, Qt::QueuedConnection);
        connect(op, &QObject::destroyed, this, &Farm::onCurrentDestroyed, Qt::QueuedConnection);
        if (!op->start() && op) {
            disconnect(op, nullptr, this, nullptr);
            m_current = nullptr;
        }
    }
}

void Farm::onOpEnded(Async::Op* op)
{
    // `m_current` turns null by itself when its operation is deleted, so the pointer is compared
    // before it is used.
    if (!m_current || op != m_current)
        return;
    disconnect(op, nullptr, this, nullptr);
    m_current = nullptr;
    startNext();
}

void Farm::onCurrentDestroyed()
{
    if (!m_current)
        startNext();
}

} // namespace Async
