#pragma once

#include "search/description/SearchField.h"

#include <QtCore/QMetaType>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

class QDataStream;
class QDebug;

namespace Search {

// One criterion: a searchable field, an operator and the value the field is compared with.
class Filter
{
public:
    // Default search field, MATCH_NONE, null value.
    Filter() = default;
    // The search field of the id with its defaults.
    Filter(Field field, Match match, const QVariant& value);
    Filter(const SearchField& field, Match match, const QVariant& value);

    // Equal search fields, operators and values.
    bool operator==(const Filter& other) const;
    bool operator!=(const Filter& other) const { return !(*this == other); }

    // The operator is not MATCH_NONE.
    bool isValid() const { return match != MATCH_NONE; }
    // The search field's value type when it has one, else the value's own.
    int valueType() const;
    void setValue(const QVariant& newValue) { value = newValue; }
    // "field", "match" and "search"; the value converted as the search field's type asks.
    QVariantMap toJSON(int flags = 0) const;

    SearchField field;
    Match match = MATCH_NONE;
    QVariant value;
};

// The value as "search" carries it: dates, times and date-times as ISO 8601 text (date-times in UTC
// with "Z"), colours as "#rrggbb", anything else unchanged; decided by the value type, not the value's.
QVariant searchValueForJSON(const QVariant& value, int valueType);

} // namespace Search

Q_DECLARE_METATYPE(Search::Filter)

// The search field's group, field id and custom key, the operator, the value. The value is read as a
// stored value (Records::readStoredVariant): a type no filter holds, or a count beyond what the stream
// still holds, fails the stream.
QDataStream& operator<<(QDataStream& stream, const Search::Filter& filter);
QDataStream& operator>>(QDataStream& stream, Search::Filter& filter);
QDebug operator<<(QDebug debug, const Search::Filter& filter);
