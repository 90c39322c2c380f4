#include "core/logging/Timer.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

Timer::Timer(const QString& name, int thresholdMs, bool enabled)
    : m_name(name)
    , m_thresholdMs(thresholdMs)
    , m_enabled(enabled)
{
    if (m_enabled && m_thresholdMs == -1)
        qCDebug(Core::lcLogging).noquote() << QStringLiteral(">> TIMER: %1").arg(m_name);
    m_timer.start();
}

Timer::~Timer()
{
    if (!m_enabled)
        return;
    const qint64 ns = m_timer.nsecsElapsed();
    const qint64 ms = ns / 1000000;
    if (m_thresholdMs == -1 || ms > m_thresholdMs)
        qCDebug(Core::lcLogging).noquote() << QStringLiteral("<< TIMER: %1 %2 ms (%3 ns)").arg(m_name).arg(ms).arg(ns);
}

ProfileBlock::ProfileBlock(const QString& name, int limitMs, int reportThresholdMs, bool enabled)
    : m_name(name)
    , m_limitMs(limitMs)
    , m_reportThresholdMs(reportThresholdMs)
    , m_enabled(enabled)
{
    m_timer.start();
}

void ProfileBlock::step(const QString& name, int limitMs)
{
    if (!m_enabled)
        return;
    const qint64 now = m_timer.nsecsElapsed();
    const qint64 elapsed = now - m_lastNs;
    m_lastNs = now;
    m_steps.append({name, elapsed, limitMs >= 0 && elapsed / 1000000 > limitMs});
}

ProfileBlock::~ProfileBlock()
{
    if (!m_enabled)
        return;
    const qint64 totalMs = m_timer.elapsed();
    if (m_reportThresholdMs > 0 && totalMs <= m_reportThresholdMs)
        return;
    QStringList steps;
    for (const Step& step : qAsConst(m_steps)) {
        steps.append(QStringLiteral("%1 %2 ms%3")
                         .arg(step.name)
                         .arg(step.elapsedNs / 1000000)
                         .arg(step.slow ? QStringLiteral(" (slow)") : QString()));
    }
    const bool slow = m_limitMs >= 0 && totalMs > m_limitMs;
    qCDebug(Core::lcLogging).noquote() << QStringLiteral("ProfileBlock %1: %2 ms%3")
                                              .arg(m_name)
                                              .arg(totalMs)
                                              .arg(slow ? QStringLiteral(" (slow)") : QString())
                                       << steps.join(QStringLiteral("; "));
}
