#include "assets/store/DirectoryMonitorQFS.h"

#include "assets/AssetsLogging.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace {

const Key monitorTimeoutKey = registerSettingsKey("monitor-timeout");

int monitorTimeoutMs()
{
    return Settings::instance()->value(monitorTimeoutKey, 3000).toInt();
}

// Plain files only: no subdirectories, hidden or system files, in the order the file system gives.
QStringList listDirectoryFiles(const QDir& directory)
{
    return directory.entryList(QDir::Files, QDir::Unsorted);
}

} // namespace

// The thread only takes the first listing, so a large directory does not hold up its maker; the
// watcher, the timers and every change are handled on the maker's thread.
class DirectoryMonitorQFS::DirectoryMonitorQFSPrivate : public QThread
{
public:
    struct PendingDirectoryFile
    {
        QFileInfo file;
        qint64 sizeBytes = 0;
    };

    DirectoryMonitorQFSPrivate(DirectoryMonitorQFS* publicPart, const QDir& directory)
        : publicPart(publicPart)
        , directory(directory)
        , directoryTimer(new QTimer(this))
        , fileTimer(new QTimer(this))
    {
        qCDebug(Assets::lcStore) << "DirectoryMonitorPrivate CTOR";
    }

    ~DirectoryMonitorQFSPrivate() override
    {
        qCDebug(Assets::lcStore) << "DirectoryMonitorPrivate >> DTOR";
        quit();
        wait();
        qCDebug(Assets::lcStore) << "DirectoryMonitorPrivate << DTOR";
        if (isRunning() || !isFinished())
            qCWarning(Assets::lcStore) << "\nDirectoryMonitorPrivate - not shutdown";
    }

    void run() override
    {
        const QStringList names = listDirectoryFiles(directory);
        // Handed back to the maker's thread, which owns the watcher and the known names; dropped when
        // the monitor goes first.
        QMetaObject::invokeMethod(
            this,
            [this, names] {
                knownNames = names;
                watcher.addPath(directory.absolutePath());
                watchingNow = true;
                // A change between the listing and the watch is seen by the next listing.
                directoryTimer->start();
                emit publicPart->watching();
            },
            Qt::QueuedConnection);
        exec();
    }

    QString pathOf(const QString& name) const { return directory.absoluteFilePath(name); }

    void onFileChanged(const QString& s)
    {
        qCDebug(Assets::lcStore) << "onFileChanged:" << s << "size:" << QFileInfo(pathOf(s)).size();
    }

    void onDirectoryChanged(const QString& s)
    {
        qCDebug(Assets::lcStore) << "onDirectoryChanged:" << s;
        // Restarting makes a burst of changes one listing, an interval after the last of them.
        directoryTimer->start();
    }

    void onDirectoryTimeout()
    {
        const QSet<QString> oldNames(knownNames.cbegin(), knownNames.cend());
        knownNames = listDirectoryFiles(directory);
        const QSet<QString> newNames(knownNames.cbegin(), knownNames.cend());
        if (oldNames == newNames) {
            directoryTimer->stop();
            return;
        }
        // Both directions in one listing: a rename is the old name gone and the new one arrived, and a
        // file added while another is deleted still arrives.
        for (const QString& name : oldNames) {
            if (newNames.contains(name))
                continue;
            for (int i = 0; i < pendingFiles.size(); ++i) {
                if (pendingFiles.at(i).file.fileName() == name) {
                    pendingFiles.removeAt(i);
                    break;
                }
            }
            emit publicPart->fileRemoved(name);
        }
        for (const QString& name : qAsConst(knownNames)) {
            if (oldNames.contains(name))
                continue;
            const QFileInfo file(pathOf(name));
            pendingFiles.append({file, file.size()});
        }
        if (!pendingFiles.isEmpty() && !fileTimer->isActive())
            fileTimer->start();
    }

    void onFileTimeout()
    {
        if (pendingFiles.isEmpty()) {
            fileTimer->stop();
            return;
        }
        for (int i = 0; i < pendingFiles.size(); ++i) {
            PendingDirectoryFile& pending = pendingFiles[i];
            QFileInfo now(pending.file);
            now.refresh();
            const qint64 sizeBytes = now.size();
            if (sizeBytes != pending.sizeBytes) {
                pending.sizeBytes = sizeBytes;
                continue;
            }
            const QString name = pending.file.fileName();
            QFile file(pathOf(name));
            if (!file.open(QIODevice::ReadOnly)) {
                // Not readable yet: tried again next tick, and the files behind it still get their turn.
                qCDebug(Assets::lcStore) << "DirectoryMonitor: file size of" << name << "stabilised at" << sizeBytes
                                         << " but file isn't finailised";
                continue;
            }
            file.close();
            pendingFiles.removeAt(i);
            qCDebug(Assets::lcStore) << "DirectoryMonitor: file size of" << name << "stabilised at" << sizeBytes;
            watcher.addPath(pathOf(name));
            emit publicPart->fileAdded(name);
            // One file a tick.
            return;
        }
    }

    DirectoryMonitorQFS* publicPart;
    QFileSystemWatcher watcher;
    QDir directory;
    QStringList knownNames;
    QTimer* directoryTimer;
    QTimer* fileTimer;
    QList<PendingDirectoryFile> pendingFiles;
    bool watchingNow = false;
};

DirectoryMonitorQFS::DirectoryMonitorQFS(const QDir& directory)
    : d(std::make_unique<DirectoryMonitorQFSPrivate>(this, directory))
{
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, d.get(),
            [this](const QString& s) { d->onDirectoryChanged(s); });
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, d.get(), [this](const QString& s) { d->onFileChanged(s); });
    d->directoryTimer->setInterval(monitorTimeoutMs());
    d->fileTimer->setInterval(monitorTimeoutMs());
    connect(d->directoryTimer, &QTimer::timeout, d.get(), [this] { d->onDirectoryTimeout(); });
    connect(d->fileTimer, &QTimer::timeout, d.get(), [this] { d->onFileTimeout(); });
    d->start(QThread::InheritPriority);
}

DirectoryMonitorQFS::~DirectoryMonitorQFS()
{
    qCDebug(Assets::lcStore) << "DirectoryMonitor >> DTOR";
    d.reset();
    qCDebug(Assets::lcStore) << "DirectoryMonitor << DTOR";
}

bool DirectoryMonitorQFS::isWatching() const
{
    return d->watchingNow;
}
