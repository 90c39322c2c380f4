#include "testing/cluster/DemoRowsConnection.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Testing {

DemoRowsConnection::DemoRowsConnection(const PeerAddress& address)
    : m_peer(address)
    , error(m_peer.error())
{}

bool DemoRowsConnection::exec(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!error.isEmpty())
        return false;
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    error = QStringLiteral("%1: %2").arg(sql.left(60), query.lastError().text());
    return false;
}

int DemoRowsConnection::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_peer.db());
    if (!exec(query, sql, values))
        return -1;
    if (query.isSelect())
        return query.next() ? query.value(0).toInt() : -1;
    return query.lastInsertId().isValid() ? query.lastInsertId().toInt() : 0;
}

QList<int> DemoRowsConnection::column(const QString& sql, const QVariantList& values)
{
    QList<int> found;
    QSqlQuery query(m_peer.db());
    if (!exec(query, sql, values))
        return found;
    while (query.next())
        found.append(query.value(0).toInt());
    return found;
}

QVariant DemoRowsConnection::value(const QString& sql, const QVariantList& values, bool* found)
{
    if (found)
        *found = false;
    QSqlQuery query(m_peer.db());
    if (!exec(query, sql, values) || !query.next())
        return QVariant();
    if (found)
        *found = true;
    return query.value(0);
}

int DemoRowsConnection::findOrInsert(const QString& select, const QVariantList& selectValues, const QString& insert,
                                     const QVariantList& insertValues)
{
    bool found = false;
    const QVariant id = value(select, selectValues, &found);
    if (found)
        return id.toInt();
    return run(insert, insertValues);
}

} // namespace Testing
