#include "database/query/Conversions.h"

QVariant dateTimeToDatabase(const QDateTime& time)
{
    if (time.isNull())
        return QVariant();
    return time.toUTC();
}

QDateTime dateTimeFromDatabase(const QDateTime& time)
{
    QDateTime utc = time;
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

QDateTime toUtc(const QDateTime& time)
{
    return time.toUTC();
}

QColor colorFromDatabase(const QVariant& value)
{
    if (value.isNull())
        return QColor();
    return QColor(QRgb(value.toUInt()));
}

QVariant colorToDatabase(const QColor& color)
{
    if (!color.isValid())
        return QVariant();
    return uint(color.rgb());
}

void noteUpdateResult(const int& result, bool* failed, bool* changed)
{
    if (result == 0 && failed)
        *failed = true;
    else if (result == 1 && changed)
        *changed = true;
}
