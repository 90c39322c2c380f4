/*
 * Answers from a held field record and sends changes of its allowed values to the metadata
 * service, while the static methods fetch definitions and stored values. An edit is made in the
 * held record first, sent only if it left marks there, and replaced by the service's version once
 * that can be read back.
 */
#include "assets/custom/CustomField.h"

#include "assets/AssetsLogging.h"
#include "database/custom/CustomFieldRows.h"
#include "services/metadata/QuarnAPI.h"

namespace Quarn {

CustomField::CustomField() = default;

CustomField::CustomField(const CustomMetaDataFieldData& data)
    : m_data(data)
{}

CustomField::~CustomField() = default;
CustomField::CustomField(const CustomField& other) = default;
CustomField& CustomField::operator=(const CustomField& other) = default;

int CustomField::attributes() const
{
    return isValid() ? m_data.attributes() : 0;
}

bool CustomField::isMultiSelect() const
{
    return isValid() && m_data.isMultiSelect();
}

bool CustomField::isRequired() const
{
    return isValid() && m_data.isRequired();
}

CustomMetaDataFieldValuesData CustomField::allowedValues() const
{
    return m_data.allowedValues();
}

bool CustomField::setAllowedValues(const QStringList& texts)
{
    QList<CustomMetaDataFieldValuesDataValue> values;
    values.reserve(texts.size());
    for (const QString& text : texts) {
        CustomMetaDataFieldValuesDataValue value;
        value.setValue(text);
        values.append(value);
    }
    // Editing a copy of the current allowed-values record and replacing only its list keeps
    // whatever else that record holds.
    CustomMetaDataFieldValuesData allowed = m_data.allowedValues();
    allowed.setValues(values);
    m_data.setAllowedValues(allowed);
    // Both tests end the call early: an unmarked record causes no request, and a refused update
    // must not reach the read-back, which would overwrite the new texts with the ones the service
    // still has.
    if (!m_data.hasSetFields() || !QuarnAPI::client()->updateCustomMetaDataField(m_data, false))
        return true;
    const CustomMetaDataFieldData stored = QuarnAPI::client()->getCustomMetaDataField(m_data.id());
    // A failed read-back gives an empty record; the stored values are the held ones, so keep them.
    if (stored.isValid())
        m_data = stored;
    else
        qCWarning(Assets::lcCustom) << "CustomField::setAllowedValues: could not read back field" << m_data.id();
    return true;
}

QList<CustomMetaDataFieldData> CustomField::allFields()
{
    return QuarnAPI::client()->getAllCustomMetaDataFields();
}

QVariantMap CustomField::assetValues(int assetId, const QList<CustomMetaDataFieldData>& fields)
{
    return CustomMetaDataField::assetValues(assetId, fields, false);
}

QVariantMap CustomField::logEntryValues(int logEntryId, const QList<CustomMetaDataFieldData>& fields)
{
    return CustomMetaDataField::logEntryValues(logEntryId, fields);
}

} // namespace Quarn
