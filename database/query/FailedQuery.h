#pragma once

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Database {

// An inactive query that belongs to no connection and carries the error: the failure result of the
// query functions. Holding it keeps no connection in use.
QSqlQuery failedQuery(const QSqlError& error);

} // namespace Database
