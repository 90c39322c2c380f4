#include "core/async/FfmpegGlobalInitLock.h"

#include <QtCore/QDebug>
#include <QtCore/QMutex>

QMutex* ffmpegGlobalInitLock()
{
    static QMutex lock;
    qDebug() << "ffmpeg_global_init_lock: " << static_cast<void*>(&lock);
    return &lock;
}
