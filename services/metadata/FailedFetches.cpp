/*
 * Remembers when each name last failed, so callers ask before a fetch and report its outcome
 * afterwards. One mutex guards both the table and the clock.
 */
#include "services/metadata/FailedFetches.h"

#include <QtCore/QElapsedTimer>

namespace Services {

namespace {

qint64 failedFetchesSteadyMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

FailedFetches::FailedFetches(int intervalMs, std::function<qint64()> clock)
    : m_intervalMs(intervalMs)
    , m_clock(std::move(clock))
{}

FailedFetches& FailedFetches::pictures()
{
    static FailedFetches limit;
    return limit;
}

// Called with m_lock held, because setClock can replace m_clock. The clock must not call back into
// this object: the mutex is not recursive.
qint64 FailedFetches::now() const
{
    return m_clock ? m_clock() : failedFetchesSteadyMs();
}

bool FailedFetches::mayFetch(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    const auto found = m_failedAt.constFind(name);
    // With 30000 ms, a failure at 1000 blocks until 30999 and allows at 31000.
    return found == m_failedAt.constEnd() || now() - *found >= m_intervalMs;
}

void FailedFetches::noteFailure(const QString& name)
{
    QMutexLocker locker(&m_lock);
    m_failedAt.insert(name, now());
}

void FailedFetches::noteSuccess(const QString& name)
{
    QMutexLocker locker(&m_lock);
    m_failedAt.remove(name);
}

void FailedFetches::setClock(std::function<qint64()> clock)
{
    QMutexLocker locker(&m_lock);
    m_clock = std::move(clock);
}

} // namespace Services
