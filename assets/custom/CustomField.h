#pragma once

#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace Quarn {

// One custom-metadata field definition of the metadata service, held as a copy, with the reads of
// stored custom values. The service and database operations block the calling thread and use its
// database connection and the process-wide metadata client.
class CustomField
{
public:
    // A default definition: id -1, not valid.
    CustomField();
    explicit CustomField(const CustomMetaDataFieldData& data);
    virtual ~CustomField();
    CustomField(const CustomField& other);
    CustomField& operator=(const CustomField& other);

    bool isValid() const { return m_data.isValid(); }
    int id() const { return m_data.id(); }
    int type() const { return m_data.type(); }
    QString name() const { return m_data.name(); }
    QString dbKey() const { return m_data.dbKey(); }
    // The held record, its marks included.
    const CustomMetaDataFieldData& data() const { return m_data; }
    // 0 for a field that is not valid.
    int attributes() const;
    // False for a field that is not valid.
    bool isMultiSelect() const;
    bool isRequired() const;
    CustomMetaDataFieldValuesData allowedValues() const;
    // Replaces the allowed values by these texts, in order. When that changes the record, the change
    // goes to the service and the field is read back from it; a rejected update keeps the new values
    // in the held record, still marked. Always true.
    bool setAllowedValues(const QStringList& texts);

    // Every custom field definition of the metadata service; empty when it cannot be read.
    static QList<CustomMetaDataFieldData> allFields();
    // The stored values of the given fields for an asset or a log entry, keyed by each field's
    // column key and converted by its type; a value without a row or a field of another kind is an
    // invalid QVariant.
    static QVariantMap assetValues(int assetId, const QList<CustomMetaDataFieldData>& fields);
    static QVariantMap logEntryValues(int logEntryId, const QList<CustomMetaDataFieldData>& fields);

private:
    CustomMetaDataFieldData m_data;
};

} // namespace Quarn
