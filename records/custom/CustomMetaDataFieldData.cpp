/*
 * Describes one custom metadata field, with its value type, what it extends, its place in the user
 * interface and its allowed values, and supplies the helpers that test, convert and print values
 * of such fields. The record is copy-on-write; most setters mark the field they change, and toJSON
 * uses the marks to write changes only, while the id, uuid and key go out by value. fromJSON marks
 * what it reads and returns false only when the input as a whole is rejected. Values themselves
 * live outside the record: convertCustomValue brings one to a field's type, hasValue tells whether
 * it counts as filled in, and toSimpleString turns it into text.
 */
#include "records/custom/CustomMetaDataFieldData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/json/JsonText.h"

#include <QtCore/QDebug>
#include <QtCore/QUrl>
#include <QtGui/QColor>

namespace Quarn {

// An id, group, row or column of -1 means not set. A new field has no type, extends assets and
// shows its label.
class CustomMetaDataFieldData::CustomMetaDataFieldDataPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString dbKey;
    QString name;
    int type = QMetaType::UnknownType;
    int extends = ExtendsAssets;
    int attributes = 0;
    bool multiSelect = false;
    bool required = false;
    int groupId = -1;
    int uiGroupRow = -1;
    int uiGroupColumn = -1;
    bool showLabel = true;
    CustomMetaDataFieldValuesData allowedValues;
};

CustomMetaDataFieldData::CustomMetaDataFieldData()
    : d(new CustomMetaDataFieldDataPrivate)
{}
CustomMetaDataFieldData::CustomMetaDataFieldData(const CustomMetaDataFieldData& other) = default;
CustomMetaDataFieldData& CustomMetaDataFieldData::operator=(const CustomMetaDataFieldData& other) = default;
CustomMetaDataFieldData::~CustomMetaDataFieldData() = default;

// The counterpart of extendsFromText; both must be changed together when a kind is added. A number
// that is no known kind gives an empty text.
QString CustomMetaDataFieldData::extendsText(int extends)
{
    switch (extends) {
    case ExtendsAssets:
        return QStringLiteral("assets");
    case ExtendsLogs:
        return QStringLiteral("logs");
    case ExtendsMarkers:
        return QStringLiteral("markers");
    default:
        return QString();
    }
}

// The match is exact and case-sensitive, so "Assets" gives -1 like any unknown text. fromJSON
// takes a negative result as a sign to try a number or to warn.
int CustomMetaDataFieldData::extendsFromText(const QString& text)
{
    if (text == QLatin1String("assets"))
        return ExtendsAssets;
    if (text == QLatin1String("logs"))
        return ExtendsLogs;
    if (text == QLatin1String("markers"))
        return ExtendsMarkers;
    return -1;
}

int CustomMetaDataFieldData::id() const
{
    return d->id;
}
void CustomMetaDataFieldData::setID(int value)
{
    // No mark for the id, nor for the uuid and key below: toJSON includes them in a changes-only
    // map whenever they hold a value.
    Records::assignField(d, &CustomMetaDataFieldDataPrivate::id, value);
}
QUuid CustomMetaDataFieldData::uuid() const
{
    return d->uuid;
}
void CustomMetaDataFieldData::setUuid(const QUuid& value)
{
    Records::assignField(d, &CustomMetaDataFieldDataPrivate::uuid, value);
}
QString CustomMetaDataFieldData::dbKey() const
{
    return d->dbKey;
}
void CustomMetaDataFieldData::setDbKey(const QString& value)
{
    Records::assignField(d, &CustomMetaDataFieldDataPrivate::dbKey, value);
}
QString CustomMetaDataFieldData::name() const
{
    return d->name;
}
void CustomMetaDataFieldData::setName(const QString& value)
{
    // The mark depends on what assignField returns, so this and the setters below mark nothing
    // when it reports false.
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::name, value))
        markFieldSet(FieldName);
}
int CustomMetaDataFieldData::type() const
{
    return d->type;
}
void CustomMetaDataFieldData::setType(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::type, value))
        markFieldSet(FieldType);
}
int CustomMetaDataFieldData::extends() const
{
    return d->extends;
}
void CustomMetaDataFieldData::setExtends(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::extends, value))
        markFieldSet(FieldExtends);
}
int CustomMetaDataFieldData::attributes() const
{
    return d->attributes;
}
void CustomMetaDataFieldData::setAttributes(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::attributes, value))
        markFieldSet(FieldAttributes);
}
bool CustomMetaDataFieldData::isMultiSelect() const
{
    return d->multiSelect;
}
void CustomMetaDataFieldData::setMultiSelect(bool value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::multiSelect, value))
        markFieldSet(FieldMultiSelect);
}
bool CustomMetaDataFieldData::isRequired() const
{
    return d->required;
}
void CustomMetaDataFieldData::setRequired(bool value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::required, value))
        markFieldSet(FieldRequired);
}
int CustomMetaDataFieldData::groupId() const
{
    return d->groupId;
}
void CustomMetaDataFieldData::setGroupId(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::groupId, value))
        markFieldSet(FieldGroupID);
}
int CustomMetaDataFieldData::uiGroupRow() const
{
    return d->uiGroupRow;
}
void CustomMetaDataFieldData::setUiGroupRow(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::uiGroupRow, value))
        markFieldSet(FieldUiGroupRow);
}
int CustomMetaDataFieldData::uiGroupColumn() const
{
    return d->uiGroupColumn;
}
void CustomMetaDataFieldData::setUiGroupColumn(int value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::uiGroupColumn, value))
        markFieldSet(FieldUiGroupColumn);
}
bool CustomMetaDataFieldData::showLabel() const
{
    return d->showLabel;
}
void CustomMetaDataFieldData::setShowLabel(bool value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::showLabel, value))
        markFieldSet(FieldShowLabel);
}
CustomMetaDataFieldValuesData CustomMetaDataFieldData::allowedValues() const
{
    return d->allowedValues;
}
void CustomMetaDataFieldData::setAllowedValues(const CustomMetaDataFieldValuesData& value)
{
    if (Records::assignField(d, &CustomMetaDataFieldDataPrivate::allowedValues, value))
        markFieldSet(FieldAllowedValues);
}

void CustomMetaDataFieldData::clearChildMarks()
{
    // The allowed values are a record with marks of their own, which clearing this field's marks
    // would not reach.
    d->allowedValues.clearSetFields();
}

// Tells whether a value counts as filled in for this field's type. Emptiness is tested for text,
// URL and map fields; for other types a value that exists is enough, so 0 and false count as
// filled in.
bool CustomMetaDataFieldData::hasValue(const QVariant& value) const
{
    if (!value.isValid() || value.userType() == QMetaType::Nullptr)
        return false;
    switch (d->type) {
    case QMetaType::QString:
        // A text field may hold several choices as a list. The list counts by its length and its
        // entries are not looked at, so a list of one empty text is a value.
        if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
            return !value.toList().isEmpty();
        return !value.toString().isEmpty();
    case QMetaType::QUrl:
        return !value.toString().isEmpty();
    case QMetaType::QVariantMap: {
        // Map values may come as a map or as their JSON text, so both are brought to text first.
        // The test against "{}" relies on variantToJson writing an empty map without spaces.
        const QString text
            = value.userType() == QMetaType::QVariantMap ? QString::fromUtf8(variantToJson(value)) : value.toString();
        return !text.isEmpty() && text != QLatin1String("{}");
    }
    default:
        return true;
    }
}

// Orders by row, then column, then name by the rules of the user's locale: row 0, column 2 comes
// before row 1, column 0. Fields without a position have -1 and so come first. Two fields equal in
// all three give false both ways, as sorting requires.
bool CustomMetaDataFieldData::lessByUiPosition(const CustomMetaDataFieldData& a, const CustomMetaDataFieldData& b)
{
    if (a.uiGroupRow() != b.uiGroupRow())
        return a.uiGroupRow() < b.uiGroupRow();
    if (a.uiGroupColumn() != b.uiGroupColumn())
        return a.uiGroupColumn() < b.uiGroupColumn();
    return QString::localeAwareCompare(a.name(), b.name()) < 0;
}

// Compares the stored values and not the marks, so a changed record equals a freshly loaded one
// with the same content. A new member of the private class has to be added here by hand.
bool CustomMetaDataFieldData::operator==(const CustomMetaDataFieldData& other) const
{
    const CustomMetaDataFieldDataPrivate& a = *d;
    const CustomMetaDataFieldDataPrivate& b = *other.d;
    return a.id == b.id && a.uuid == b.uuid && a.dbKey == b.dbKey && a.name == b.name && a.type == b.type
        && a.extends == b.extends && a.attributes == b.attributes && a.multiSelect == b.multiSelect
        && a.required == b.required && a.groupId == b.groupId && a.uiGroupRow == b.uiGroupRow
        && a.uiGroupColumn == b.uiGroupColumn && a.showLabel == b.showLabel && a.allowedValues == b.allowedValues;
}

QVariant CustomMetaDataFieldData::toJSON(int flags) const
{
    const CustomMetaDataFieldDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    // In a changes-only map the id is written just when it is above 0, and the uuid and key when
    // they are not empty. They show which field the changes belong to.
    if (all || p.id > 0)
        map.insert(QStringLiteral("custom_field_id"), idToJSON(p.id));
    if (all || !p.uuid.isNull())
        map.insert(QStringLiteral("uuid"), JsonWrite::uuid(p.uuid));
    if (all || !p.dbKey.isEmpty())
        map.insert(QStringLiteral("db_key"), textToJSON(p.dbKey));
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    // The type travels as Qt's name for it, such as "QString", which fromJSON looks up again.
    if (writesField(flags, FieldType))
        map.insert(QStringLiteral("type"), textToJSON(QString::fromLatin1(QMetaType::typeName(p.type))));
    if (writesField(flags, FieldExtends))
        map.insert(QStringLiteral("extends"), textToJSON(extendsText(p.extends)));
    if (writesField(flags, FieldAttributes))
        map.insert(QStringLiteral("attributes"), p.attributes);
    if (writesField(flags, FieldMultiSelect))
        map.insert(QStringLiteral("multi_select"), p.multiSelect);
    if (writesField(flags, FieldRequired))
        map.insert(QStringLiteral("required_field"), p.required);
    if (writesField(flags, FieldGroupID))
        map.insert(QStringLiteral("custom_metadata_group_id"), idToJSON(p.groupId));
    if (writesField(flags, FieldUiGroupRow))
        map.insert(QStringLiteral("custom_metadata_group_ui_group_row"), JsonWrite::index(p.uiGroupRow));
    if (writesField(flags, FieldUiGroupColumn))
        map.insert(QStringLiteral("custom_metadata_group_ui_group_column"), JsonWrite::index(p.uiGroupColumn));
    if (writesField(flags, FieldShowLabel))
        map.insert(QStringLiteral("custom_metadata_group_ui_group_show_label"), p.showLabel);
    // ChangesOnly is taken out of the flags so that the allowed values are written whole. A
    // partial set would lose entries, since fromJSON replaces the old values with what it
    // receives.
    if (writesField(flags, FieldAllowedValues))
        map.insert(QStringLiteral("allowed_values"), p.allowedValues.toJSON(flags & ~ChangesOnly));
    return map;
}

bool CustomMetaDataFieldData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    // On failure the method returns before d is touched, so the record keeps its content and its
    // marks.
    if (!JsonRead::recordMap(value, map, "CustomMetaDataFieldData"))
        return false;
    CustomMetaDataFieldDataPrivate& p = *d;
    const char* const record = "CustomMetaDataFieldData";
    JsonRead::read(map, QStringLiteral("custom_field_id"), p.id, record);
    JsonRead::read(map, QStringLiteral("uuid"), p.uuid, record);
    JsonRead::read(map, QStringLiteral("db_key"), p.dbKey, record);
    if (JsonRead::read(map, QStringLiteral("name"), p.name, record))
        markFieldSet(FieldName);
    // The type may come as a name or as a number. A name Qt does not know becomes UnknownType,
    // with a warning unless the text stands for null; it is still stored and marked.
    const auto type = map.constFind(QStringLiteral("type"));
    if (type != map.constEnd()) {
        int number = QMetaType::UnknownType;
        if (type->userType() == QMetaType::QString) {
            p.type = QMetaType::type(type->toString().toLatin1().constData());
            if (p.type == QMetaType::UnknownType && !SystemData::isNullText(type->toString()))
                JsonRead::warnWrongType(record, QStringLiteral("type"), *type);
            markFieldSet(FieldType);
        } else if (JsonRead::read(map, QStringLiteral("type"), number, record)) {
            // Negative numbers are raised to 0, which is UnknownType: -5 is stored as 0.
            p.type = qMax(number, 0);
            markFieldSet(FieldType);
        }
    }
    const auto extends = map.constFind(QStringLiteral("extends"));
    // A null is skipped without a warning and the old value stays. A null that is typed as text
    // goes on and ends in the warning below.
    if (extends != map.constEnd() && !(extends->isNull() && extends->userType() != QMetaType::QString)) {
        int number = extendsFromText(extends->toString());
        // Only a value that is not text is tried as a number. For the number 1 the lookup sees
        // "1", finds no such kind and gives -1, and the number is then read here; the text "1" is
        // rejected.
        if (number < 0 && extends->userType() != QMetaType::QString)
            JsonRead::read(map, QStringLiteral("extends"), number, record);
        // The range test keeps numbers that are no known kind out of the record. A rejected value
        // leaves both p.extends and its mark as they were.
        if (number >= ExtendsAssets && number <= ExtendsMarkers) {
            p.extends = number;
            markFieldSet(FieldExtends);
        } else {
            JsonRead::warnWrongType(record, QStringLiteral("extends"), *extends);
        }
    }
    if (JsonRead::read(map, QStringLiteral("attributes"), p.attributes, record))
        markFieldSet(FieldAttributes);
    if (JsonRead::read(map, QStringLiteral("multi_select"), p.multiSelect, record))
        markFieldSet(FieldMultiSelect);
    if (JsonRead::read(map, QStringLiteral("required_field"), p.required, record))
        markFieldSet(FieldRequired);
    if (JsonRead::read(map, QStringLiteral("custom_metadata_group_id"), p.groupId, record))
        markFieldSet(FieldGroupID);
    if (JsonRead::read(map, QStringLiteral("custom_metadata_group_ui_group_row"), p.uiGroupRow, record))
        markFieldSet(FieldUiGroupRow);
    if (JsonRead::read(map, QStringLiteral("custom_metadata_group_ui_group_column"), p.uiGroupColumn, record))
        markFieldSet(FieldUiGroupColumn);
    if (JsonRead::read(map, QStringLiteral("custom_metadata_group_ui_group_show_label"), p.showLabel, record))
        markFieldSet(FieldShowLabel);
    QVariantMap allowed;
    if (JsonRead::readMap(map, QStringLiteral("allowed_values"), allowed, record)) {
        // Read into a fresh object so that old allowed values do not mix with the new ones. An
        // empty map therefore resets them to the defaults, and the field is still marked.
        CustomMetaDataFieldValuesData values;
        if (!allowed.isEmpty())
            values.fromJSON(allowed);
        p.allowedValues = values;
        markFieldSet(FieldAllowedValues);
    }
    return true;
}

// Converts value in place to the form in which a field of this type keeps it. It works on a copy
// and writes back only on success, so when it returns false the caller's value is unchanged.
bool convertCustomValue(QVariant& value, int type)
{
    // Maps are stored as their JSON text.
    const int target = type == QMetaType::QVariantMap ? int(QMetaType::QString) : type;
    if (value.userType() == target)
        return true;
    QVariant result = value;
    const bool isList = result.userType() == QMetaType::QStringList || result.userType() == QMetaType::QVariantList;
    // Lists become text by length: an empty list gives empty text, ["a"] gives a, and ["a", "b"]
    // gives the JSON text of the whole list. This must come before the general conversion, which
    // would not make these distinctions.
    if (target == QMetaType::QString && isList) {
        const QVariantList list = result.toList();
        if (list.isEmpty())
            result = QString();
        else if (list.size() == 1)
            result = list.first().toString();
        else
            result = QString::fromUtf8(variantToJson(result));
    } else if (target == QMetaType::QUrl && result.userType() == QMetaType::QString) {
        // URL fields keep their text.
        value = result;
        // Afterwards a URL field may hold either a QUrl or a QString, and code that uses such
        // values has to accept both.
        return true;
    } else if (result.canConvert(target)) {
        // canConvert looks at the types only, while convert looks at the content: for "abc" and an
        // integer field the first says yes and the second fails.
        if (!result.convert(target))
            return false;
    } else {
        return false;
    }
    if (result.isNull() || result.userType() == target) {
        value = result;
        return true;
    }
    return false;
}

} // namespace Quarn

// The form is chosen by the type of the value, not by the field, which is not consulted. URL and
// map values that are kept as text thus come out unchanged through the last return.
QString CustomField::toSimpleString(const Quarn::CustomMetaDataFieldData&, const QVariant& value)
{
    if (!value.isValid() || value.userType() == QMetaType::Nullptr)
        return QString();
    switch (value.userType()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        // Entries are joined for reading, not for parsing back: "a, b" may be two entries or one
        // that contains a comma.
        return value.toStringList().join(QLatin1String(", "));
    case QMetaType::QVariantMap:
        return QString::fromUtf8(variantToJson(value));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    case QMetaType::QColor:
        // The name has the form #rrggbb, so pure red gives #ff0000 and any transparency is lost.
        return value.value<QColor>().name();
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        break;
    }
    // Numbers and plain text end up here. A type that QVariant can't turn into text gives an empty
    // string.
    return value.toString();
}
