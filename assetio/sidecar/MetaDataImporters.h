#pragma once

#include "assetio/sidecar/MetaDataImport.h"
#include "records/mapping/MetadataMapping.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace AssetIO {

// The fixed-format importers. A file of the format that does not parse fails the import with the
// parser's message, line and column.

template <class Base> class MetaDataQuarnXML : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>& entries) override;
};

template <class Base> class MetaDataFCPXML : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
};

template <class Base> class MetaDataCatDVXML : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
};

// One entry of log entries at the rate of the last target with video.
template <class Base> class MetaDataSportsCodeXML : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
};

// AAF sidecars cannot be read by this build: the import fails saying so.
template <class Base> class MetaDataAAF : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
};

template <class Base> class MetaDataEVSXML : public Base
{
public:
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
};

// Reads every target through the mapping's metadata reader.
template <class Base> class MetaDataMapping : public Base
{
public:
    explicit MetaDataMapping(const Quarn::MetadataMapping& mapping)
        : m_mapping(mapping)
    {}
    QList<ImportedMetaData> importData(const QByteArray& data) override;
    QList<ImportedMetaData> importValues(const QVariantMap& values) override;
    QByteArray exportData(const QList<ImportedMetaData>&) override { return QByteArray(); }
    void updateAllowedValues(ImportedMetaData& merged) override;
    Quarn::MetadataMapping* metadataMapping() override { return &m_mapping; }

private:
    Quarn::MetadataMapping m_mapping;
};

// Whether the document holds an element of that name before its end or its first fault.
bool hasXmlElement(const QByteArray& data, const QString& name);
bool isAllowedValue(const QString& text, const Quarn::CustomMetaDataFieldData& field);
// Adds the text when a field mapping of that custom field allows new values (rule 0).
bool addAllowedValue(const QString& text, const QList<Quarn::MetadataFieldMapping>& fieldMappings,
                     Quarn::CustomMetaDataFieldData& field);

} // namespace AssetIO
