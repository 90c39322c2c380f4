#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMultiMap>
#include <QtCore/QMutex>
#include <QtCore/QString>

// The archive's backups (corvanel.vaulk_backups) and the tags that name them (corvanel.vaulk_tags).
namespace Vaulk {

struct BackupTag
{
    int id = -1;
    QString tag;
    QDateTime date;
};

// Backup tags by an int key, several under one key. Safe to use from any thread.
class BackupTagCache
{
public:
    // The process-wide cache, empty at start.
    static BackupTagCache& instance();

    void insert(int key, const BackupTag& tag);
    // Removes every entry under the key of the first entry, in key order, whose tag equals the text
    // (case-sensitive), entries of other tags included. Returns that key; -1 when no entry holds the tag.
    int removeKeyOf(const QString& tag);
    QMultiMap<int, BackupTag> entries() const;
    void clear();

private:
    mutable QMutex m_lock;
    QMultiMap<int, BackupTag> m_entries;
};

// Deletes the tag's row; on success the cache loses every entry under the key of the first entry of
// that tag. A tag without a row counts as removed.
bool removeBackupTag(BackupTagCache& cache, const BackupTag& tag);
// The same on the process-wide cache.
bool removeBackupTag(const QString& tag);
bool removeBackup(int backupID);

} // namespace Vaulk
