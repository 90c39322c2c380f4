#pragma once

#include "records/interchange/AvidMobID.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

// The AAF identities of files in corvanel.link_files_aaf: the file, source and master mob ids and the
// name of the file's stored AAF data resource. Mob-id texts are bound, never put into the statement.
namespace Aaf {

// Empty when there is no row, the column is NULL or the statement failed.
QString aafData(int fileID);
bool hasAafData(int fileID);
// Clears the AAF data name; a file without a row counts as cleared.
bool deleteAafDataResourceID(int fileID);
QList<int> fileIDsForSourceMobID(const QString& sourceMobID);
// Null when there is none or the stored text is no uuid.
QUuid sourceMobIDForFileMobID(const QString& fileMobID);

} // namespace Aaf

namespace Avid {

// A null mob id on any failure.
MobID getSourceMobID(int fileID);

} // namespace Avid
