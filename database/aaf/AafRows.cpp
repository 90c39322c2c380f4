/*
 * Reads and clears single columns of corvanel.link_files_aaf, looked up by file id or by mob id.
 * Each lookup runs one statement on the connection named here and returns the query's result or a
 * value converted from it; no state is kept between calls.
 */
#include "database/aaf/AafRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>

namespace Database::AafRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

} // namespace Database::AafRowsInternal

namespace Aaf {

QString aafData(int fileID)
{
    return executeSingleStringResultQuery(
        QStringLiteral("SELECT aaf FROM corvanel.link_files_aaf WHERE( file_id='%1' )").arg(fileID),
        Database::AafRowsInternal::connectionName);
}

bool hasAafData(int fileID)
{
    // Fetches the whole text just to test it, so a NULL column and a missing row look alike here.
    return !aafData(fileID).isEmpty();
}

bool deleteAafDataResourceID(int fileID)
{
    if (!isPositiveID(fileID))
        return false;
    // Compares with Failed alone, so Unchanged counts as success just like Changed.
    if (executeUpdateQuery(QStringLiteral("UPDATE corvanel.link_files_aaf SET aaf=NULL WHERE file_id=?"),
                           Database::AafRowsInternal::connectionName, {fileID})
        == Database::UpdateResult::Failed) {
        qCWarning(Database::lcRows) << "Aaf::deleteAafDataResourceID: failed to clear aaf data";
        return false;
    }
    return true;
}

QList<int> fileIDsForSourceMobID(const QString& sourceMobID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT file_id FROM corvanel.link_files_aaf WHERE( source_mob_id=? )"),
        Database::AafRowsInternal::connectionName, {sourceMobID});
}

QUuid sourceMobIDForFileMobID(const QString& fileMobID)
{
    // If several rows share the file mob id, the server picks the one that answers, as the query
    // sets no order.
    const QString text = executeSingleStringResultQuery(
        QStringLiteral("SELECT source_mob_id FROM corvanel.link_files_aaf WHERE( file_mob_id=? ) LIMIT 1"),
        Database::AafRowsInternal::connectionName, {fileMobID});
    // QUuid's constructor gives a null uuid for text it can't parse, empty text included.
    return QUuid(text);
}

} // namespace Aaf

namespace Avid {

MobID getSourceMobID(int fileID)
{
    if (!isPositiveID(fileID))
        return MobID();
    const QString text = executeSingleStringResultQuery(
        QStringLiteral("SELECT source_mob_id FROM corvanel.link_files_aaf WHERE( file_id='%1' )").arg(fileID),
        Database::AafRowsInternal::connectionName);
    if (text.isEmpty()) {
        qCWarning(Database::lcRows) << "Avid::getSourceMobID: failed to query for source mob id data";
        return MobID();
    }
    qCDebug(Database::lcRows) << "Avid::getSourceMobID got source mob id" << text << "for" << fileID;
    MobID id;
    // A fresh MobID is returned when parsing fails, so nothing fromString may have left in id
    // reaches the caller.
    if (!id.fromString(text))
        return MobID();
    return id;
}

} // namespace Avid
