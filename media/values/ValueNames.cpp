/*
 * Turns numeric media values into display texts and converts bit rates between megabits and whole
 * bits per second.
 */
#include "media/values/ValueNames.h"

#include <cmath>
#include <limits>

QString proxyKindName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("streaming");
    case 2:
        return QStringLiteral("editing");
    case 3:
        return QStringLiteral("all");
    default:
        return QString();
    }
}

QString bitDepthName(int bits)
{
    switch (bits) {
    case 1:
    case 5:
    case 8:
    case 10:
    case 12:
    case 16:
        return QString::number(bits) + QLatin1String("-bit");
    default:
        return QStringLiteral("?-bit");
    }
}

int bitRateToBitsPerSecond(double megabits)
{
    const double bits = std::trunc(megabits * 1000000.0);
    // NaN is caught first because it would fail both range tests, and casting it to int is
    // undefined. The limits are likewise applied before the cast: 3000 megabits gives 2147483647,
    // 12.5 gives 12500000.
    if (std::isnan(bits))
        return 0;
    if (bits >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (bits <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(bits);
}

double bitRateFromBitsPerSecond(int bits)
{
    return bits / 1000000.0;
}
