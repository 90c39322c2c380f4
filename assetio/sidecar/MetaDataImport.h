#pragma once

#include "assetio/sidecar/ImportedMetaData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/mapping/MetadataMapping.h"
#include "services/scan/ScanAssetMetaData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>

namespace AssetIO {

// Decides which target an imported entry belongs to.
using MatchFunction = bool (*)(const ImportedMetaData& target, const ImportedMetaData& entry);

class MetaDataImportBase;

// The largest sidecar read into memory.
constexpr qint64 maximumSidecarBytes = 250000000;

// The virtual operations every importer provides.
class MetaDataImportPrivate
{
public:
    virtual ~MetaDataImportPrivate();
    // Parses a sidecar into entries; throws a translated QString on failure.
    virtual QList<ImportedMetaData> importData(const QByteArray& data) = 0;
    // Reads the targets from values a media reader supplies instead of file bytes.
    virtual QList<ImportedMetaData> importValues(const QVariantMap& values) = 0;
    virtual QByteArray exportData(const QList<ImportedMetaData>& entries) = 0;
    virtual void checkImported(ImportedMetaData& merged) = 0;
    virtual void updateAllowedValues(ImportedMetaData& merged) = 0;
    virtual Quarn::MetadataMapping* metadataMapping() = 0;
};

// Picks an importer for a file: the caller's mappings first, then the fixed formats.
template <class Importer> class MetaDataFactory
{
public:
    static QSharedPointer<Importer> create(const QString& fileName, const QByteArray& data,
                                           const QList<Quarn::MetadataMapping>& mappings);
    // By the lower-case suffix and the elements of the document alone.
    static QSharedPointer<Importer> create(const QString& suffix, const QByteArray& data);
};

// The base of every importer: runs the parse, remaps custom values to the template's fields, merges
// the entries into the targets and checks their frame rates.
class MetaDataImportBase : public MetaDataImportPrivate, public MetaDataFactory<MetaDataImportBase>
{
public:
    MetaDataImportBase();
    ~MetaDataImportBase() override;

    QList<ImportedMetaData> importValues(const QVariantMap& values) override;
    void checkImported(ImportedMetaData& merged) override;
    void updateAllowedValues(ImportedMetaData& merged) override;
    Quarn::MetadataMapping* metadataMapping() override;

    // The merge: parse, remap, then each entry replaces its matching target or is appended.
    void importInto(const QByteArray& data, const QList<ImportedMetaData>& targets,
                    const QList<Quarn::CustomMetaDataFieldData>& fields, MatchFunction match);
    QList<Quarn::CustomMetaDataFieldData> fieldsExtending(int kind) const;

    void checkFrameRates(ImportedMetaData& merged);

    void remapAssetCustomFields(ImportedMetaData& entry);
    void remapLogEntryCustomFields(ImportedMetaData& entry);
    void remapMarkerCustomFields(ImportedMetaData& entry);
    // Custom values from database keys to field names, for mappings that name custom fields.
    void customKeysToNames(ImportedMetaData& entry);

    const QList<ImportedMetaData>& targets() const;
    void setTargets(const QList<ImportedMetaData>& targets);
    const QList<Quarn::CustomMetaDataFieldData>& fields() const;
    void setFields(const QList<Quarn::CustomMetaDataFieldData>& fields);

protected:
    // The fields, for an importer that adds allowed values to them.
    QList<Quarn::CustomMetaDataFieldData>& editableFields();

private:
    class MetaDataImportBasePrivate;
    std::unique_ptr<MetaDataImportBasePrivate> d;
};

template <>
QSharedPointer<MetaDataImportBase>
MetaDataFactory<MetaDataImportBase>::create(const QString& fileName, const QByteArray& data,
                                            const QList<Quarn::MetadataMapping>& mappings);
template <>
QSharedPointer<MetaDataImportBase> MetaDataFactory<MetaDataImportBase>::create(const QString& suffix,
                                                                               const QByteArray& data);

// The importer of a metadata mapping, not tested against any file.
QSharedPointer<MetaDataImportBase> createMappingImporter(const Quarn::MetadataMapping& mapping);

// Reads a sidecar whole; throws a translated QString for a missing, irregular, oversized, document
// or spreadsheet, unreadable or empty file.
QByteArray loadSidecarFile(const QString& fileName);
QByteArray loadSidecarFile(const QString& fileName, qint64 maximumBytes);

// Runs the importer over the bytes; targets and fields are replaced by the results. Throws.
void runMetaDataImport(QSharedPointer<MetaDataImportBase> importer, const QByteArray& data,
                       QList<ImportedMetaData>& targets, QList<Quarn::CustomMetaDataFieldData>& fields,
                       MatchFunction match);

// Imports one file for several assets; mappings comes back holding the mapping used, if any. The
// error text, empty on success.
QString importMetaData(const QString& fileName, QList<ImportedMetaData>& targets,
                       QList<Quarn::CustomMetaDataFieldData>& fields, QList<Quarn::MetadataMapping>& mappings,
                       MatchFunction match);
// Imports one file for one asset through a mapping; the asset is left unchanged on failure.
QString importMetaDataWithMapping(const QString& fileName, ImportedMetaData* asset,
                                  QList<Quarn::CustomMetaDataFieldData>& fields, const Quarn::MetadataMapping& mapping);

// Values under names moved to the database keys of the definitions of those names; unmapped names
// are listed, keys that already look like database keys dropped.
QVariantMap remapCustomFields(const QVariantMap& values, const QList<Quarn::CustomMetaDataFieldData>& definitions,
                              QStringList& unmapped);
ScanAssetMetaData toScanAssetMetaData(const ImportedMetaData& entry);
QList<ClipBundle> toClipBundles(const QList<ImportedMetaData>& entries);

} // namespace AssetIO
