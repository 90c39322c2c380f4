#pragma once

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <functional>

namespace Services {

// Names whose fetch failed for a reason other than absence, so that painting code asks a dead or
// refusing service at most once per interval and name instead of on every repaint. Any thread.
class FailedFetches
{
public:
    // The clock gives milliseconds of a steady time; the default is a monotonic clock.
    explicit FailedFetches(int intervalMs = 30000, std::function<qint64()> clock = {});

    // The one limit of thumbnails and user pictures fetched from the files service.
    static FailedFetches& pictures();

    // False while the name's last failure is younger than the interval.
    bool mayFetch(const QString& name) const;
    void noteFailure(const QString& name);
    // A fetch that worked (or found nothing) forgets the failure.
    void noteSuccess(const QString& name);

    // Replaces the clock (tests).
    void setClock(std::function<qint64()> clock);
    int intervalMs() const { return m_intervalMs; }

private:
    qint64 now() const;

    const int m_intervalMs;
    mutable QMutex m_lock;
    std::function<qint64()> m_clock;
    QHash<QString, qint64> m_failedAt;
};

} // namespace Services
