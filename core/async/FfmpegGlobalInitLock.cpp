/*
 * Hands out one function-local static mutex, created on the first call; callers do the locking.
 */
#include "core/async/FfmpegGlobalInitLock.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QMutex>

QMutex* ffmpegGlobalInitLock()
{
    static QMutex lock;
    qCDebug(Core::lcAsync) << "ffmpeg_global_init_lock: " << static_cast<void*>(&lock);
    return &lock;
}
