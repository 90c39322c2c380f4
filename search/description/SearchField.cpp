/*
 * Describes what a criterion searches and supplies the group and value type that go with a fixed
 * field id. The table in searchFieldDefaults feeds the constructor that takes just an id; the
 * other constructors take group and type from the caller. The value type then steers how Filter
 * converts its value for JSON and is sent by name as "type". The stream form is narrower than the
 * JSON: it identifies the field but drops its type and descriptive members.
 */
#include "search/description/SearchField.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Search {

SearchField::SearchField(Field fixedField)
    : field(fixedField)
    , valueType(QMetaType::QString)
{
    // The table writes straight into the members. For an id it does not list, the group keeps its
    // SEARCH_NONE initialiser and the type is QString.
    searchFieldDefaults(fixedField, group, valueType);
}

SearchField::SearchField(Group fieldGroup, const QString& key, int type)
    : group(fieldGroup)
    , customKey(key)
    , valueType(type)
{}

SearchField::SearchField(Group fieldGroup, Field fixedField, int type)
    : group(fieldGroup)
    , field(fixedField)
    , valueType(type)
{}

bool SearchField::operator==(const SearchField& other) const
{
    // These three are also what the stream carries, so a field read back equals the one written
    // even though its value type is now 0.
    return group == other.group && field == other.field && customKey == other.customKey;
}

void SearchField::searchFieldDefaults(Field field, Group& group, int& valueType)
{
    // Set before the switch so that a case naming only a group means a text field: id 19 gives
    // SEARCH_ASSETS with QString.
    valueType = QMetaType::QString;
    switch (int(field)) {
    case 1:
    case 2:
    case 3:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 44:
    case 45:
    case 52:
    case 53:
    case 54:
    case 59:
    case 60:
    case 61:
    case 62:
    case 67:
    case 77:
    case 78:
    case 79:
        group = SEARCH_FILES;
        break;
    // Dates and date-times are kept apart because they are sent differently: id 5 is sent as a
    // plain ISO date, id 6 is first converted to UTC.
    case 5:
    case 7:
    case 20:
    case 43:
        group = SEARCH_FILES;
        valueType = QMetaType::QDate;
        break;
    case 6:
    case 8:
    case 21:
        group = SEARCH_FILES;
        valueType = QMetaType::QDateTime;
        break;
    case 22:
    case 23:
    case 24:
        group = SEARCH_FILES;
        valueType = QMetaType::QTime;
        break;
    // For Int, as for ULongLong and Bool below, searchValueForJSON changes nothing; the type
    // matters only as the name sent with the field.
    case 25:
    case 26:
    case 27:
    case 46:
    case 47:
    case 48:
    case 56:
    case 57:
    case 58:
    case 68:
        group = SEARCH_FILES;
        valueType = QMetaType::Int;
        break;
    case 55:
        group = SEARCH_FILES;
        valueType = QMetaType::ULongLong;
        break;
    case 63:
    case 64:
    case 65:
    case 66:
    case 69:
    case 70:
        group = SEARCH_FILES;
        valueType = QMetaType::Bool;
        break;
    case 19:
    case 28:
    case 29:
        group = SEARCH_ASSETS;
        break;
    case 30:
    case 32:
    case 36:
        group = SEARCH_LOGS;
        break;
    // With QTime, a criterion's value is sent as ISO time text; with QColor, as for id 35 below,
    // it is sent as "#rrggbb".
    case 31:
        group = SEARCH_LOGS;
        valueType = QMetaType::Int;
        break;
    case 33:
    case 34:
        group = SEARCH_LOGS;
        valueType = QMetaType::QTime;
        break;
    case 35:
        group = SEARCH_LOGS;
        valueType = QMetaType::QColor;
        break;
    case 38:
        group = SEARCH_LOGS;
        valueType = QMetaType::Bool;
        break;
    case 40:
    case 49:
    case 50:
    case 51:
        group = SEARCH_SEQUENCES;
        break;
    case 41:
        group = SEARCH_SEQUENCES;
        valueType = QMetaType::QColor;
        break;
    case 42:
        group = SEARCH_SEQUENCES;
        valueType = QMetaType::QTime;
        break;
    // Listed ids from 80 to 88 have the same value types as the ids 50 lower in the log group: 81
    // and 31 are Int, 85 and 35 are QColor. A type changed in one group does not follow in the
    // other.
    case 80:
    case 82:
    case 86:
    case 89:
        group = SEARCH_SEQUENCE_MARKERS;
        break;
    case 81:
        group = SEARCH_SEQUENCE_MARKERS;
        valueType = QMetaType::Int;
        break;
    case 83:
    case 84:
        group = SEARCH_SEQUENCE_MARKERS;
        valueType = QMetaType::QTime;
        break;
    case 85:
        group = SEARCH_SEQUENCE_MARKERS;
        valueType = QMetaType::QColor;
        break;
    case 88:
        group = SEARCH_SEQUENCE_MARKERS;
        valueType = QMetaType::Bool;
        break;
    // An unlisted id, such as 4, leaves the caller's group untouched, so the caller must have
    // initialised it.
    default:
        break;
    }
}

QString valueTypeName(int valueType)
{
    switch (valueType) {
    case 0:
        return QString();
    case QMetaType::QString:
        return QStringLiteral("QString");
    case QMetaType::QDate:
        return QStringLiteral("QDate");
    case QMetaType::QTime:
        return QStringLiteral("QTime");
    case QMetaType::QDateTime:
        return QStringLiteral("QDateTime");
    case QMetaType::Int:
        return QStringLiteral("int");
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::ULongLong:
        return QStringLiteral("qulonglong");
    case QMetaType::QColor:
        return QStringLiteral("QColor");
    default:
        // For an unregistered type id Qt gives a null pointer, which fromLatin1 turns into an
        // empty string.
        return QString::fromLatin1(QMetaType::typeName(valueType));
    }
}

QVariantMap SearchField::toJSON(int flags) const
{
    QVariantMap map;
    map.insert(QStringLiteral("group"), groupsAsString(group));
    // A non-empty key takes precedence over the field id. Key "abc" is sent as "custom_field"
    // "abc" and "fixed_field" "CUSTOM_abc", so "fixed_field" is present in both cases.
    if (customKey.isEmpty()) {
        map.insert(QStringLiteral("fixed_field"), fieldsString(field));
    } else {
        map.insert(QStringLiteral("custom_field"), customKey);
        map.insert(QStringLiteral("fixed_field"), QString(QStringLiteral("CUSTOM_") + customKey));
    }
    map.insert(QStringLiteral("type"), valueTypeName(valueType));
    // What follows describes the field rather than identifying it, and is left out of the short
    // form.
    if (flags & JsonShort)
        return map;
    // The default id of -1 marks a field without one and is not sent.
    if (id > 0)
        map.insert(QStringLiteral("search_field_id"), id);
    if (!name.isEmpty())
        map.insert(QStringLiteral("name"), name);
    if (!matchOptions.isEmpty())
        map.insert(QStringLiteral("match_options"), matchAsString(matchOptions));
    if (!allowedValues.isEmpty())
        map.insert(QStringLiteral("allowed_values"), allowedValues);
    map.insert(QStringLiteral("read_only"), readOnly);
    return map;
}

} // namespace Search

QDataStream& operator<<(QDataStream& stream, const Search::SearchField& field)
{
    // Both enums are written as 32-bit numbers, so renumbering Group or Field changes the meaning
    // of searches already stored.
    return stream << qint32(field.group) << qint32(field.field) << field.customKey;
}

QDataStream& operator>>(QDataStream& stream, Search::SearchField& field)
{
    qint32 group = 0;
    qint32 fixedField = 0;
    QString key;
    stream >> group >> fixedField >> key;
    // The reset comes before the status check, so a failed read leaves a default field, not a mix
    // of old and new. It also means that name, match options and value type never survive from the
    // object read into.
    field = Search::SearchField();
    if (stream.status() == QDataStream::Ok) {
        field.group = Search::Group(group);
        field.field = Search::Field(fixedField);
        field.customKey = key;
    }
    return stream;
}

QDebug operator<<(QDebug debug, const Search::SearchField& field)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << groupsAsString(field.group) << ' ' << fieldsString(field.field) << ' ' << field.customKey;
    return debug;
}
