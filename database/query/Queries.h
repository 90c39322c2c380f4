#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtSql/QSqlQuery>

// Every statement of the program runs through these functions. Each checks the statement
// (DatabaseUtil::checkQuery), then runs it on the calling thread's connection
// (Database::Connection::keepAlive(connectionName)->execute), which retries what can be retried. The
// connection name is the schema the caller works on; statements name the schema of every table
// ("corvanel.assets"), bind every value to a "?" placeholder and write only ids into their text.
// Failures come back as the results below, with a warning that quotes the statement, the driver's text
// and the MySQL error number; nothing throws.

// The executed query, forward-only and before its first row. The flag behind ok is set to whether it
// succeeded.
QSqlQuery executeSelectQuery(const QString& statement, const QString& connectionName,
                             const QList<QVariant>& values = {}, bool* ok = nullptr);

// Whether the statement succeeded.
bool executeQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values = {});

// Whether the insert succeeded; on success the int behind insertId receives the new row's id (0 when the
// driver gives none).
bool executeInsertQuery(const QString& statement, const QString& connectionName, const QList<QVariant>& values = {},
                        int* insertId = nullptr);

namespace Database {

// The outcome of an update statement; the numbers are the ones the callers have always used.
enum class UpdateResult : int {
    Failed = 0,
    Changed = 1, // at least one row changed
    Unchanged = 2, // nothing changed: MySQL counts only rows whose values changed
};

} // namespace Database

namespace Database {

// The driver's text of the last statement that failed on the calling thread; empty when none has.
QString lastStatementError();
// Forgets it, so that a later failure's text is its own.
void clearLastStatementError();

} // namespace Database

Database::UpdateResult executeUpdateQuery(const QString& statement, const QString& connectionName,
                                          const QList<QVariant>& values = {});

// Column 0 of the first row; -1 when the statement failed, gave no row or a NULL. More than one row
// warns and uses the first.
int executeSingleIntResultQuery(const QString& statement, const QString& connectionName,
                                const QList<QVariant>& values = {});

// Column 0 of the first row as text (bytes read as UTF-8); empty when the statement failed or gave no
// row. More than one row warns and uses the first.
QString executeSingleStringResultQuery(const QString& statement, const QString& connectionName,
                                       const QList<QVariant>& values = {});

// Column 0 of every row in order, -1 for a NULL; empty when the statement failed, which `ok` (when
// given) tells apart from no rows.
QList<int> executeIntListSelectQuery(const QString& statement, const QString& connectionName,
                                     const QList<QVariant>& values = {}, bool* ok = nullptr);

// Columns 0 to columnCount-1 of every row; empty when the statement failed.
QList<QList<QVariant>> executeMultiRowSelectQuery(const QString& statement, const QString& connectionName,
                                                  int columnCount, const QList<QVariant>& values = {});

// Columns 0 to columnCount-1 of the first row; empty when there is no row or the statement failed. More
// than one row warns.
QList<QVariant> executeMultiColumnSelectQuery(const QString& statement, const QString& connectionName, int columnCount,
                                              const QList<QVariant>& values = {});
