/*
 * Scales a byte count for display by repeated division, and separately factors one exactly into a
 * count and a power of 1024.
 */
#include "core/text/FileSizeText.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

QString formatFileSize(quint64 bytes, int prefixKind, int precision)
{
    static const char* const decimalUnits[] = {"B", "kB", "MB", "GB", "TB", "PB"};
    static const char* const binaryUnits[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    const bool decimal = prefixKind == 1;
    const double base = decimal ? 1000.0 : 1024.0;
    const char* const* units = decimal ? decimalUnits : binaryUnits;
    constexpr int lastUnit = 5;

    // With base 1024, 1536 bytes is divided once to 1.5 and reads "1.50 KB" at precision 2.
    double value = double(bytes);
    int unit = 0;
    while (value >= base && unit < lastUnit) {
        value /= base;
        ++unit;
    }
    if (value >= base) {
        qCWarning(Core::lcText) << "File size in excess of petabytes. something's gone wrong ( bytes" << bytes
                                << ", prefix" << prefixKind << ")";
        return QStringLiteral("[invalid]");
    }
    // The precision is clamped to 0 to 15, so a negative one gives no decimals.
    return QStringLiteral("%1 %2")
        .arg(QString::number(value, 'f', qBound(0, precision, 15)), QLatin1String(units[unit]))
        .simplified();
}

QPair<quint64, quint64> splitByteSize(quint64 bytes)
{
    // Zero divides by every unit, so without this return the loop would run to 1024^6. By contrast
    // 3145728 gives (3, 1048576), and 1536 stays (1536, 1).
    if (bytes == 0)
        return {0, 1};
    quint64 unit = 1;
    // 1024^6 is the largest power of 1024 a quint64 holds.
    for (int step = 0; step < 6 && bytes % (unit * 1024) == 0; ++step)
        unit *= 1024;
    return {bytes / unit, unit};
}
