/*
 * Runs statements on the calling thread's connection and turns their results into plain C++
 * values. Each public function passes its statement through run() or runReusing(), which log it
 * first and then execute it; succeeded() decides the outcome and keeps the text of a failure for
 * lastStatementError(). Only executeSelectQuery() hands the open query to its caller. The others
 * read what they need, call finish() and return a value, so the prepared statement is free for its
 * next run. The order is fixed: outcome first, then ids, counts or rows, then finish().
 */
#include "database/query/Queries.h"

#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"
#include "database/query/DatabaseUtil.h"

#include <QtCore/QDebug>
#include <QtSql/QSqlError>

namespace Database::QueriesInternal {

// Runs without reuse of the prepared statement, because the caller of executeSelectQuery() may
// still be reading rows when the same statement runs again.
QSqlQuery run(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    DatabaseUtil::checkQuery(statement, values);
    return Database::Connection::keepAlive(connectionName)->execute(statement, values);
}

// For the functions below, which read the whole result before they return: the statement stays prepared
// on the connection for its next run.
QSqlQuery runReusing(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    DatabaseUtil::checkQuery(statement, values);
    return Database::Connection::keepAlive(connectionName)->executeReusing(statement, values);
}

// The driver's text of the last failed statement of each thread.
thread_local QString lastFailure;

// Has a side effect: a failure overwrites this thread's lastFailure. A success leaves the older
// text in place, so a caller that wants the text of its own failure calls
// clearLastStatementError() first.
bool succeeded(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    if (!error.isValid())
        return true;
    lastFailure = error.text();
    return false;
}

// Warns when a query meant to give one row gave more.
void warnMultipleRows(const QSqlQuery& query, const QString& statement, const QList<QVariant>& values)
{
    // size() is -1 when the driver cannot tell the number of rows; that counts as no reason to
    // warn.
    if (query.size() <= 1)
        return;
    if (values.isEmpty()) {
        qCWarning(Database::lcQuery) << "Multiple results for what should have been a single result query:"
                                     << statement;
    } else {
        qCWarning(Database::lcQuery) << "Multiple results for what should have been a single result query:" << statement
                                     << DatabaseUtil::loggableValues(statement, values);
    }
}

} // namespace Database::QueriesInternal

namespace Database {

QString lastStatementError()
{
    return QueriesInternal::lastFailure;
}

void clearLastStatementError()
{
    QueriesInternal::lastFailure.clear();
}

} // namespace Database

// The returned query stands before its first row, so the caller must call next() before it reads a
// value. On failure the query still carries the error.
QSqlQuery executeSelectQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values,
                             bool* ok)
{
    QSqlQuery query = Database::QueriesInternal::run(statement, connectionName, values);
    if (ok)
        *ok = Database::QueriesInternal::succeeded(query);
    return query;
}

bool executeQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    // The outcome is taken before finish(), which resets an active query.
    const bool ok = Database::QueriesInternal::succeeded(query);
    query.finish();
    return ok;
}

// On failure the int behind insertId keeps the value it had.
bool executeInsertQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values,
                        int* insertId)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    if (!Database::QueriesInternal::succeeded(query))
        return false;
    // The id must be read while the query is active, thus before finish(). A driver that gives no
    // id returns an invalid value, which toInt() turns into 0.
    if (insertId)
        *insertId = query.lastInsertId().toInt();
    query.finish();
    return true;
}

Database::UpdateResult executeUpdateQuery(const QString& statement, const QString& connectionName,
                                          const QList<QVariant>& values)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    if (!Database::QueriesInternal::succeeded(query))
        return Database::UpdateResult::Failed;
    // Read before finish(), because an inactive query reports -1. With 3 rows affected the result
    // is Changed; 0, or -1 for an unknown count, gives Unchanged.
    const int changed = query.numRowsAffected();
    query.finish();
    return changed > 0 ? Database::UpdateResult::Changed : Database::UpdateResult::Unchanged;
}

int executeSingleIntResultQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    if (!Database::QueriesInternal::succeeded(query))
        return -1;
    Database::QueriesInternal::warnMultipleRows(query, statement, values);
    // next() has to run first, as it moves onto the first row that isNull() and value() then read.
    // A stored -1 looks the same as a failure, no row or NULL, and text that is no number gives 0.
    const int result = !query.next() || query.isNull(0) ? -1 : query.value(0).toInt();
    query.finish();
    return result;
}

QString executeSingleStringResultQuery(const QString& statement, const QString& connectionName,
                                       const QList<QVariant>& values)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    if (!Database::QueriesInternal::succeeded(query))
        return QString();
    Database::QueriesInternal::warnMultipleRows(query, statement, values);
    QString result;
    // A NULL ends up as an empty string, so callers cannot tell it from stored empty text or from
    // a missing row.
    if (query.next()) {
        const QVariant value = query.value(0);
        result = value.userType() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    }
    query.finish();
    return result;
}

QList<int> executeIntListSelectQuery(const QString& statement, const QString& connectionName,
                                     const QList<QVariant>& values, bool* ok)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    QList<int> result;
    const bool succeeded = Database::QueriesInternal::succeeded(query);
    // Set before the early return, so that the flag is valid on both paths.
    if (ok)
        *ok = succeeded;
    if (!succeeded)
        return result;
    // A NULL keeps its place as -1 instead of being skipped, so positions in the list match the
    // rows: 7, NULL, 9 gives 7, -1, 9.
    while (query.next())
        result.append(query.isNull(0) ? -1 : query.value(0).toInt());
    query.finish();
    return result;
}

QList<QList<QVariant>> executeMultiRowSelectQuery(const QString& statement, const QString& connectionName,
                                                  int columnCount, const QList<QVariant>& values)
{
    QSqlQuery query = Database::QueriesInternal::runReusing(statement, connectionName, values);
    QList<QList<QVariant>> rows;
    if (!Database::QueriesInternal::succeeded(query))
        return rows;
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(columnCount);
        // Each row gets exactly columnCount values. A column the result does not have is appended
        // as an invalid QVariant, so indexes below columnCount exist in every returned row.
        for (int column = 0; column < columnCount; ++column)
            row.append(query.value(column));
        rows.append(row);
    }
    query.finish();
    return rows;
}

QList<QVariant> executeMultiColumnSelectQuery(const QString& statement, const QString& connectionName, int columnCount,
                                              const QList<QVariant>& values)
{
    // Fetches every row before it keeps the first; a statement that can match many rows should
    // limit itself.
    const QList<QList<QVariant>> rows = executeMultiRowSelectQuery(statement, connectionName, columnCount, values);
    if (rows.size() > 1)
        qCWarning(Database::lcQuery) << "executeMultiColumnSelectQuery: returned more than 1 row of results"
                                     << statement;
    return rows.isEmpty() ? QList<QVariant>() : rows.first();
}
