#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// Checks and logging of statements before they run.
namespace DatabaseUtil {

// Logs (never changes or stops) a statement: with query logging on, the statement and its values;
// warnings when the "?" count differs from the value count, when brackets do not pair up, when an id of
// -1 is bound or written ('-1'), and when a date-time is bound that is not in UTC. Secrets are masked
// in every line (loggableValues).
void checkQuery(const QString& statement, const QList<QVariant>& values);

// The process-wide query-logging switch, off at start; the command-line option "debug-query" turns it
// on.
void setDebugQueries(bool on);
bool debugQueries();

// The values as a log may show them: a value bound to a password-like column (isSecretColumn) is
// replaced by "******", and so is every value whose column the statement does not tell when the
// statement names such a column anywhere.
QList<QVariant> loggableValues(const QString& statement, const QList<QVariant>& values);

// For each "?" placeholder of the statement, in order, the column its value goes to: the column of the
// same position in an INSERT's column list, or the column compared with or assigned to ("col=?",
// "col IN (?, ?)"); empty where the statement does not tell. "?" inside quotes is no placeholder.
QStringList placeholderColumns(const QString& statement);

// True for a column (optionally qualified by schema and table) whose name says it holds a secret:
// it contains "password", "passwd", "secret", "credential", "token" or "apikey"/"api_key".
bool isSecretColumn(const QString& column);

} // namespace DatabaseUtil
