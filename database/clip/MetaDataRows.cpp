#include "database/clip/MetaDataRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/asset/AssetRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>

namespace Database::MetaDataRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

} // namespace Database::MetaDataRowsInternal

namespace SQL::MetaData {

using Quarn::ClipMetaData;

QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case ClipMetaData::FieldMetadataID:
        return QStringLiteral("clip_meta_id");
    case ClipMetaData::FieldClipName:
        return QStringLiteral("clipname");
    case ClipMetaData::FieldScene:
        return QStringLiteral("scene");
    case ClipMetaData::FieldTake:
        return QStringLiteral("take");
    case ClipMetaData::FieldCaptured:
        return QStringLiteral("captured");
    case ClipMetaData::FieldTimecodeIn:
        return QStringLiteral("timecode_in");
    case ClipMetaData::FieldTimecodeOut:
        return QStringLiteral("timecode_out");
    case FieldMetadataUuid:
        return QStringLiteral("clip_meta_data_uuid");
    default:
        qCWarning(Database::lcRows) << "Don't know field name for " << fieldID;
        return QString();
    }
}

QVariant toDBValue(const ClipMetaData& metadata, int fieldID)
{
    switch (fieldID) {
    case ClipMetaData::FieldClipName:
        return metadata.clipName();
    case ClipMetaData::FieldScene:
        return metadata.scene();
    case ClipMetaData::FieldTake:
        return metadata.take();
    case ClipMetaData::FieldCaptured:
        return dateTimeToDatabase(metadata.captured());
    case ClipMetaData::FieldTimecodeIn:
        return metadata.timecodeIn().toString(Media::Timecode::FormatWithRate);
    case ClipMetaData::FieldTimecodeOut:
        return metadata.timecodeOut().toString(Media::Timecode::FormatWithRate);
    case FieldMetadataUuid:
        return uuidToString(metadata.uuid());
    default:
        qCWarning(Database::lcRows) << "Can't convert to database value " << fieldID;
        return QVariant();
    }
}

bool createMetaData(ClipMetaData& metadata)
{
    if (metadata.uuid().isNull())
        metadata.setUuid(newUuid());
    QStringList columns;
    QList<QVariant> values;
    const int insertFields[] = {ClipMetaData::FieldClipName,
                                ClipMetaData::FieldCaptured,
                                ClipMetaData::FieldScene,
                                ClipMetaData::FieldTake,
                                ClipMetaData::FieldTimecodeIn,
                                ClipMetaData::FieldTimecodeOut,
                                FieldMetadataUuid};
    for (int field : insertFields) {
        columns.append(databaseFieldName(field));
        values.append(toDBValue(metadata, field));
    }
    int id = -1;
    if (!executeInsertQuery(
            Database::RowStatements::insertStatement(QStringLiteral("corvanel.clip_meta_data"), columns),
            Database::MetaDataRowsInternal::connectionName, values, &id)) {
        qCWarning(Database::lcRows) << "failed to exec meta data insert query";
        return false;
    }
    metadata.setMetadataID(id);
    return true;
}

void linkToFile(int clipID, int metadataID)
{
    if (!isPositiveID(clipID) || !isPositiveID(metadataID)) {
        qCWarning(Database::lcRows) << "MetaData::linkToFile - can't link" << clipID << "to" << metadataID;
        return;
    }
    if (executeUpdateQuery(QStringLiteral("UPDATE corvanel.clips SET clip_meta_id = ? WHERE clip_id = ?"),
                           Database::MetaDataRowsInternal::connectionName, {metadataID, clipID})
        == Database::UpdateResult::Failed)
        qCWarning(Database::lcRows) << "failed to exec meta data link query";
}

bool removeMetaData(int metadataID)
{
    return removeMetaDataChecked(metadataID) == Database::RowStatements::Removal::Removed;
}

Database::RowStatements::Removal removeMetaDataChecked(int metadataID)
{
    using Database::RowStatements::Removal;
    if (!isPositiveID(metadataID))
        return Removal::Kept;
    const int count = executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_meta_id = '%1'").arg(metadataID),
        Database::MetaDataRowsInternal::connectionName);
    if (count != 0) {
        qCWarning(Database::lcRows) << "There are still" << count
                                    << "links to this meta data.  Won't remove it. MetaDataID:" << metadataID;
        return count < 0 ? Removal::Failed : Removal::Kept;
    }
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.clip_meta_data WHERE( clip_meta_id='%1')").arg(metadataID),
                      Database::MetaDataRowsInternal::connectionName)) {
        qCWarning(Database::lcRows) << "Failed to remove clip meta data from corvanel database";
        return Removal::Failed;
    }
    bumpAssetRevisions(metadataID);
    return Removal::Removed;
}

void bumpAssetRevisions(int metadataID)
{
    const QList<int> assets = executeIntListSelectQuery(
        QStringLiteral("SELECT DISTINCT asset_id FROM corvanel.clips WHERE clip_meta_id = %1").arg(metadataID),
        Database::MetaDataRowsInternal::connectionName);
    for (int assetID : assets)
        SQL::Asset::updateRevision(assetID);
}

} // namespace SQL::MetaData
