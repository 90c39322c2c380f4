#pragma once

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

// Watches one directory and reports files that arrive in it or leave it, by name relative to the
// directory. A new file is reported only once its size has settled over one "monitor-timeout"
// interval (milliseconds, default 3000) and it can be opened for reading, so a file still being copied
// is not reported early. Made and used on one thread (the one whose event loop runs its timers).
class DirectoryMonitorQFS : public QObject
{
    Q_OBJECT

public:
    // Starts watching at once: the names present when its thread has listed the directory are the
    // known ones; changes after that are reported.
    explicit DirectoryMonitorQFS(const QDir& directory);
    ~DirectoryMonitorQFS() override;

    // True once the first listing is known and the directory is watched.
    bool isWatching() const;

signals:
    void fileAdded(const QString& name);
    void fileRemoved(const QString& name);
    // Declared for receivers; this monitor does not emit it.
    void fileModified(const QString& name);
    // The first listing is known and changes are watched from now on.
    void watching();

private:
    class DirectoryMonitorQFSPrivate;
    std::unique_ptr<DirectoryMonitorQFSPrivate> d;
};
