/*
 * Counts the log entries and markers of a capture chain and hands them to another chain by
 * rewriting their chain_id. The two move functions supply just a statement and a warning text;
 * moveRows checks the ids and runs the update, so no rows are copied or deleted.
 */
#include "database/log/LogMoveRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QDebug>

namespace Database::LogMoveRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// The statement must hold %1 for the new chain and %2 for the old one, the reverse of the
// parameter order. Moving 7 into 3 gives SET chain_id='3' WHERE chain_id = '7'; with the markers
// swapped, the rows of chain 3 would move instead.
bool moveRows(const QString& statement, int fromChainID, int intoChainID, const char* warning)
{
    if (!isPositiveID(fromChainID) || !isPositiveID(intoChainID))
        return false;
    if (fromChainID == intoChainID)
        return true;
    if (executeUpdateQuery(statement.arg(intoChainID).arg(fromChainID), connectionName)
        == Database::UpdateResult::Failed) {
        qCWarning(Database::lcRows) << warning << fromChainID << "into" << intoChainID;
        return false;
    }
    return true;
}

} // namespace Database::LogMoveRowsInternal

namespace SQL::Logging {

int logEntryCount(int chainID, int sourceMask)
{
    QString statement = QStringLiteral("SELECT COUNT(*) FROM corvanel.logging WHERE chain_id = '%1'").arg(chainID);
    if (sourceMask != 0)
        statement += sourceFilter(sourceMask);
    return executeSingleIntResultQuery(statement, Database::LogMoveRowsInternal::connectionName);
}

QString sourceFilter(int sourceMask)
{
    // The texts are the program's own source names, never outside input.
    const QStringList texts = Quarn::LogEntryData::sourceTexts(sourceMask);
    if (texts.isEmpty())
        return QString();
    QStringList conditions;
    for (const QString& text : texts)
        conditions.append(QStringLiteral("source = '%1'").arg(text));
    // The brackets keep the OR list together: AND binds tighter in SQL, so without them entries of
    // other chains would be counted too. Because of the leading AND, the text has to follow an
    // existing WHERE condition.
    return QStringLiteral(" AND ( ") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" )");
}

bool moveLogEntriesBetweenCaptures(int fromChainID, int intoChainID)
{
    return Database::LogMoveRowsInternal::moveRows(
        QStringLiteral("UPDATE corvanel.logging SET chain_id='%1' WHERE chain_id = '%2'"), fromChainID, intoChainID,
        "SQL::Logging::moveLogEntriesBetweenCaptures: failed to move log entries from");
}

} // namespace SQL::Logging

namespace SQL::Markers {

int markerCount(int chainID)
{
    return executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM corvanel.markers WHERE chain_id = '%1'").arg(chainID),
        Database::LogMoveRowsInternal::connectionName);
}

bool moveMarkersBetweenCaptures(int fromChainID, int intoChainID)
{
    return Database::LogMoveRowsInternal::moveRows(
        QStringLiteral("UPDATE corvanel.markers SET chain_id='%1' WHERE chain_id = '%2'"), fromChainID, intoChainID,
        "SQL::Markers::moveMarkersBetweenCaptures: failed to move markers from");
}

} // namespace SQL::Markers
