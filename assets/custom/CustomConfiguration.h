#pragma once

#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/ingest/OutputFormat.h"
#include "records/mediaspace/MediaSpaceData.h"

namespace Quarn {

// One custom-metadata configuration (template) of the metadata service, with lookups of its fields
// and the tests of its codec and media-space filters.
class CustomConfiguration
{
public:
    // A default configuration: id -1, not valid, no fields.
    CustomConfiguration();
    // Reads the configuration, its fields sorted, from the metadata service, blocking the calling
    // thread; one that cannot be read is the default one, and the client's last error tells why.
    explicit CustomConfiguration(int configurationId);
    virtual ~CustomConfiguration();
    CustomConfiguration(const CustomConfiguration& other);
    CustomConfiguration& operator=(const CustomConfiguration& other);

    int id() const { return m_data.id(); }
    QString name() const { return m_data.name(); }
    bool isValid() const { return id() > 0; }
    const CustomMetaDataConfigurationData& data() const { return m_data; }
    CustomMetaDataConfigurationData& editableData() { return m_data; }

    QList<CustomMetaDataFieldData> allFields() const { return m_data.fields(); }
    const QList<CustomMetaDataUIGroupData>& groups() const { return m_data.groups(); }
    // The fields that extend the record kind (CustomMetaDataFieldData::Extends), in the record's order.
    QList<CustomMetaDataFieldData> fields(int extends) const;
    // The same, only the required ones.
    QList<CustomMetaDataFieldData> requiredFields(int extends) const;

    // True without a codecs filter; with one, when an entry has the format's wrapper and exactly its
    // codec name.
    bool allowsOutputFormat(const Ingest::OutputFormat& format) const;
    // True without a spaces filter; with one, when the space's uuid is among its keys.
    bool allowsMediaSpace(const MediaSpaceData& space) const;

private:
    CustomMetaDataConfigurationData m_data;
};

} // namespace Quarn
