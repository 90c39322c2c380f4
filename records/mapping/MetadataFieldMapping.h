#pragma once

#include "records/assetio/ImportExportFormat.h"
#include "records/mapping/FieldInfoData.h"
#include "records/search/SearchFields.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Quarn {

// Filled while the field mappings of one list are validated in order.
struct FieldMappingValidationContext
{
    AssetIO::ImportExportFormat format = AssetIO::ImportExportInvalid;
    // User names of the custom metadata fields that exist.
    QStringList customFieldNames;
    // Target fields claimed by earlier field mappings: identifier names of standard fields, user
    // names of custom fields.
    QSet<QString> usedFields;
};

// How one value of a metadata source (an XML path, a segment of a file path, a token of a file
// name) reaches one field of an asset: a standard field or a custom field named by its user name.
class MetadataFieldMapping : public FieldInfoData
{
public:
    // Mark ids, and with the names table the JSON keys.
    enum Field {
        FieldId = 0,
        FieldUuid = 1,
        FieldMatchCriteria = 2,
        FieldFixedField = 3,
        FieldCustomField = 4,
        FieldAllowedValuesRule = 5,
        FieldValueFormat = 6,
        FieldParentMappingId = 7,
        FieldDisplayIndex = 8,
        FieldSampleValue = 9,
        FieldOverwriteBehaviour = 10,
        FieldType = 11,
        FieldInfo = 12,
        FieldCount = 12
    };

    // What storing does when the target already holds a value; the numbers travel in JSON.
    enum class OverwriteBehaviour { Append = 0, Overwrite = 1, Ignore = 2 };

    MetadataFieldMapping();
    MetadataFieldMapping(const MetadataFieldMapping& other);
    MetadataFieldMapping& operator=(const MetadataFieldMapping& other);
    ~MetadataFieldMapping() override;

    QVariant toJSON(int flags = 0) const override;
    // Any value reads; keys that are absent keep their fields. Always true.
    bool fromJSON(const QVariant& value) override;

    // Equal complete JSON forms.
    bool operator==(const MetadataFieldMapping& other) const;
    bool operator!=(const MetadataFieldMapping& other) const { return !(*this == other); }

    // The JSON key of a field id; empty for none.
    static QString keyOfField(int field);
    // -1 for a key of no field.
    static int fieldOfKey(const QString& key);

    int id() const;
    // Stored without a mark: a copied field mapping drops its identity this way.
    void setId(int id);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    int parentMappingId() const;
    void setParentMappingId(int id);
    QString matchCriteria() const;
    void setMatchCriteria(const QString& criteria);
    Search::Field fixedField() const;
    // A standard field takes the place of the custom field and gives the value type.
    void setFixedField(Search::Field field);
    QString customField() const;
    // A custom field takes the place of the standard field; the value type is then unknown (0).
    void setCustomField(const QString& name);
    // 0 lets an import add the texts it meets to a custom field's allowed values.
    int allowedValuesRule() const;
    void setAllowedValuesRule(int rule);
    QString valueFormat() const;
    void setValueFormat(const QString& format);
    int displayIndex() const;
    void setDisplayIndex(int index);
    OverwriteBehaviour overwriteBehaviour() const;
    void setOverwriteBehaviour(OverwriteBehaviour behaviour);
    // A QMetaType id; 0 for none.
    int valueType() const;

    // Empty while the sample held several values.
    QString sampleValue() const;
    bool hasSeveralSamples() const;
    QStringList sampleValues() const;
    // With convert and a value type, a text that does not convert to the type is not taken.
    void setSampleValue(const QString& value, bool convert);
    // Lists become several samples; other values their text in the value format.
    void setSampleValue(const QVariant& value, bool convert);
    // Without a mark.
    void clearSampleValue();
    // The sample as a value of the value type; a string list for several samples.
    QVariant sampleVariant() const;
    // The type the sample text looks like.
    int sampleType() const;

    bool isMapped() const;
    bool isStored() const;

    // Replaces the info messages by the findings about this field mapping, and claims its target in
    // the context.
    void validate(FieldMappingValidationContext& context);

private:
    void validateOverwriteBehaviour();

    class MetadataFieldMappingPrivate;
    QSharedDataPointer<MetadataFieldMappingPrivate> d;
};

// Text to a value of the type (a QMetaType id; 0 keeps the text); an invalid value on failure, and
// for date and time types with an empty format. Formats are Qt date-time formats with "YY", "UU",
// "Z" and "+-" (see stringToDateTime).
QVariant stringToVariant(const QString& text, int type, const QString& format);
QString variantToString(const QVariant& value, const QString& format);
// The date-time of the text in UTC; invalid on failure. "Z" in the format reads the text as UTC;
// "+-" is followed by the format of a time-zone offset at the end of the text; otherwise the text
// is local time.
QDateTime stringToDateTime(const QString& text, const QString& format);
QString dateTimeToString(const QDateTime& dateTime, const QString& format);

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::MetadataFieldMapping)
