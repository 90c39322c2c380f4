#pragma once

#include "database/query/Queries.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>

// Conversions of values for statements, shared by the table families.

// The validity test of every database id: greater than 0.
inline bool isPositiveID(int id)
{
    return id > 0;
}

// A null time gives an invalid QVariant (bound as NULL); any other the time in UTC. Date-times are
// stored as UTC clock values whatever the server's or the client's time zone.
QVariant dateTimeToDatabase(const QDateTime& time);
// The clock value read from a column, taken as UTC (the driver hands it over as local time).
QDateTime dateTimeFromDatabase(const QDateTime& time);
QDateTime toUtc(const QDateTime& time);

// NULL gives an invalid colour; any other value is read as an unsigned RGB value (0 when it does not
// convert) and made opaque.
QColor colorFromDatabase(const QVariant& value);
// A valid colour gives its QRgb value (alpha byte 0xff included); an invalid one NULL.
QVariant colorToDatabase(const QColor& color);

// Folds one executeUpdateQuery result into two flags: Failed sets *failed, Changed sets *changed,
// Unchanged neither.
void noteUpdateResult(Database::UpdateResult result, bool* failed, bool* changed);
