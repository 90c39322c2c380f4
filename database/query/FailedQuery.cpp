/*
 * Wraps an error in a query object that has no driver: its result gives no rows and refuses every
 * run.
 */
#include "database/query/FailedQuery.h"

#include <QtSql/QSqlResult>

namespace Database {

namespace {

class FailedResult : public QSqlResult
{
public:
    explicit FailedResult(const QSqlError& error)
        : QSqlResult(nullptr)
    {
        setLastError(error);
    }

protected:
    QVariant data(int) override { return QVariant(); }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

} // namespace

QSqlQuery failedQuery(const QSqlError& error)
{
    // The query takes ownership of the result, which is freed with the last copy of the query.
    return QSqlQuery(new FailedResult(error));
}

} // namespace Database
