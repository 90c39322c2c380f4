#pragma once

#include "records/file/FileData.h"
#include "records/session/Hash.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

// The media files the library knows, one row each in corvanel.files, identified by their content hash
// (a placeholder gets a hash of its own making).
namespace SQL::FileData {

QString databaseFieldName(int fieldID);
QVariant toDBValue(int fieldID, const Quarn::FileData& file);
// False for a field without a conversion (the asset id among them).
bool fromDBValue(QVariant value, int fieldID, Quarn::FileData& file);

// Inserts the file, or takes over the row (and its asset) of a file with the same hash; with
// createAsset a new asset is made for a file that has none. True when the record ends with a file id
// and an asset id and their link is ensured.
bool createFileData(Quarn::FileData& file, bool createAsset);
// The row with its asset; an empty record (file id -1) when there is none.
Quarn::FileData getFileData(int fileID, bool fillCustom);

int fileIDForHash(const Quarn::Hash& hash);
QList<int> fileIDsForAsset(int assetID);
int fileIDForAsset(int assetID);
// Deletes the asset row of the file's asset; the file row stays.
bool deleteFileAsset(Quarn::FileData file);

} // namespace SQL::FileData

namespace SQL::File {

bool linkToAsset(int fileID, int assetID);

} // namespace SQL::File

namespace SQL {

// Deletes the file row; an id of -1 gives false without a statement.
bool removeFromDatabase(int fileID);

} // namespace SQL
