#pragma once

#include "records/base/SystemData.h"
#include "records/custom/CustomMetaDataFieldValuesData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// The definition of one custom-metadata field: its value type, the kind of record it extends,
// where a template's panel shows it and which values it allows.
class CustomMetaDataFieldData : public SystemData
{
public:
    // The record kinds a field extends; JSON "assets", "logs", "markers".
    enum Extends { ExtendsAssets = 0, ExtendsLogs = 1, ExtendsMarkers = 2 };
    enum Field {
        FieldID = 0,
        FieldUuid = 1,
        FieldName = 2,
        FieldType = 3,
        FieldExtends = 4,
        FieldDbKey = 5,
        FieldAttributes = 6,
        FieldMultiSelect = 7,
        FieldRequired = 8,
        FieldGroupID = 9,
        FieldUiGroupRow = 10,
        FieldUiGroupColumn = 11,
        FieldAllowedValues = 12,
        FieldShowLabel = 13
    };

    CustomMetaDataFieldData();
    CustomMetaDataFieldData(const CustomMetaDataFieldData& other);
    CustomMetaDataFieldData& operator=(const CustomMetaDataFieldData& other);
    ~CustomMetaDataFieldData() override;

    QVariant toJSON(int flags = 0) const override;
    // Always true for a map.
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    static QString extendsText(int extends);
    // -1 for a text that names no record kind.
    static int extendsFromText(const QString& text);

    // Id, uuid and database key come from the server and are stored without marking.
    int id() const;
    void setID(int id);
    bool isValid() const { return id() > 0; }
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    // The name of the field's column in its value table, and the key of its values in records.
    QString dbKey() const;
    void setDbKey(const QString& key);
    QString name() const;
    void setName(const QString& name);
    // A Qt variant type id (10 for text); written to JSON as the type's name.
    int type() const;
    void setType(int type);
    int extends() const;
    void setExtends(int extends);
    // Editable, read-only or write-once, as the server numbers them.
    int attributes() const;
    void setAttributes(int attributes);
    bool isMultiSelect() const;
    void setMultiSelect(bool multiSelect);
    bool isRequired() const;
    void setRequired(bool required);
    // The UI group of a template's panel; 0 or less for none.
    int groupId() const;
    void setGroupId(int id);
    int uiGroupRow() const;
    void setUiGroupRow(int row);
    int uiGroupColumn() const;
    void setUiGroupColumn(int column);
    bool showLabel() const;
    void setShowLabel(bool show);
    CustomMetaDataFieldValuesData allowedValues() const;
    // Marks the field when the record differs.
    void setAllowedValues(const CustomMetaDataFieldValuesData& values);

    // Whether a value counts as filled in for the field's type.
    bool hasValue(const QVariant& value) const;
    // The order inside a UI group: row, then column, then name (locale-aware).
    static bool lessByUiPosition(const CustomMetaDataFieldData& a, const CustomMetaDataFieldData& b);

    bool operator==(const CustomMetaDataFieldData& other) const;
    bool operator!=(const CustomMetaDataFieldData& other) const { return !(*this == other); }

private:
    class CustomMetaDataFieldDataPrivate;
    QSharedDataPointer<CustomMetaDataFieldDataPrivate> d;
};

// Prepares a value for a field of the Qt variant type: lists for text fields become their one
// element or their JSON text, other values go through Qt's conversion. The value changes only when
// the result is true.
bool convertCustomValue(QVariant& value, int type);

} // namespace Quarn

namespace CustomField {

// A custom value as plain text: lists joined by ", ", maps as JSON text, dates and times in ISO
// 8601, colours by name, booleans as "true" and "false", an invalid value as the empty text.
QString toSimpleString(const Quarn::CustomMetaDataFieldData& field, const QVariant& value);

} // namespace CustomField

Q_DECLARE_METATYPE(Quarn::CustomMetaDataFieldData)
