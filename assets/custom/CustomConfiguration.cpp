/*
 * Reads a configuration record once, at construction, and afterwards answers field and filter
 * queries from that held copy without asking the service again. Both filter tests pass everything
 * when the record has no filter of their kind.
 */
#include "assets/custom/CustomConfiguration.h"

#include "services/metadata/QuarnAPI.h"

namespace Quarn {

CustomConfiguration::CustomConfiguration() = default;

CustomConfiguration::CustomConfiguration(int configurationId)
    : m_data(QuarnAPI::client()->getCustomMetaDataConfiguration(configurationId, true))
{
    // A reply that is not a configuration leaves an id-less record; it must not look half valid.
    if (m_data.id() <= 0)
        m_data = CustomMetaDataConfigurationData();
}

CustomConfiguration::~CustomConfiguration() = default;
CustomConfiguration::CustomConfiguration(const CustomConfiguration& other) = default;
CustomConfiguration& CustomConfiguration::operator=(const CustomConfiguration& other) = default;

QList<CustomMetaDataFieldData> CustomConfiguration::fields(int extends) const
{
    return m_data.fieldsExtending(extends);
}

QList<CustomMetaDataFieldData> CustomConfiguration::requiredFields(int extends) const
{
    QList<CustomMetaDataFieldData> result;
    for (const CustomMetaDataFieldData& field : m_data.fieldsExtending(extends))
        if (field.isRequired())
            result.append(field);
    return result;
}

bool CustomConfiguration::allowsOutputFormat(const Ingest::OutputFormat& format) const
{
    const CustomMetaDataFilters& filters = m_data.filters();
    // The flag tells a missing filter from an empty one: a codecs filter without entries skips the
    // loop and refuses every format.
    if (!filters.hasCodecs)
        return true;
    // Wrapper and name must match in the same entry: given the entries (1, A) and (2, B), a format
    // with wrapper 1 and name B is refused.
    for (const CodecFilterEntry& entry : filters.codecs)
        if (entry.wrapper == format.wrapper() && entry.name == format.name())
            return true;
    return false;
}

bool CustomConfiguration::allowsMediaSpace(const MediaSpaceData& space) const
{
    const CustomMetaDataFilters& filters = m_data.filters();
    return !filters.hasSpaces || filters.spaces.contains(space.uuid());
}

} // namespace Quarn
