/*
 * Keeps one search criterion and gives it two outward forms: a JSON map for the service and a
 * binary form for storage. On the JSON side the field's value type, not the value, picks the
 * conversion in searchValueForJSON. The stream holds the field, the operator and the raw value,
 * and reading has to take them in that order.
 */
#include "search/description/Filter.h"

#include "records/stream/JsonStream.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QTime>
#include <QtGui/QColor>

namespace Search {

Filter::Filter(Field fixedField, Match filterMatch, const QVariant& filterValue)
    : field(fixedField)
    , match(filterMatch)
    , value(filterValue)
{}

Filter::Filter(const SearchField& searchField, Match filterMatch, const QVariant& filterValue)
    : field(searchField)
    , match(filterMatch)
    , value(filterValue)
{}

bool Filter::operator==(const Filter& other) const
{
    return field == other.field && match == other.match && value == other.value;
}

int Filter::valueType() const
{
    // A field that came from a stream has type 0, so the answer then comes from the value: a
    // stored QDate gives QMetaType::QDate.
    return field.valueType != 0 ? field.valueType : value.userType();
}

QVariant searchValueForJSON(const QVariant& value, int valueType)
{
    if (value.isNull())
        return value;
    switch (valueType) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // Text that is no date goes out as it came, so "abc" stays "abc" instead of turning into
        // an empty string.
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : value;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isValid() ? QVariant(time.toString(Qt::ISODate)) : value;
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Noon on 2024-05-01 at two hours ahead of UTC becomes "2024-05-01T10:00:00Z".
        if (moment.isValid())
            return moment.toUTC().toString(Qt::ISODate);
        // A value holding only a time has no date-time form, so it is tried as a time before being
        // passed on unchanged.
        const QTime time = value.toTime();
        return time.isValid() ? QVariant(time.toString(Qt::ISODate)) : value;
    }
    case QMetaType::QColor: {
        // Other types go through their text, so "red" becomes "#ff0000"; HexRgb leaves out any
        // alpha.
        const QColor colour
            = value.userType() == QMetaType::QColor ? qvariant_cast<QColor>(value) : QColor(value.toString());
        return colour.isValid() ? QVariant(colour.name(QColor::HexRgb)) : value;
    }
    default:
        return value;
    }
}

QVariantMap Filter::toJSON(int flags) const
{
    QVariantMap map;
    map.insert(QStringLiteral("field"), field.toJSON(flags));
    map.insert(QStringLiteral("match"), matchAsString(match));
    // A field of type 0 takes the default branch, and its value is sent unconverted.
    map.insert(QStringLiteral("search"), searchValueForJSON(value, field.valueType));
    return map;
}

} // namespace Search

QDataStream& operator<<(QDataStream& stream, const Search::Filter& filter)
{
    return stream << filter.field << qint32(filter.match) << filter.value;
}

QDataStream& operator>>(QDataStream& stream, Search::Filter& filter)
{
    qint32 match = 0;
    stream >> filter.field >> match;
    filter.match = Search::Match(match);
    // Not Qt's general reader: a stored search is outside input, and that one takes any type the bytes
    // name (pictures among them) and reserves room for whatever count they give.
    Records::readStoredVariant(stream, filter.value, "Search::Filter >>");
    return stream;
}

QDebug operator<<(QDebug debug, const Search::Filter& filter)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Filter:" << groupsAsString(filter.field.group) << ' ' << fieldsString(filter.field.field) << ' '
                    << filter.field.customKey << ' ' << matchAsString(filter.match) << ' ' << filter.value;
    return debug;
}
