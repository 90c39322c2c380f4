#pragma once

#include "assetio/sidecar/ImportedMetaData.h"
#include "assets/entry/AssetEntry.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/mapping/MetadataMapping.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>

#include <functional>

namespace AssetIO {

// One sidecar import for a list of assets: what was read per asset, a summary for the user, and the
// writing of one asset's values when the caller asks.
class MetaDataImport
{
public:
    virtual ~MetaDataImport();
    // Writes the asset's imported values to the live asset and drops them.
    virtual void apply(const AssetEntry& entry) = 0;
    // A copy of the asset's imported record; empty when there is none.
    virtual ImportedMetaData importedMetaData(const AssetEntry& entry) = 0;
    // The summary, or the import's error text.
    virtual QString summary() = 0;
};

// The template an import works with: its field definitions, and where definitions with new
// allowed values go after a successful import.
struct MetaDataImportTemplate
{
    QList<Quarn::CustomMetaDataFieldData> fields;
    std::function<void(const QList<Quarn::CustomMetaDataFieldData>&)> updateFields;
    // Runs the reading of the file (which touches no widget or live asset); runs it in place when unset.
    std::function<QString(const std::function<QString()>&)> runImport;
};

class MetaDataImportDefault : public MetaDataImport
{
public:
    // Runs the import with the current template of the custom-metadata registry; never null.
    static QSharedPointer<MetaDataImport> create(const QString& path, const Quarn::MetadataMapping& mapping,
                                                 const QList<AssetEntry>& assets);
    static QSharedPointer<MetaDataImport> create(const QString& path, const Quarn::MetadataMapping& mapping,
                                                 const QList<AssetEntry>& assets,
                                                 const MetaDataImportTemplate& importTemplate);
    ~MetaDataImportDefault() override;

    void apply(const AssetEntry& entry) override;
    ImportedMetaData importedMetaData(const AssetEntry& entry) override;
    QString summary() override;

    // The record an import starts from for an entry: the path of its file and copies of its records.
    static ImportedMetaData toImportedMetaData(const AssetEntry& entry);
    static QString displayName(const ImportedMetaData& record);

private:
    MetaDataImportDefault() = default;
    void run(const QString& path, const Quarn::MetadataMapping& mapping, const QList<AssetEntry>& assets,
             const MetaDataImportTemplate& importTemplate);
    QString report(ImportedMetaData& record) const;

    QList<ImportedMetaData> m_records;
    QString m_summary;
    // Database keys of the template's asset fields: the only custom keys apply writes.
    QSet<QString> m_templateKeys;
    QList<Quarn::CustomMetaDataFieldData> m_assetFields;
};

} // namespace AssetIO
