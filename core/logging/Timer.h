#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QString>

// A scoped trace: at its end it logs (debug) its name with the elapsed milliseconds and
// nanoseconds when they exceed the threshold. With the threshold -1 it always reports, and also
// logs ">> TIMER: <name>" when it starts.
class Timer
{
public:
    explicit Timer(const QString& name, int thresholdMs = -1, bool enabled = true);
    ~Timer();

    qint64 elapsedNs() const { return m_timer.nsecsElapsed(); }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    QString m_name;
    int m_thresholdMs;
    bool m_enabled;
    QElapsedTimer m_timer;
};

// A timing block with named steps: each step records the time since the previous one and is
// marked slow when it took more than its limit. The block reports its steps when it ends, when
// enabled and when it took longer than the report threshold (0: always).
class ProfileBlock
{
public:
    ProfileBlock(const QString& name, int limitMs, int reportThresholdMs = 0, bool enabled = true);
    ~ProfileBlock();

    void step(const QString& name, int limitMs);

    ProfileBlock(const ProfileBlock&) = delete;
    ProfileBlock& operator=(const ProfileBlock&) = delete;

private:
    struct Step
    {
        QString name;
        qint64 elapsedNs;
        bool slow;
    };

    QString m_name;
    int m_limitMs;
    int m_reportThresholdMs;
    bool m_enabled;
    QElapsedTimer m_timer;
    qint64 m_lastNs = 0;
    QList<Step> m_steps;
};
