/*
 * Converts times and colours between Qt types and column values, with an invalid QVariant standing
 * for NULL, and folds update results into flags.
 */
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
    // Changes the label, not the clock: 10:00 read as local time becomes 10:00 UTC, where toUTC()
    // would shift it.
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

void noteUpdateResult(Database::UpdateResult result, bool* failed, bool* changed)
{
    if (result == Database::UpdateResult::Failed && failed)
        *failed = true;
    else if (result == Database::UpdateResult::Changed && changed)
        *changed = true;
}
