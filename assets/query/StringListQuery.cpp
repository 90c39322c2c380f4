#include "assets/query/StringListQuery.h"

#include "database/query/Queries.h"

#include <QtSql/QSqlQuery>

QStringList executeStringListQuery(const QString& statement, const QString& connectionName,
                                   const QList<QVariant>& values)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, connectionName, values, &ok);
    QStringList texts;
    if (!ok)
        return texts;
    while (query.next()) {
        const QVariant value = query.value(0);
        // A BLOB column comes back as bytes; its text is UTF-8, not Latin-1.
        texts.append(value.type() == QVariant::ByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString());
    }
    return texts;
}
