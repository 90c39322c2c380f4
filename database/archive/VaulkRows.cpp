/*
 * Deletes backup and tag rows and keeps an in-memory multimap of tags in step with the tag
 * deletions. The cache methods hold one mutex for as long as they touch the map. Removing a tag
 * goes to the database first and to the cache only after the statement succeeded.
 */
#include "database/archive/VaulkRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>
#include <QtCore/QMutexLocker>

namespace Database::VaulkRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

} // namespace Database::VaulkRowsInternal

namespace Vaulk {

BackupTagCache& BackupTagCache::instance()
{
    // Built on first use; C++ guarantees a single initialization even when threads race here.
    static BackupTagCache cache;
    return cache;
}

void BackupTagCache::insert(int key, const BackupTag& tag)
{
    QMutexLocker locker(&m_lock);
    m_entries.insert(key, tag);
}

int BackupTagCache::removeKeyOf(const QString& tag)
{
    QMutexLocker locker(&m_lock);
    // With a and b under key 3 and another a under key 5, removing a drops both entries of 3,
    // returns 3 and leaves 5.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.value().tag == tag) {
            // Copied before the removal, which invalidates the iterator.
            const int key = it.key();
            m_entries.remove(key);
            return key;
        }
    }
    return -1;
}

QMultiMap<int, BackupTag> BackupTagCache::entries() const
{
    QMutexLocker locker(&m_lock);
    // Returns a copy, so the caller can walk it without the lock while others change the cache.
    return m_entries;
}

void BackupTagCache::clear()
{
    QMutexLocker locker(&m_lock);
    m_entries.clear();
}

bool removeBackupTag(BackupTagCache& cache, const BackupTag& tag)
{
    qCDebug(Database::lcRows) << "removing backup tag:" << tag.tag;
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.vaulk_tags WHERE tag=?"),
                      Database::VaulkRowsInternal::connectionName, {tag.tag})) {
        qCWarning(Database::lcRows) << "Vaulk::removeBackupTag: failed to remove backup:" << tag.tag;
        return false;
    }
    const int key = cache.removeKeyOf(tag.tag);
    qCDebug(Database::lcRows) << "clearing cache for tag:" << key;
    return true;
}

bool removeBackupTag(const QString& tag)
{
    // The text is enough, since the overload reads no other field.
    BackupTag record;
    record.tag = tag;
    return removeBackupTag(BackupTagCache::instance(), record);
}

bool removeBackup(int backupID)
{
    return executeQuery(QStringLiteral("DELETE FROM corvanel.vaulk_backups WHERE backup_id=?"),
                        Database::VaulkRowsInternal::connectionName, {backupID});
}

} // namespace Vaulk
