#pragma once

class QMutex;

// The one process-wide mutex around FFmpeg's global set-up, opening and closing; hold it with a
// QMutexLocker.
QMutex* ffmpegGlobalInitLock();
