#include "database/query/Queries.h"

#include "database/connection/Connection.h"
#include "database/query/DatabaseUtil.h"

#include <QtCore/QDebug>
#include <QtSql/QSqlError>

namespace DatabaseQueries {

QSqlQuery run(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    DatabaseUtil::checkQuery(statement, values);
    return Database::Connection::keepAlive(connectionName)->execute(statement, values);
}

bool succeeded(const QSqlQuery& query)
{
    return !query.lastError().isValid();
}

// Warns when a query meant to give one row gave more.
void warnMultipleRows(const QSqlQuery& query, const QString& statement, const QList<QVariant>& values)
{
    if (query.size() <= 1)
        return;
    if (values.isEmpty()) {
        qWarning() << "Multiple results for what should have been a single result query:" << statement;
    } else {
        qWarning() << "Multiple results for what should have been a single result query:" << statement
                   << DatabaseUtil::loggableValues(statement, values);
    }
}

} // namespace DatabaseQueries

QSqlQuery executeSelectQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values,
                             bool* ok)
{
    QSqlQuery query = DatabaseQueries::run(statement, connectionName, values);
    if (ok)
        *ok = DatabaseQueries::succeeded(query);
    return query;
}

bool executeQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    return DatabaseQueries::succeeded(DatabaseQueries::run(statement, connectionName, values));
}

bool executeInsertQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values,
                        int* insertId)
{
    const QSqlQuery query = DatabaseQueries::run(statement, connectionName, values);
    if (!DatabaseQueries::succeeded(query))
        return false;
    if (insertId)
        *insertId = query.lastInsertId().toInt();
    return true;
}

int executeUpdateQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    const QSqlQuery query = DatabaseQueries::run(statement, connectionName, values);
    if (!DatabaseQueries::succeeded(query))
        return 0;
    return query.numRowsAffected() > 0 ? 1 : 2;
}

int executeSingleIntResultQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, connectionName, values, &ok);
    if (!ok)
        return -1;
    DatabaseQueries::warnMultipleRows(query, statement, values);
    if (!query.next() || query.isNull(0))
        return -1;
    return query.value(0).toInt();
}

QString executeSingleStringResultQuery(const QString& statement, const QString& connectionName,
                                       const QList<QVariant>& values)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, connectionName, values, &ok);
    if (!ok)
        return QString();
    DatabaseQueries::warnMultipleRows(query, statement, values);
    if (!query.next())
        return QString();
    const QVariant value = query.value(0);
    return value.userType() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

QList<int> executeIntListSelectQuery(const QString& statement, const QString& connectionName,
                                     const QList<QVariant>& values)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, connectionName, values, &ok);
    QList<int> result;
    if (!ok)
        return result;
    while (query.next())
        result.append(query.isNull(0) ? -1 : query.value(0).toInt());
    return result;
}

QList<QList<QVariant>> executeMultiRowSelectQuery(const QString& statement, const QString& connectionName,
                                                  int columnCount, const QList<QVariant>& values)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, connectionName, values, &ok);
    QList<QList<QVariant>> rows;
    if (!ok)
        return rows;
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(columnCount);
        for (int column = 0; column < columnCount; ++column)
            row.append(query.value(column));
        rows.append(row);
    }
    return rows;
}

QList<QVariant> executeMultiColumnSelectQuery(const QString& statement, const QString& connectionName, int columnCount,
                                              const QList<QVariant>& values)
{
    const QList<QList<QVariant>> rows = executeMultiRowSelectQuery(statement, connectionName, columnCount, values);
    if (rows.size() > 1)
        qWarning() << "executeMultiColumnSelectQuery: returned more than 1 row of results" << statement;
    return rows.isEmpty() ? QList<QVariant>() : rows.first();
}
