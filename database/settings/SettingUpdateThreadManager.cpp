/*
 * Keeps one user's settings in memory and brings them to and from the database on a thread of its
 * own. Callers change entries under m_dataLock and only mark them; flushOnce() loads while the
 * cache is empty and otherwise writes what is marked. Statements run without m_dataLock, so
 * readers and writers do not wait for the server; each entry's revision shows whether it changed
 * meanwhile. m_flushLock admits one flush at a time and is taken before m_dataLock, and m_loadLock
 * guards the wait for the first load. setUser() must come first, as it starts the thread.
 */
#include "database/settings/SettingUpdateThreadManager.h"

#include "core/util/Retry.h"
#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"
#include "database/query/Conversions.h"
#include "database/query/FailedQuery.h"
#include "database/query/Queries.h"
#include "database/settings/SettingData.h"
#include "database/settings/SettingUpdateThreadImpl.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtSql/QSqlError>

namespace Database::SettingUpdateIds {

const QString schema = QStringLiteral("settings");

// Ids of users and keys, looked up once per process and shared by every store.
struct Cache
{
    // Guards the three maps. It is held for map access only, not while a statement runs, so two
    // threads may look up the same id and store it twice, which is harmless.
    QMutex lock;
    QHash<QString, int> keyIds;
    QHash<int, QString> keyNames;
    QHash<QString, int> userIds;

    static Cache& instance()
    {
        static Cache cache;
        return cache;
    }

    // Fills both directions under one lock, so that a name and its id become known together. The
    // caller must not hold the lock.
    void rememberKey(int id, const QString& name)
    {
        QMutexLocker locker(&lock);
        keyIds.insert(name, id);
        keyNames.insert(id, name);
    }
};

// The statements of one load or flush. Once the server connection is lost or cannot be made, the rest
// of the run is skipped: every further statement would only wait out its retries as well, and what is
// not written stays marked for the next flush.
class Run
{
public:
    bool serverLost() const { return m_lost; }

    // The executed query; a failed one after a loss.
    QSqlQuery exec(const QString& statement, const QList<QVariant>& values = {})
    {
        if (m_lost) {
            return Database::failedQuery(QSqlError(QStringLiteral("Quarn::SettingsStore"),
                                                   QStringLiteral("server lost; not run"), QSqlError::ConnectionError));
        }
        bool ok = false;
        QSqlQuery query = executeSelectQuery(statement, schema, values, &ok);
        // Only a connection error ends the run. Any other failure, such as a refused statement,
        // affects that statement alone.
        if (!ok && Database::Connection::isConnectionError(query.lastError()))
            m_lost = true;
        return query;
    }

    bool succeeded(const QSqlQuery& query) const { return query.isActive() && !query.lastError().isValid(); }

    // Column 0 of the first row as an int; -1 for a failure, no row or NULL.
    int singleInt(const QString& statement, const QList<QVariant>& values = {})
    {
        QSqlQuery query = exec(statement, values);
        if (!succeeded(query) || !query.next() || query.isNull(0))
            return -1;
        return query.value(0).toInt();
    }

    // The new row's id; -1 when the insert failed.
    int insert(const QString& statement, const QList<QVariant>& values)
    {
        const QSqlQuery query = exec(statement, values);
        const int id = succeeded(query) ? query.lastInsertId().toInt() : -1;
        // An insert that reports no id counts as failed: lastInsertId() then converts to 0, which
        // becomes -1 here.
        return isPositiveID(id) ? id : -1;
    }

private:
    bool m_lost = false;
};

// The user's id, adding the user's row when there is none; -1 when neither works.
int userId(Run& run, const QString& user)
{
    Cache& cache = Cache::instance();
    {
        // The inner scope releases the lock before the statements run. It also has to be free for
        // the second locker below, because a QMutex cannot be locked twice by one thread.
        QMutexLocker locker(&cache.lock);
        const auto found = cache.userIds.constFind(user);
        if (found != cache.userIds.constEnd())
            return *found;
    }
    int id = run.singleInt(QStringLiteral("SELECT user_id FROM settings.users WHERE( user=? )"), {user});
    if (id == -1)
        id = run.insert(QStringLiteral("INSERT INTO settings.users ( user ) VALUES( ? )"), {user});
    // A failure is not cached, so the next run looks the user up again.
    if (!isPositiveID(id))
        return -1;
    QMutexLocker locker(&cache.lock);
    cache.userIds.insert(user, id);
    return id;
}

// The name of a key id; empty when the id has no row.
QString keyName(Run& run, int keyId)
{
    Cache& cache = Cache::instance();
    {
        QMutexLocker locker(&cache.lock);
        const auto found = cache.keyNames.constFind(keyId);
        if (found != cache.keyNames.constEnd())
            return *found;
    }
    if (!isPositiveID(keyId))
        return QString();
    QSqlQuery query
        = run.exec(QStringLiteral("SELECT keystring FROM settings.settings_keys WHERE( key_id='%1' )").arg(keyId));
    if (!run.succeeded(query) || !query.next())
        return QString();
    const QVariant value = query.value(0);
    const QString name
        = value.userType() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    // An empty name is not remembered, so an id without a row, or one whose lookup failed, is
    // queried again next time.
    if (!name.isEmpty())
        cache.rememberKey(keyId, name);
    return name;
}

// The id of a key name, adding its row when create is set; -1 when there is none. The name is bound:
// key names come from callers and may hold any character.
int keyId(Run& run, const QString& name, bool create)
{
    Cache& cache = Cache::instance();
    {
        QMutexLocker locker(&cache.lock);
        const auto found = cache.keyIds.constFind(name);
        if (found != cache.keyIds.constEnd())
            return *found;
    }
    int id = run.singleInt(QStringLiteral("SELECT key_id FROM settings.settings_keys WHERE( keystring=? )"), {name});
    // Removal passes create as false: a key without a row has no stored value either, so there is
    // no point in adding it.
    if (id == -1 && create)
        id = run.insert(QStringLiteral("INSERT INTO settings.settings_keys ( keystring ) VALUES( ? )"), {name});
    if (!isPositiveID(id))
        return -1;
    cache.rememberKey(id, name);
    return id;
}

} // namespace Database::SettingUpdateIds

namespace Quarn {

SettingUpdateThreadManager::SettingUpdateThreadManager() = default;

SettingUpdateThreadManager::~SettingUpdateThreadManager() = default;

bool SettingUpdateThreadManager::setUser(const QString& user)
{
    {
        QMutexLocker locker(&m_dataLock);
        // The first call fixes the user for the life of the store, since the cached entries carry
        // no user of their own.
        if (m_userSet) {
            if (user == m_user)
                return true;
            qCWarning(Database::lcSettings)
                << "Quarn::SettingsStore: serves the settings of" << m_user << "only; refusing" << user;
            return false;
        }
        m_user = user;
        m_userSet = true;
    }
    // The user is in place before the thread starts, because the thread's first run reads it. Once
    // the store is stopping, the call still returns true but starts nothing.
    if (!stopping())
        start();
    return true;
}

void SettingUpdateThreadManager::setValue(const QString& key, const QVariant& value)
{
    QMutexLocker locker(&m_dataLock);
    std::shared_ptr<SettingEntry> entry;
    // The search keeps the cache at one entry per key, on which value() and remove() rely when
    // they stop at the first match.
    for (const auto& cached : qAsConst(m_cache)) {
        if (cached->key == key) {
            entry = cached;
            break;
        }
    }
    if (!entry) {
        entry = std::make_shared<SettingEntry>();
        entry->key = key;
        m_cache.append(entry);
    }
    entry->value = value;
    entry->changed = true;
    // Setting a removed key revives its entry along with the ids it has.
    entry->removed = false;
    // Each change raises the revision, so a flush that copied the entry earlier can tell that its
    // copy is out of date.
    ++entry->revision;
}

QVariant SettingUpdateThreadManager::value(const QString& key) const
{
    QMutexLocker locker(&m_dataLock);
    for (const auto& entry : m_cache) {
        if (entry->key == key)
            return entry->removed ? QVariant() : entry->value;
    }
    return QVariant();
}

void SettingUpdateThreadManager::remove(const QString& key)
{
    QMutexLocker locker(&m_dataLock);
    for (const auto& entry : qAsConst(m_cache)) {
        if (entry->key == key) {
            // Only marks the entry. It must stay in the cache until a flush has deleted its row,
            // or nothing would remember the deletion.
            entry->removed = true;
            ++entry->revision;
            return;
        }
    }
}

QList<Key> SettingUpdateThreadManager::childKeys(const QString& group) const
{
    QStringList names;
    {
        QMutexLocker locker(&m_dataLock);
        // The slash keeps the group "a" from matching "ab/c". For "a", the key "a/b" gives "b" and
        // "a/b/c" gives "b/c"; the key "a/" is left out because nothing follows the prefix.
        const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
        for (const auto& entry : m_cache) {
            if (!entry->removed && entry->key.startsWith(prefix) && entry->key.size() > prefix.size())
                names.append(entry->key.mid(prefix.size()));
        }
    }
    QList<Key> keys;
    // Registration works on copied names, after m_dataLock has been released.
    for (const QString& name : qAsConst(names))
        keys.append(registerSettingsKey(name));
    return keys;
}

void SettingUpdateThreadManager::waitForLoad()
{
    QMutexLocker locker(&m_loadLock);
    // wait() releases m_loadLock while it sleeps. The loop tests again after each wake-up, as a
    // wake-up alone does not prove that the load is done.
    while (!m_loaded && !stopping())
        m_loadComplete.wait(&m_loadLock);
}

bool SettingUpdateThreadManager::isFlushThreadRunning() const
{
    QMutexLocker locker(&m_dataLock);
    return m_impl != nullptr;
}

// Runs on the flush thread at each tick and on the caller's thread through flushBounded(); each
// uses its own thread's connection, which is why it is opened here when needed.
void SettingUpdateThreadManager::flushOnce()
{
    Database::Connection* connection = Database::Connection::keepAlive(Database::SettingUpdateIds::schema);
    if (!connection->isOpen())
        connection->open();

    QMutexLocker flushLocker(&m_flushLock);
    QString user;
    bool cacheEmpty = false;
    {
        // Takes a short snapshot, so that value() and setValue() stay usable while the statements
        // run.
        QMutexLocker locker(&m_dataLock);
        user = m_user;
        cacheEmpty = m_cache.isEmpty();
    }
    if (!stopping()) {
        Database::SettingUpdateIds::Run run;
        const int userId = Database::SettingUpdateIds::userId(run, user);
        // Without a user id nothing is touched: changed entries keep their marks and the next tick
        // tries again. A load that brought no entries leaves the cache empty, so the next tick
        // loads again.
        if (!isPositiveID(userId))
            qCWarning(Database::lcSettings)
                << "Quarn::SettingsStore: no user id for" << user << "- nothing loaded or written";
        else if (cacheEmpty)
            loadEntries(run, userId);
        else
            flushEntries(run, userId);
    }
    // Whatever happened, the first run ends the wait of load(): the store then serves what it has.
    completeLoad();
}

void SettingUpdateThreadManager::loadEntries(Database::SettingUpdateIds::Run& run, int userId)
{
    QList<QList<QVariant>> rows;
    {
        // The rows are copied and the query is gone before keyName() runs statements of its own on
        // the same connection.
        QSqlQuery query = run.exec(
            QStringLiteral("SELECT value_id, key_id, setting_value FROM settings.settings_values WHERE( user_id='%1' )")
                .arg(userId));
        while (run.succeeded(query) && query.next())
            rows.append({query.value(0), query.value(1), query.value(2)});
    }
    QList<std::shared_ptr<SettingEntry>> loaded;
    for (const QList<QVariant>& row : qAsConst(rows)) {
        auto entry = std::make_shared<SettingEntry>();
        entry->valueId = row.at(0).toInt();
        entry->keyId = row.at(1).toInt();
        entry->key = Database::SettingUpdateIds::keyName(run, entry->keyId);
        entry->value = settingDataToVariant(row.at(2).toByteArray());
        // An unreadable value is left out of the cache; its row stays in the database.
        if (!entry->value.isValid()) {
            qCWarning(Database::lcSettings) << "Quarn::Setting: skipping invalid setting value for key:" << entry->key;
            continue;
        }
        loaded.append(entry);
    }

    // Taken only for the merge, because the key lookups above may have waited for the server.
    QMutexLocker locker(&m_dataLock);
    for (const auto& entry : qAsConst(loaded)) {
        // A value set while the load ran is newer than the stored one: it keeps its value and takes the
        // row's ids.
        std::shared_ptr<SettingEntry> current;
        for (const auto& cached : qAsConst(m_cache)) {
            if (cached->key == entry->key) {
                current = cached;
                break;
            }
        }
        if (current) {
            // With the row's ids the next flush updates that row instead of looking for it or
            // inserting a second one.
            current->valueId = entry->valueId;
            current->keyId = entry->keyId;
        } else {
            m_cache.append(entry);
        }
    }
}

void SettingUpdateThreadManager::flushEntries(Database::SettingUpdateIds::Run& run, int userId)
{
    struct Pending
    {
        // The shared pointer keeps the entry alive even if discardCache() empties the cache during
        // the flush; the copy is what gets written, without the lock.
        std::shared_ptr<SettingEntry> entry;
        SettingEntry copy;
    };
    QList<Pending> pending;
    {
        QMutexLocker locker(&m_dataLock);
        for (const auto& entry : qAsConst(m_cache)) {
            // An entry with no known row is taken too, even when it carries no mark.
            if (entry->removed || entry->changed || entry->valueId == -1)
                pending.append({entry, *entry});
        }
    }

    for (const Pending& item : qAsConst(pending)) {
        // Checked before each entry, so a stop or a lost server ends the flush early. The entries
        // not reached keep their marks.
        if (stopping() || run.serverLost())
            return;
        const SettingEntry& copy = item.copy;
        if (copy.removed) {
            const int keyId
                = isPositiveID(copy.keyId) ? copy.keyId : Database::SettingUpdateIds::keyId(run, copy.key, false);
            // A key that never reached the database has no row to delete.
            const bool deleted = !isPositiveID(keyId)
                || run.succeeded(run.exec(
                    QStringLiteral("DELETE FROM settings.settings_values WHERE( user_id='%1' AND key_id='%2' )")
                        .arg(userId)
                        .arg(keyId)));
            if (!deleted)
                continue; // still removed: the next flush tries again
            QMutexLocker locker(&m_dataLock);
            // Equal revisions mean that nobody touched the entry during the DELETE, so it can go.
            // If it was copied at revision 4 and setValue() made it 5, it holds a new value and
            // must stay.
            if (item.entry->revision == copy.revision)
                m_cache.removeOne(item.entry);
            else
                item.entry->valueId = -1; // set again meanwhile: its row is gone, so it is inserted anew
            continue;
        }

        const int keyId
            = isPositiveID(copy.keyId) ? copy.keyId : Database::SettingUpdateIds::keyId(run, copy.key, true);
        if (!isPositiveID(keyId)) {
            if (!run.serverLost())
                qCWarning(Database::lcSettings) << "Quarn::Setting: no key id for" << copy.key << "- not written";
            continue;
        }
        const QByteArray data = variantToSettingData(copy.key, copy.value);
        int valueId = copy.valueId;
        // The row may exist although this entry does not know its id, so it is looked up before an
        // insert is considered.
        if (!isPositiveID(valueId)) {
            valueId = run.singleInt(
                QStringLiteral("SELECT value_id FROM settings.settings_values WHERE( user_id='%1' AND key_id='%2' )")
                    .arg(userId)
                    .arg(keyId));
        }
        bool written = false;
        if (!isPositiveID(valueId)) {
            valueId
                = run.insert(QStringLiteral("INSERT INTO settings.settings_values ( user_id, key_id, setting_value ) "
                                            "VALUES( '%1', '%2', ? )")
                                 .arg(userId)
                                 .arg(keyId),
                             {data});
            written = isPositiveID(valueId);
        } else {
            // No row changed (the same bytes) is fine.
            written = run.succeeded(
                run.exec(QStringLiteral("UPDATE settings.settings_values SET setting_value=? WHERE( value_id='%1' )")
                             .arg(valueId),
                         {data}));
        }
        if (!written)
            qCWarning(Database::lcSettings) << "Quarn::Setting: Update error" << copy.key;

        QMutexLocker locker(&m_dataLock);
        // Kept even when the write failed, which saves the next flush the key lookup.
        item.entry->keyId = keyId;
        if (written) {
            item.entry->valueId = valueId;
            // Only what was written loses its mark; a value set meanwhile is written by the next flush.
            if (item.entry->revision == copy.revision)
                item.entry->changed = false;
        }
    }
}

void SettingUpdateThreadManager::completeLoad()
{
    // The flag is set under the same lock that waitForLoad() holds while it tests it, so the
    // wake-up cannot fall between test and sleep.
    QMutexLocker locker(&m_loadLock);
    m_loaded = true;
    m_loadComplete.wakeAll();
}

bool SettingUpdateThreadManager::stopping() const
{
    return m_stopping.loadAcquire() != 0;
}

// waitMs covers the wait for a flush already running; false means that it did not end in time and
// nothing was done. True means that a flush ran, not that it wrote everything: unsavedKeys() tells
// what is left.
bool SettingUpdateThreadManager::flushBounded(int waitMs)
{
    Database::Connection::SingleAttempt once;
    // While this count is above 0, the flush thread's retry pauses end at once (see run()), so the
    // lock comes free sooner.
    m_boundedWaiting.ref();
    const bool free = m_flushLock.tryLock(waitMs);
    m_boundedWaiting.deref();
    if (!free)
        return false;
    // flushOnce() takes this lock itself, so it has to be released first.
    m_flushLock.unlock();
    flushOnce();
    return true;
}

QStringList SettingUpdateThreadManager::unsavedKeys() const
{
    QMutexLocker locker(&m_dataLock);
    QStringList keys;
    for (const auto& entry : m_cache)
        if (entry->changed || entry->removed)
            keys.append(entry->key);
    return keys;
}

// Drops the changes not yet written, with a warning for each, so the last flush has to come before
// it.
void SettingUpdateThreadManager::discardCache()
{
    QMutexLocker locker(&m_dataLock);
    for (const auto& entry : qAsConst(m_cache)) {
        if (entry->changed || entry->removed)
            qCWarning(Database::lcSettings)
                << "shutdown: entry was still to be updated:" << entry->key << " - did you flush?";
    }
    m_cache.clear();
}

bool SettingUpdateThreadManager::stop(int waitMs)
{
    // Set before the wake-up, so that a thread woken in waitForLoad() sees it and leaves its loop.
    m_stopping.storeRelease(1);
    {
        QMutexLocker locker(&m_loadLock);
        m_loadComplete.wakeAll();
    }
    // quit() ends only the event loop. A flush in progress notices stopping() at its next entry,
    // so the wait can run out, in which case the result is false.
    quit();
    return wait(waitMs);
}

void SettingUpdateThreadManager::publish(SettingUpdateThreadImpl* impl)
{
    QMutexLocker locker(&m_dataLock);
    m_impl = impl;
}

void SettingUpdateThreadManager::run()
{
    // A retry's pause ends at once when the store stops or a bounded flush waits for this thread.
    Core::setThreadSleepInterrupt([this] { return stopping() || m_boundedWaiting.loadAcquire() != 0; });
    // Created here and not in the constructor, so that the object and its timer belong to this
    // thread and the ticks arrive in its event loop.
    auto impl = std::make_unique<SettingUpdateThreadImpl>(this);
    Database::Connection* connection = Database::Connection::keepAlive(Database::SettingUpdateIds::schema);
    if (!stopping())
        connection->openWithRetries();
    impl->start();
    publish(impl.get());
    // The first load runs at once; otherwise waitForLoad() would block for a whole timer interval.
    impl->onTimeout();
    if (!stopping())
        exec();
    impl->stop();
    // Withdrawn before the object is destroyed at the end of this function, so that m_impl does
    // not point to a dead object.
    publish(nullptr);
    connection->close();
    completeLoad();
}

} // namespace Quarn
