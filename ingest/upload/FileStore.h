#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <memory>
#include <vector>

namespace Util {

class TimeFile;

// Local files handed out under opaque identifiers. A registration is never forgotten. Every open
// gives the caller a handle of its own (its own position, so concurrent readers of one identifier
// never move each other), while the last-use time is kept per identifier. A handle closes when its
// last holder lets it go; the idle sweep reports idle files but never closes a handle still held.
// Any thread for addFile, open and lastUsed; the sweep runs on the store's thread.
class FileStore : public QObject
{
    Q_OBJECT

public:
    FileStore();
    ~FileStore() override;

    // Off (the default): a path registered before gets its identifier again. On: every registration
    // makes a new identifier.
    void setUniqueIds(bool unique);
    // Registers the path exactly as given; it need not exist.
    QUuid addFile(const QString& path, bool readOnly = true);
    // Whether the exact path was registered.
    bool hasPath(const QString& path) const;
    // A handle of the caller's own on the identifier's file, open read-only or read-write as
    // registered; null for an identifier never registered or a file that does not open.
    std::shared_ptr<QIODevice> open(const QUuid& id);
    // The last open, read or write through a handle of the identifier; null before the first open.
    QDateTime lastUsed(const QUuid& id) const;
    // Handles of the identifier still held by someone.
    int openHandles(const QUuid& id) const;

    // How long a file may stay unused before the sweep calls it idle (300 s unless a test sets less).
    void setIdleSeconds(int seconds);

public slots:
    void onTimeout();

private:
    friend class TimeFile;
    struct Entry
    {
        QString path;
        QDateTime lastUsed;
        std::vector<std::weak_ptr<TimeFile>> handles;
    };
    void stamp(const QUuid& id);

    mutable QMutex m_lock;
    QMap<QUuid, QString> m_paths;
    QMap<QUuid, bool> m_readOnly;
    QMap<QUuid, Entry> m_entries;
    QTimer m_sweep;
    bool m_uniqueIds = false;
    int m_idleSeconds = 300;
};

// A file that stamps its identifier's last-use time on every read and write.
class TimeFile : public QFile
{
    Q_OBJECT

public:
    TimeFile(const QString& path, FileStore* store, const QUuid& id);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    FileStore* m_store;
    QUuid m_id;
};

} // namespace Util
