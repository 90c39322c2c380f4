/*
 * Drives an operation through its states with one atomic variable, so that start(), done() and
 * shutdownOp() may meet from different threads. Changes that depend on the present state are
 * compare-and-exchange steps, which fail if another thread was quicker.
 */
#include "core/async/Op.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaEnum>
#include <QtCore/QTimer>

namespace Async {

namespace {

const char* stateName(Op::State state)
{
    return QMetaEnum::fromType<Op::State>().valueToKey(state);
}

} // namespace

Op::Op(QObject* parent)
    : QObject(parent)
{}

Op::~Op() = default;

bool Op::start()
{
    State expected = Initial;
    if (!m_state.compare_exchange_strong(expected, Starting))
        return false;
    run();
    // The first exchange left `expected` at Initial. If the next one fails, it holds the state
    // actually found, which decides the result.
    expected = Starting;
    if (m_state.compare_exchange_strong(expected, Running))
        return true;
    // Shut down while it started; a state a subclass set (Paused) keeps it going.
    return expected != Shutdown && expected != Finished && expected != Aborted;
}

void Op::done()
{
    State state = m_state.load();
    for (;;) {
        switch (state) {
        case Starting:
            QTimer::singleShot(0, this, &Op::done);
            return;
        case Aborting:
        case Aborted:
        case Paused:
            qCDebug(Core::lcAsync).noquote()
                << metaObject()->className() + QLatin1String(": done called after") << stateName(state);
            Q_FALLTHROUGH();
        case Running:
            // A failed exchange reloads `state`, and the loop chooses the case anew: if Running
            // has become Shutdown meanwhile, a warning follows instead of opFinished.
            if (!m_state.compare_exchange_weak(state, Finished))
                continue;
            emit opFinished(this);
            return;
        case Initial:
        case Finished:
        case Shutdown:
            qCWarning(Core::lcAsync).noquote()
                << metaObject()->className() + QLatin1String(":done called when not running but in")
                << stateName(state);
            return;
        }
    }
}

void Op::shutdownOp()
{
    State expected = Running;
    if (m_state.compare_exchange_strong(expected, Aborting)) {
        abortOp();
        m_state.store(Aborted);
        emit opAborted(this);
    }
    // An operation that is still Initial gets here without abortOp() or a signal, and start() then
    // refuses it.
    m_state.store(Shutdown);
}

} // namespace Async
