/*
 * Keeps the allowed values of a custom field in two record types, a single entry and the list that
 * owns the entries. Each keeps its contents in an implicitly shared block: copies share it until a
 * write through the non-const d pointer detaches it, while the change marks are kept outside that
 * block. Setters and fromJSON() mark fields, and toJSON() asks writesField() which of them to
 * write. The list's JSON methods call those of each entry, so a key added to an entry reaches the
 * list's JSON without further work.
 */
#include "records/custom/CustomMetaDataFieldValuesData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

#include <QtCore/QStringList>

namespace Quarn {

class CustomMetaDataFieldValuesDataValue::CustomMetaDataFieldValuesDataValuePrivate : public QSharedData
{
public:
    int id = -1;
    QString value;
    QString thumbnail;
    QImage image;
};

CustomMetaDataFieldValuesDataValue::CustomMetaDataFieldValuesDataValue()
    : d(new CustomMetaDataFieldValuesDataValuePrivate)
{}
CustomMetaDataFieldValuesDataValue::CustomMetaDataFieldValuesDataValue(const QString& value)
    : d(new CustomMetaDataFieldValuesDataValuePrivate)
{
    // Written straight into the block without markFieldSet(), so an entry built from a text starts
    // with FieldValue unmarked.
    d->value = value;
}
CustomMetaDataFieldValuesDataValue::CustomMetaDataFieldValuesDataValue(const CustomMetaDataFieldValuesDataValue& other)
    = default;
CustomMetaDataFieldValuesDataValue&
CustomMetaDataFieldValuesDataValue::operator=(const CustomMetaDataFieldValuesDataValue& other)
    = default;
// Destructor and copy operations are defaulted here, not in the header, because QSharedDataPointer
// needs the complete private class to copy and delete the block.
CustomMetaDataFieldValuesDataValue::~CustomMetaDataFieldValuesDataValue() = default;

int CustomMetaDataFieldValuesDataValue::id() const
{
    return d->id;
}
void CustomMetaDataFieldValuesDataValue::setID(int value)
{
    // The result is dropped on purpose: an id is no marked field.
    Records::assignField(d, &CustomMetaDataFieldValuesDataValuePrivate::id, value);
}
QString CustomMetaDataFieldValuesDataValue::value() const
{
    return d->value;
}
void CustomMetaDataFieldValuesDataValue::setValue(const QString& value)
{
    if (Records::assignField(d, &CustomMetaDataFieldValuesDataValuePrivate::value, value))
        markFieldSet(FieldValue);
}
QString CustomMetaDataFieldValuesDataValue::thumbnail() const
{
    return d->thumbnail;
}
void CustomMetaDataFieldValuesDataValue::setThumbnail(const QString& value)
{
    if (Records::assignField(d, &CustomMetaDataFieldValuesDataValuePrivate::thumbnail, value))
        markFieldSet(FieldThumbnail);
}
QImage CustomMetaDataFieldValuesDataValue::image() const
{
    return d->image;
}
void CustomMetaDataFieldValuesDataValue::setImage(const QImage& image)
{
    // The image is stored without a comparison, so setting the same image again marks the
    // thumbnail again, unlike the other setters.
    d->image = image;
    markFieldSet(FieldThumbnail);
}

// The image takes no part: two entries with equal id, text and thumbnail name are equal even when
// their images differ.
bool CustomMetaDataFieldValuesDataValue::operator==(const CustomMetaDataFieldValuesDataValue& other) const
{
    return d->id == other.d->id && d->value == other.d->value && d->thumbnail == other.d->thumbnail;
}

QVariant CustomMetaDataFieldValuesDataValue::toJSON(int flags) const
{
    // In a const method *d is a const access, so writing JSON does not detach the shared block.
    const CustomMetaDataFieldValuesDataValuePrivate& p = *d;
    QVariantMap map;
    // A full write includes the id in every case; with ChangesOnly it goes in only above 0, so an
    // entry with id -1 gets no value_id while one with id 7 does.
    if (!(flags & ChangesOnly) || p.id > 0)
        map.insert(QStringLiteral("value_id"), idToJSON(p.id));
    if (writesField(flags, FieldValue))
        map.insert(QStringLiteral("value"), p.value);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        // The path is derived from the thumbnail name and only written; fromJSON() does not read
        // it back. An empty name gives no path key.
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    return map;
}

bool CustomMetaDataFieldValuesDataValue::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "CustomMetaDataFieldValuesDataValue"))
        return false;
    // The non-const *d detaches here, so the reads below change this object's block and not that
    // of its copies.
    CustomMetaDataFieldValuesDataValuePrivate& p = *d;
    // The id is read without a mark, as in setID(). The other keys mark their field when read()
    // reports success.
    JsonRead::read(map, QStringLiteral("value_id"), p.id, "CustomMetaDataFieldValuesDataValue");
    if (JsonRead::read(map, QStringLiteral("value"), p.value, "CustomMetaDataFieldValuesDataValue"))
        markFieldSet(FieldValue);
    if (JsonRead::read(map, QStringLiteral("thumbnail"), p.thumbnail, "CustomMetaDataFieldValuesDataValue"))
        markFieldSet(FieldThumbnail);
    return true;
}

class CustomMetaDataFieldValuesData::CustomMetaDataFieldValuesDataPrivate : public QSharedData
{
public:
    int id = -1;
    QString name;
    QList<CustomMetaDataFieldValuesDataValue> values;
};

CustomMetaDataFieldValuesData::CustomMetaDataFieldValuesData()
    : d(new CustomMetaDataFieldValuesDataPrivate)
{}
CustomMetaDataFieldValuesData::CustomMetaDataFieldValuesData(const CustomMetaDataFieldValuesData& other) = default;
CustomMetaDataFieldValuesData& CustomMetaDataFieldValuesData::operator=(const CustomMetaDataFieldValuesData& other)
    = default;
CustomMetaDataFieldValuesData::~CustomMetaDataFieldValuesData() = default;

int CustomMetaDataFieldValuesData::id() const
{
    return d->id;
}
void CustomMetaDataFieldValuesData::setID(int value)
{
    Records::assignField(d, &CustomMetaDataFieldValuesDataPrivate::id, value);
}
QString CustomMetaDataFieldValuesData::name() const
{
    return d->name;
}
void CustomMetaDataFieldValuesData::setName(const QString& value)
{
    if (Records::assignField(d, &CustomMetaDataFieldValuesDataPrivate::name, value))
        markFieldSet(FieldName);
}
QList<CustomMetaDataFieldValuesDataValue> CustomMetaDataFieldValuesData::values() const
{
    return d->values;
}
// The comparison uses the entries' operator==, so order counts: the same entries in another order
// make a different list.
void CustomMetaDataFieldValuesData::setValues(const QList<CustomMetaDataFieldValuesDataValue>& value)
{
    if (Records::assignField(d, &CustomMetaDataFieldValuesDataPrivate::values, value))
        markFieldSet(FieldValues);
}

QStringList CustomMetaDataFieldValuesData::texts() const
{
    QStringList texts;
    texts.reserve(d->values.size());
    for (const auto& value : d->values)
        texts.append(value.value());
    return texts;
}

// Entries carry marks of their own. The loop has to take them by reference, since clearing a copy
// would leave the stored entry marked. The list's own marks are not touched here.
void CustomMetaDataFieldValuesData::clearChildMarks()
{
    for (auto& value : d->values)
        value.clearSetFields();
}

bool CustomMetaDataFieldValuesData::operator==(const CustomMetaDataFieldValuesData& other) const
{
    return d->id == other.d->id && d->name == other.d->name && d->values == other.d->values;
}

QVariant CustomMetaDataFieldValuesData::toJSON(int flags) const
{
    const CustomMetaDataFieldValuesDataPrivate& p = *d;
    QVariantMap map;
    if (!(flags & ChangesOnly) || p.id > 0)
        map.insert(QStringLiteral("allowed_values_id"), idToJSON(p.id));
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldValues)) {
        // The list is sent whole: the server replaces it.
        QVariantList values;
        values.reserve(p.values.size());
        // Flags 0 is passed even when the caller asked for ChangesOnly. With the caller's flags an
        // entry with id -1 would lose its value_id, and unmarked texts could be missing from a
        // list that replaces the old one.
        for (const auto& value : p.values)
            values.append(value.toJSON(0));
        map.insert(QStringLiteral("values"), values);
    }
    return map;
}

bool CustomMetaDataFieldValuesData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    // Nothing has been touched at this point, so a value rejected here leaves the record as it
    // was.
    if (!JsonRead::recordMap(value, map, "CustomMetaDataFieldValuesData"))
        return false;
    CustomMetaDataFieldValuesDataPrivate& p = *d;
    JsonRead::read(map, QStringLiteral("allowed_values_id"), p.id, "CustomMetaDataFieldValuesData");
    if (JsonRead::read(map, QStringLiteral("name"), p.name, "CustomMetaDataFieldValuesData"))
        markFieldSet(FieldName);
    QVariantList values;
    if (JsonRead::readList(map, QStringLiteral("values"), values, "CustomMetaDataFieldValuesData")) {
        // The old entries go only after the new list has been read, so a failed read keeps them.
        // An empty list is a valid result: it clears the entries and still marks the field.
        p.values.clear();
        for (const QVariant& element : qAsConst(values)) {
            CustomMetaDataFieldValuesDataValue entry;
            // An element that is rejected is skipped without failing the whole record: three
            // elements with one rejected give two entries, in their original order.
            if (entry.fromJSON(element))
                p.values.append(entry);
        }
        markFieldSet(FieldValues);
    }
    return true;
}

} // namespace Quarn
