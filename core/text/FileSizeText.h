#pragma once

#include <QtCore/QPair>
#include <QtCore/QString>

// "1.50 KB": the byte count in the largest unit it reaches, with precision decimals. Prefix kind
// 1 steps by 1000 ("B", "kB", "MB", "GB", "TB", "PB"), any other kind by 1024 ("B", "KB", "MB",
// "GB", "TB", "PB"). Beyond petabytes it warns and gives "[invalid]".
QString formatFileSize(quint64 bytes, int prefixKind = 0, int precision = 2);

// (count, unit): unit is the largest power of 1024 that divides bytes exactly and count is bytes
// divided by it; 0 gives (0, 1).
QPair<quint64, quint64> splitByteSize(quint64 bytes);
