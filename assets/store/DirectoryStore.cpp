/*
 * Lists a directory's media files as clip rows and then follows the arrivals and departures its
 * monitor reports. init and onFileAdded apply the same media test and pass entries to addEntry;
 * the store's hooks then tell the outcome. A file left out gets a notice in m_leftOut, which goes
 * when the file is inserted after all or disappears.
 */
#include "assets/store/DirectoryStore.h"

#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/store/DirectoryMonitorQFS.h"
#include "assets/store/StoreReports.h"
#include "media/stream/MediaFileSet.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <algorithm>

DirectoryStore::DirectoryStore(QObject* parent)
    : AssetDataStore(parent)
    , m_directory(QString())
{}

DirectoryStore::~DirectoryStore()
{
    qCDebug(Assets::lcStore) << "DirectoryStore >> DTOR";
    // The monitor's destructor waits for its listing thread, so this can block while a large
    // directory is still being read.
    m_monitor.reset();
    qCDebug(Assets::lcStore) << "DirectoryStore << DTOR";
}

void DirectoryStore::init()
{
    Assets::reportStoreStarted();
    if (!m_directory.exists()) {
        qCWarning(Assets::lcStore) << "DirectoryStore::init - directory does not exist:" << m_directory.absolutePath();
        return;
    }
    // Watching starts before the listing, so a file that arrives meanwhile is not missed; one that
    // both see is held once.
    m_monitor = std::make_unique<DirectoryMonitorQFS>(m_directory);
    // Connecting after construction loses nothing: the monitor emits from timers and queued calls
    // on this thread, which run only once control is back in the event loop.
    connect(m_monitor.get(), &DirectoryMonitorQFS::fileAdded, this, &DirectoryStore::onFileAdded);
    connect(m_monitor.get(), &DirectoryMonitorQFS::fileRemoved, this, &DirectoryStore::onFileRemoved);

    QStringList names;
    const QStringList listed = m_directory.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : listed) {
        if (Assets::isListedMediaFile(QFileInfo(m_directory.absoluteFilePath(name))))
            names.append(name);
    }
    names.removeDuplicates();
    // Plain code-unit order puts "B.mov" before "a.mov".
    std::sort(names.begin(), names.end());
    for (const QString& name : qAsConst(names))
        addEntry(new AssetEntry(Quarn::Clip::createClip(QFileInfo(m_directory.absoluteFilePath(name)))));
    Assets::reportStoreRows(count());
}

void DirectoryStore::onFileAdded(const QString& name)
{
    qCDebug(Assets::lcStore) << "DirectoryStore::onFileAdded: " << name;
    const QFileInfo file(m_directory.absoluteFilePath(name));
    // The same test as the first listing: a text file dropped in makes no row.
    if (Assets::isListedMediaFile(file))
        addEntry(new AssetEntry(Quarn::Clip::createClip(file)));
    Assets::reportStoreRows(count());
}

void DirectoryStore::onFileRemoved(const QString& name)
{
    const QFileInfo file(name);
    qCDebug(Assets::lcStore) << "onFileRemoved: " << name << "  " << file.size() << file.lastModified();
    // Collected first and removed afterwards, because removing inside the index loop would shift
    // the rows still to be visited.
    QList<AssetEntry*> gone;
    for (int i = 0; i < count(); ++i) {
        AssetEntry* entry = entryAt(i);
        if (entry->clip && entry->clip->fileName() == name)
            gone.append(entry);
    }
    for (AssetEntry* entry : qAsConst(gone))
        removeEntry(entry);
    // A file that never became a row has no entry to remove, but its notice must still go.
    forgetLeftOut(file.fileName());
    Assets::reportStoreRows(count());
}

void DirectoryStore::insertEntry(AssetEntry* entry)
{
    AssetDataStore::insertEntry(entry);
    Assets::reportStoreRows(count());
}

// Notices are keyed by bare file name, the same form the monitor reports, so onFileRemoved can
// find them. A later reason for the same file replaces the earlier one.
void DirectoryStore::entryLeftOut(AssetEntry* entry)
{
    if (!entry->clip)
        return;
    const QFileInfo file(entry->clip->fileSet().primary().toLocalFile());
    const QString name = file.fileName();
    if (name.isEmpty())
        return;
    QString text;
    // Existence is tested first because QFileInfo gives size 0 for a missing file, which would
    // otherwise be called empty.
    if (!file.exists())
        text = tr("%1 is not listed: the file is gone.").arg(name);
    else if (file.size() == 0)
        text = tr("%1 is not listed: the file is empty.").arg(name);
    else
        text = tr("%1 is not listed: it holds no pictures or sound this program can read.").arg(name);
    m_leftOut.insert(name, text);
    setNotices(m_leftOut.values());
}

void DirectoryStore::entryInserted(AssetEntry* entry)
{
    if (entry->clip)
        forgetLeftOut(QFileInfo(entry->clip->fileSet().primary().toLocalFile()).fileName());
}

void DirectoryStore::forgetLeftOut(const QString& name)
{
    // remove returns how many notices it dropped, so files that had none do not cause the notices
    // to be set again.
    if (m_leftOut.remove(name) > 0)
        setNotices(m_leftOut.values());
}
