/*
 * Builds INSERT text for a list of columns and readies the calling thread's connection for a
 * transaction.
 */
#include "database/rows/RowStatements.h"

#include "database/connection/Connection.h"

namespace Database::RowStatements {

QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList placeholders;
    placeholders.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        placeholders.append(QStringLiteral("?"));
    // Filled in by one arg() call, so a "%2" inside a name is not taken for a place marker.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

bool openForTransaction(const QString& connectionName)
{
    Database::Connection* connection = Database::Connection::keepAlive(connectionName);
    // An open connection returns at once; only a closed one goes through the retries.
    return connection->isOpen() || connection->openWithRetries();
}

} // namespace Database::RowStatements
