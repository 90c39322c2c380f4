/*
 * Translates between the id column and one value column of a table, from memory when it can and
 * from the database otherwise. Both directions share one cache: what idForValue finds or adds also
 * serves valueForId, and the reverse. The schema name doubles as the connection name for the
 * statements.
 */
#include "database/lookup/KeyValueMap.h"

#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>
#include <QtCore/QMutex>

namespace Database {

struct KeyValueMap::KeyValueMapPrivate
{
    QMutex lock; // guards the cache
    // Entries are added or replaced but never dropped, so a value changed in the database after it
    // was cached goes unnoticed here.
    QMap<int, QVariant> cache;
    QString schema;
    QString table;
    QString idColumn;
    QString valueColumn;

    // Walks the cache entry by entry, since it is keyed by id. When several ids hold the same
    // value, the lowest cached one is returned, as QMap iterates in key order.
    int cachedId(const QVariant& value)
    {
        QMutexLocker locker(&lock);
        for (auto it = cache.constBegin(); it != cache.constEnd(); ++it) {
            if (it.value() == value)
                return it.key();
        }
        return -1;
    }

    void remember(int id, const QVariant& value)
    {
        QMutexLocker locker(&lock);
        cache.insert(id, value);
    }
};

KeyValueMap::KeyValueMap(const QString& schema, const QString& table, const QString& idColumn,
                         const QString& valueColumn)
    : d(new KeyValueMapPrivate)
{
    d->schema = schema;
    d->table = table;
    d->idColumn = idColumn;
    d->valueColumn = valueColumn;
}

KeyValueMap::~KeyValueMap() = default;

int KeyValueMap::idForValue(const QVariant& value, bool* inserted)
{
    int id = d->cachedId(value);
    if (isPositiveID(id))
        return id;

    // For the wrapper names this becomes SELECT wrapper_id FROM admin.wrappers WHERE(
    // wrapper_name=? ); the value is bound, the names are pasted in.
    const QString select
        = QStringLiteral("SELECT %1 FROM %2.%3 WHERE( %4=? )").arg(d->idColumn, d->schema, d->table, d->valueColumn);
    id = executeSingleIntResultQuery(select, d->schema, {value});
    if (!isPositiveID(id)) {
        // Another thread or workstation may add the same value between the lookup and the insert: the
        // insert then gives that row's id instead of failing, since a failed statement would spoil the
        // transaction the caller may be running (and a lookup inside it cannot see the other's row).
        const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3, %4 ) VALUES( NULL, ? ) "
                                              "ON DUPLICATE KEY UPDATE %3 = LAST_INSERT_ID(%3)")
                                   .arg(d->schema, d->table, d->idColumn, d->valueColumn);
        if (executeInsertQuery(insert, d->schema, {value}, &id) && isPositiveID(id)) {
            if (inserted)
                *inserted = true;
        } else {
            // The insert gave no usable id, so one more look-up decides whether the row is there
            // after all.
            id = executeSingleIntResultQuery(select, d->schema, {value});
            if (!isPositiveID(id)) {
                qCWarning(Database::lcLookup) << "KeyValueMap: failed to insert" << value << "into" << d->table;
                return -1;
            }
        }
    }
    d->remember(id, value);
    return id;
}

QVariant KeyValueMap::valueForId(int id)
{
    if (!isPositiveID(id))
        return QVariant();
    {
        // The lock ends with this block. remember() takes the same non-recursive mutex further
        // down, so holding on to it would deadlock, and other threads would wait for the
        // statement.
        QMutexLocker locker(&d->lock);
        const auto found = d->cache.constFind(id);
        if (found != d->cache.constEnd())
            return *found;
    }

    const QString statement = QStringLiteral("SELECT %1 FROM %2.%3 WHERE( %4='%5' )")
                                  .arg(d->valueColumn, d->schema, d->table, d->idColumn)
                                  .arg(id);
    bool ok = false;
    QSqlQuery query = executeSelectQuery(statement, d->schema, {}, &ok);
    if (!ok)
        return QVariant();
    if (query.size() > 1)
        qCWarning(Database::lcLookup) << "Multiple results for what should have been a single result query:"
                                      << statement;
    if (!query.next())
        return QVariant();
    const QVariant value = query.value(0);
    // A NULL is returned but not cached, so the next call asks the database again.
    if (!value.isNull())
        d->remember(id, value);
    return value;
}

} // namespace Database
