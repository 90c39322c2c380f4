/*
 * Computes back-off factors and performs the pauses. A sleep goes to the process-wide replacement
 * if one is set, else to a polling wait if this thread has an interrupt check, else to a plain
 * sleep.
 */
#include "core/util/Retry.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QThread>

namespace Util {

int retryFactor(int retry, int kind)
{
    if (retry < 1) {
        qCWarning(Core::lcUtil) << "Unexpected value for retry.  Should be at least 1";
        retry = 1;
    }
    switch (kind) {
    case RetryLinear:
        return retry;
    case RetryExponential:
        // Retries 1, 2, 3 give 1, 2, 4; the shift stops at 30 because 2^30 is the largest power of
        // two an int holds.
        return 1 << qMin(retry - 1, 30);
    default:
        return 1;
    }
}

} // namespace Util

namespace {

struct Sleeper
{
    QMutex lock;
    std::function<void(int)> function;
};

Sleeper& sleeper()
{
    static Sleeper instance;
    return instance;
}

thread_local std::function<bool()> threadSleepInterrupt;

} // namespace

void sleepSeconds(int seconds)
{
    std::function<void(int)> function;
    {
        // The function is copied out and called after the lock is released, so a long replacement
        // sleep does not block other threads or setSleepFunction.
        QMutexLocker locker(&sleeper().lock);
        function = sleeper().function;
    }
    if (function) {
        function(seconds);
    } else if (seconds > 0 && threadSleepInterrupt) {
        QElapsedTimer timer;
        timer.start();
        // The check runs before the first pause, so a thread already told to stop does not sleep
        // at all.
        while (!threadSleepInterrupt() && timer.elapsed() < qint64(seconds) * 1000)
            QThread::msleep(10);
    } else if (seconds > 0) {
        QThread::sleep(static_cast<unsigned long>(seconds));
    }
}

std::function<void(int)> Core::setSleepFunction(std::function<void(int)> function)
{
    QMutexLocker locker(&sleeper().lock);
    // After the swap the parameter holds the previous function, which is what the caller gets back
    // to restore later.
    std::swap(sleeper().function, function);
    return function;
}

void Core::setThreadSleepInterrupt(std::function<bool()> interrupted)
{
    threadSleepInterrupt = std::move(interrupted);
}
