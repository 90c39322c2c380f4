#pragma once

#include "assetio/sidecar/ImportedMetaData.h"
#include "records/mapping/MetadataFieldMapping.h"
#include "records/mapping/MetadataMapping.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariantMap>

class QIODevice;

namespace AssetIO {

// Applies one metadata mapping to one source (a sidecar, a path or name, or a map of values a
// container supplies) and gives the asset's metadata. Reads never throw: failures are messages.
class MetadataReader
{
public:
    explicit MetadataReader(const Quarn::MetadataMapping& mapping);
    virtual ~MetadataReader();

    // The reader of the mapping's base format; null when there is none.
    static QSharedPointer<MetadataReader> create(const Quarn::MetadataMapping& mapping);

    virtual ImportedMetaData scanValues(const QVariantMap& values, bool strict) = 0;
    // Expects a device open for reading.
    virtual ImportedMetaData scan(QIODevice* device, bool strict) = 0;
    virtual bool matchesContent(QIODevice* device) = 0;

    const Quarn::MetadataMapping& mapping() const { return m_mapping; }
    const QList<Quarn::MetadataFieldMapping>& matched() const { return m_matched; }
    const ImportedMetaData& target() const { return m_target; }
    void setTarget(const ImportedMetaData& target) { m_target = target; }

protected:
    Quarn::MetadataMapping m_mapping;
    // The field mappings that stored a value in the last successful read, with it as sample.
    QList<Quarn::MetadataFieldMapping> m_matched;
    ImportedMetaData m_target;
};

// The reader, or null with a warning naming the mapping.
QSharedPointer<MetadataReader> createMetadataReader(const Quarn::MetadataMapping& mapping);
bool mappingMatchesContent(const Quarn::MetadataMapping& mapping, QIODevice* device);
ImportedMetaData readMetadataFromDevice(QSharedPointer<MetadataReader> reader, QIODevice* device,
                                        const ImportedMetaData& target, bool strict,
                                        QList<Quarn::MetadataFieldMapping>* matchedOut = nullptr);
ImportedMetaData readMetadataFromValues(QSharedPointer<MetadataReader> reader, const QVariantMap& values,
                                        const ImportedMetaData& target, bool strict,
                                        QList<Quarn::MetadataFieldMapping>* matchedOut = nullptr);

// "Incorrect sample value (%1) for %2 - expected value of type %3" for a refused store.
QString incorrectSampleMessage(const QString& value, const Quarn::MetadataFieldMapping& mapping);

// Cuts values out of a file path with wildcard patterns: "*" part of one segment, "?" the one
// segment that is the value, "~" any text across segments; anything else matches itself.
class MetadataFilePathReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;
    ImportedMetaData scanValues(const QVariantMap& values, bool strict) override;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    bool matchesContent(QIODevice* device) override;
    // The expression of one pattern; exposed for its tests.
    static QString patternToExpression(const QString& pattern);
};

// Splits a file's base name into parts that pair with the field mappings by position.
class MetadataFileNameReader : public MetadataFilePathReader
{
public:
    using MetadataFilePathReader::MetadataFilePathReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
};

// Values keyed by the field mappings' criteria, as a container or camera card supplies them.
class MetadataMapReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;
    ImportedMetaData scanValues(const QVariantMap& values, bool strict) override;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    bool matchesContent(QIODevice* device) override;
};

// A transcript as log entries on the target clip's time line.
class MetadataTranscriptReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;
    ImportedMetaData scanValues(const QVariantMap& values, bool strict) override;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    bool matchesContent(QIODevice* device) override;
};

// AAF sidecars cannot be read by this build: every read says so.
class MetadataAAFReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;
    ImportedMetaData scanValues(const QVariantMap& values, bool strict) override;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    bool matchesContent(QIODevice* device) override;
};

// The message of sidecars this build cannot read.
QString aafUnavailableMessage();

} // namespace AssetIO
