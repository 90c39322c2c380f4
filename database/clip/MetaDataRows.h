#pragma once

#include "database/rows/RowStatements.h"
#include "records/clip/ClipMetaData.h"

#include <QtCore/QVariant>

// The logged metadata of clips in corvanel.clip_meta_data; clips point at their row through
// corvanel.clips.clip_meta_id, and one row may serve several clips.
namespace SQL::MetaData {

// The field id of the metadata uuid, which the record keeps without a mark of its own.
constexpr int FieldMetadataUuid = 8;

QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::ClipMetaData& metadata, int fieldID);

// Inserts the row, giving the record a uuid when it has none; on success the record holds its id.
bool createMetaData(Quarn::ClipMetaData& metadata);
// Points the clip at the metadata row; failures are only logged.
void linkToFile(int clipID, int metadataID);
// Deletes the row once no clip refers to it, then bumps the revisions of the assets concerned.
bool removeMetaData(int metadataID);
// The same, telling a row kept because clips still use it from a failed statement.
Database::RowStatements::Removal removeMetaDataChecked(int metadataID);
void bumpAssetRevisions(int metadataID);

} // namespace SQL::MetaData
