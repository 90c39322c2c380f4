/*
 * Hands out files by id and tracks which are still held. addFile ties a path to an id, open makes
 * a new file object for it, and reads and writes through that object stamp the id's last use. The
 * store keeps only weak references, so a file closes when its last holder releases it. A sweep
 * every minute forgets released handles and logs idle ones, and one mutex guards the shared maps.
 */
#include "ingest/upload/FileStore.h"

#include "ingest/IngestLogging.h"

#include <QtCore/QMutexLocker>

#include <algorithm>

namespace Util {

FileStore::FileStore()
{
    m_sweep.setInterval(60000);
    connect(&m_sweep, &QTimer::timeout, this, &FileStore::onTimeout);
    m_sweep.start();
}

FileStore::~FileStore() = default;

void FileStore::setUniqueIds(bool unique)
{
    QMutexLocker locker(&m_lock);
    m_uniqueIds = unique;
}

void FileStore::setIdleSeconds(int seconds)
{
    QMutexLocker locker(&m_lock);
    m_idleSeconds = seconds;
}

QUuid FileStore::addFile(const QString& path, bool readOnly)
{
    QMutexLocker locker(&m_lock);
    // Unless ids are to be unique, a known path gives back its existing id, which keeps the
    // read-only flag of its first addFile.
    if (!m_uniqueIds) {
        for (auto it = m_paths.constBegin(); it != m_paths.constEnd(); ++it) {
            if (it.value() == path) {
                qCWarning(Ingest::lcUpload) << "FileStore::addFile - already have path - reusing";
                return it.key();
            }
        }
    }
    const QUuid id = QUuid::createUuid();
    m_paths.insert(id, path);
    m_readOnly.insert(id, readOnly);
    qCDebug(Ingest::lcUpload) << "FileStore::addFile" << path << id;
    return id;
}

bool FileStore::hasPath(const QString& path) const
{
    QMutexLocker locker(&m_lock);
    for (const QString& known : m_paths) {
        if (known == path)
            return true;
    }
    return false;
}

std::shared_ptr<QIODevice> FileStore::open(const QUuid& id)
{
    QMutexLocker locker(&m_lock);
    const auto path = m_paths.constFind(id);
    if (path == m_paths.constEnd())
        return nullptr;
    Entry& entry = m_entries[id];
    entry.path = path.value();
    auto file = std::make_shared<TimeFile>(entry.path, this, id);
    // An id without a recorded mode opens read-only.
    const bool readOnly = m_readOnly.value(id, true);
    // Unbuffered: every read and write goes through readData and writeData, which stamp the use.
    if (!file->open((readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered)) {
        qCDebug(Ingest::lcUpload) << "failed to open file:" << entry.path;
        return nullptr;
    }
    // Opening counts as a use, so the idle time runs from here until the first read or write.
    entry.lastUsed = QDateTime::currentDateTime();
    entry.handles.push_back(file);
    return file;
}

QDateTime FileStore::lastUsed(const QUuid& id) const
{
    QMutexLocker locker(&m_lock);
    // An id without an entry is answered from a default Entry, and none is added to the map.
    return m_entries.value(id).lastUsed;
}

int FileStore::openHandles(const QUuid& id) const
{
    QMutexLocker locker(&m_lock);
    int held = 0;
    for (const std::weak_ptr<TimeFile>& handle : m_entries.value(id).handles)
        held += handle.expired() ? 0 : 1;
    return held;
}

void FileStore::stamp(const QUuid& id)
{
    QMutexLocker locker(&m_lock);
    const auto entry = m_entries.find(id);
    if (entry != m_entries.end())
        entry->lastUsed = QDateTime::currentDateTime();
}

void FileStore::onTimeout()
{
    QMutexLocker locker(&m_lock);
    const QDateTime now = QDateTime::currentDateTime();
    for (Entry& entry : m_entries) {
        auto& handles = entry.handles;
        handles.erase(std::remove_if(handles.begin(), handles.end(),
                                     [](const std::weak_ptr<TimeFile>& handle) { return handle.expired(); }),
                      handles.end());
        // The entry itself stays, so lastUsed still answers for a file nobody holds.
        if (handles.empty())
            continue;
        const qint64 seconds = entry.lastUsed.secsTo(now);
        qCDebug(Ingest::lcUpload) << "File" << entry.path << "was last used" << seconds << "seconds ago";
        // A handle still held may be streaming a reply (a file is sent without reads through it): it
        // closes when its holder lets it go, never under it.
        if (seconds > m_idleSeconds)
            qCDebug(Ingest::lcUpload) << "not used for a long time, held by" << handles.size() << "readers";
    }
}

// The store is kept as a plain pointer and used on reads and writes, so it has to outlive its
// files.
TimeFile::TimeFile(const QString& path, FileStore* store, const QUuid& id)
    : QFile(path)
    , m_store(store)
    , m_id(id)
{}

qint64 TimeFile::readData(char* data, qint64 maxSize)
{
    // Stamped before the read, so a read that fails still counts as a use.
    m_store->stamp(m_id);
    return QFile::readData(data, maxSize);
}

qint64 TimeFile::writeData(const char* data, qint64 maxSize)
{
    m_store->stamp(m_id);
    return QFile::writeData(data, maxSize);
}

} // namespace Util
