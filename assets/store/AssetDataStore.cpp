#include "assets/store/AssetDataStore.h"

#include "assets/AssetsLogging.h"
#include "assets/entry/AssetEntry.h"
#include "assets/store/AsetDataStoreEntryUpdateThreadManager.h"
#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"
#include "assets/user/CurrentUser.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/json/QuarnJSONClient.h"
#include "services/json/ServiceAnswers.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QHash>
#include <QtCore/QSet>

namespace AssetDataStoreIndex {

// An entry's identity as its equality sees it, so that a held duplicate is found without a scan.
struct Key
{
    const AssetEntry* entry;
    bool operator==(const Key& other) const { return *entry == *other.entry; }
};

uint qHash(const Key& key, uint seed = 0)
{
    return ::qHash(*key.entry, seed);
}

} // namespace AssetDataStoreIndex

namespace {

// The search service's "exclude-virtual-subclips" setting, read off the window's thread: a store asks at
// its construction and learns the answer when it comes. Stores made while a read is on its way wait for
// that one, so a stalled service holds one read, not one a store.
class VirtualSubclipsSetting
{
public:
    // Made by the first store (main thread).
    static VirtualSubclipsSetting* instance()
    {
        static auto* setting = new VirtualSubclipsSetting;
        return setting;
    }

    // The last answer; false before the first or when the last could not be read.
    bool value() const { return m_value; }

    // Its finished() follows each answer, once value() holds it.
    const QFutureWatcher<bool>& answers() const { return m_watcher; }

    // Starts a read unless one is on its way.
    void read()
    {
        if (m_watcher.isRunning())
            return;
        // Service discovery lives on the application's thread: made here, before the worker asks it, so that
        // a worker never makes it and hands it over as it ends.
        ServiceMonitor::instance();
        const QPair<QString, QString> credentials = Assets::CurrentUser::credentials();
        // On the service calls' pool: a stalled read holds one of its threads, never the global pool's.
        m_watcher.setFuture(QtConcurrent::run(Services::ServiceAnswers::pool(), [credentials] {
            Quarn::JSONClient search(Quarn::Service::Search, credentials);
            const QVariant exclude = search.getServiceSetting(QStringLiteral("search"),
                                                              QStringLiteral("exclude-virtual-subclips"), QVariant());
            return !Util::JSONClient::hasLastError() && exclude.toBool();
        }));
    }

private:
    VirtualSubclipsSetting()
    {
        // Connected before any store's, so that the stores read the new answer.
        QObject::connect(&m_watcher, &QFutureWatcher<bool>::finished, [this] { m_value = m_watcher.result(); });
    }

    QFutureWatcher<bool> m_watcher;
    bool m_value = false;
};

} // namespace

class AssetDataStore::AssetDataStorePrivate
{
public:
    QList<AssetEntry*> pending;
    QList<AssetEntry*> current;
    // Every held entry by its identity; equal entries are never held twice.
    QHash<AssetDataStoreIndex::Key, AssetEntry*> held;
    std::unique_ptr<AsetDataStoreEntryUpdateThreadManager> manager;
    QStringList notices;

    AssetDataStoreEntryUpdateThreadImpl* worker() const { return manager->worker(); }
    void forget(AssetEntry* entry) { held.remove(AssetDataStoreIndex::Key{entry}); }
};

AssetDataStore::AssetDataStore(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<AssetDataStorePrivate>())
{
    d->manager = std::make_unique<AsetDataStoreEntryUpdateThreadManager>();
    connect(d->manager.get(), &AsetDataStoreEntryUpdateThreadManager::entryChanged, this,
            &AssetDataStore::onEntryChanged);
    connect(d->manager.get(), &AsetDataStoreEntryUpdateThreadManager::entryCompleted, this,
            &AssetDataStore::onEntryCompleted);
    d->manager->start(QThread::InheritPriority);

    VirtualSubclipsSetting* setting = VirtualSubclipsSetting::instance();
    m_excludeVirtualSubclips = setting->value();
    connect(&setting->answers(), &QFutureWatcher<bool>::finished, this, [this, setting] {
        const bool exclude = setting->value();
        m_excludeVirtualSubclipsKnown = true;
        if (exclude == m_excludeVirtualSubclips)
            return;
        m_excludeVirtualSubclips = exclude;
        emit excludeVirtualSubclipsChanged();
    });
    setting->read();
}

void AssetDataStore::onEntryCompleted(AssetEntry* entry, const Quarn::LogEntryData& record, bool marker)
{
    // Written here, on the thread that reads entries, rather than by the worker.
    if (!entry || (!d->current.contains(entry) && !d->pending.contains(entry)))
        return;
    if (marker) {
        entry->entryIn = record.inTime();
        entry->entryComment = record.comment();
        entry->setMarkerColor(record.color());
    } else {
        entry->entryIn = record.inTime();
        entry->entryOut = record.outTime();
        entry->setThumbnailName(record.thumbnailName());
        entry->entryComment = record.comment();
        entry->entryName = record.name();
    }
    onEntryChanged(entry, Quarn::FieldThumbnail);
}

AssetDataStore::~AssetDataStore()
{
    qCDebug(Assets::lcStore) << "AssetDataStore::DTOR";
    qCDebug(Assets::lcStore) << "  Current entries:" << d->current.size();
    qCDebug(Assets::lcStore) << "  Pending:        " << d->pending.size();
    d->worker()->unwatchAll();
    d->held.clear();
    qDeleteAll(d->current);
    qDeleteAll(d->pending);
    d->current.clear();
    d->pending.clear();
    d->manager.reset();
}

void AssetDataStore::addEntry(AssetEntry* entry)
{
    addEntries({entry});
}

void AssetDataStore::addEntries(const QList<AssetEntry*>& entries)
{
    QList<AssetEntry*> watched;
    QList<AssetEntry*> rows;
    watched.reserve(entries.size());
    rows.reserve(entries.size());
    d->held.reserve(d->held.size() + entries.size());
    for (AssetEntry* entry : entries) {
        if (!entry)
            continue;
        // Also catches an entry equal to one earlier in the same batch.
        if (AssetEntry* held = d->held.value(AssetDataStoreIndex::Key{entry})) {
            held->staleMark = false;
            if (held != entry)
                delete entry;
            continue;
        }
        entry->staleMark = false;
        d->held.insert(AssetDataStoreIndex::Key{entry}, entry);
        watched.append(entry);
        if (entry->isValid())
            rows.append(entry);
        else
            d->pending.append(entry);
    }
    d->worker()->watchAll(watched);
    if (rows.isEmpty())
        return;
    for (AssetEntry* entry : qAsConst(rows))
        prepareRow(entry);
    const int first = d->current.size();
    emit beginInsert(first, first + rows.size() - 1);
    d->current.append(rows);
    for (AssetEntry* entry : qAsConst(rows))
        entryInserted(entry);
    emit endInsert();
    for (AssetEntry* entry : qAsConst(rows))
        emit entryAdded(entry);
}

void AssetDataStore::insertEntry(AssetEntry* entry)
{
    if (!entry)
        return;
    for (int i = d->pending.size() - 1; i >= 0; --i) {
        AssetEntry* waiting = d->pending.at(i);
        if (*waiting == *entry) {
            d->pending.removeAt(i);
            if (waiting != entry) {
                d->worker()->unwatch(waiting);
                if (d->held.value(AssetDataStoreIndex::Key{waiting}) == waiting)
                    d->forget(waiting);
                delete waiting;
            }
        }
    }
    d->held.insert(AssetDataStoreIndex::Key{entry}, entry);
    prepareRow(entry);
    emit beginInsert(d->current.size(), d->current.size());
    d->current.append(entry);
    entryInserted(entry);
    emit endInsert();
    emit entryAdded(entry);
}

void AssetDataStore::removeEntry(AssetEntry* entry)
{
    d->worker()->unwatch(entry);
    const int index = d->current.indexOf(entry);
    if (index < 0)
        return;
    emit beginRemove(index);
    d->current.removeAt(index);
    d->forget(entry);
    emit endRemove();
    emit entryRemoved(entry);
    delete entry;
}

void AssetDataStore::removeEntryAt(int index)
{
    if (index < 0 || index >= d->current.size())
        return;
    emit beginRemove(index);
    AssetEntry* entry = d->current.takeAt(index);
    d->worker()->unwatch(entry);
    d->forget(entry);
    emit endRemove();
    emit entryRemoved(entry);
    delete entry;
}

void AssetDataStore::clear()
{
    emit beginClear();
    d->worker()->unwatchAll();
    while (!d->current.isEmpty())
        removeEntry(d->current.first());
    for (AssetEntry* entry : qAsConst(d->pending))
        d->forget(entry);
    qDeleteAll(d->pending);
    d->pending.clear();
    emit endClear();
}

int AssetDataStore::count() const
{
    return d->current.size();
}

AssetEntry* AssetDataStore::entryAt(int index) const
{
    return d->current.at(index);
}

QList<int> AssetDataStore::indexesOf(AssetEntry* entry) const
{
    QList<int> indexes;
    for (int i = 0; i < d->current.size(); ++i)
        if (d->current.at(i) == entry)
            indexes.append(i);
    return indexes;
}

int AssetDataStore::pendingCount() const
{
    return d->pending.size();
}

void AssetDataStore::markAllStale()
{
    for (AssetEntry* entry : qAsConst(d->pending))
        entry->staleMark = true;
    for (AssetEntry* entry : qAsConst(d->current))
        entry->staleMark = true;
}

void AssetDataStore::removeStaleEntries()
{
    const QList<AssetEntry*> current = d->current;
    for (AssetEntry* entry : current)
        if (entry->staleMark)
            removeEntry(entry);
    for (int i = d->pending.size() - 1; i >= 0; --i) {
        AssetEntry* entry = d->pending.at(i);
        if (!entry->staleMark)
            continue;
        d->pending.removeAt(i);
        d->worker()->unwatch(entry);
        if (d->held.value(AssetDataStoreIndex::Key{entry}) == entry)
            d->forget(entry);
        delete entry;
    }
}

void AssetDataStore::onEntryChanged(AssetEntry* entry, Quarn::Field field)
{
    // The pointer crossed threads and may name an entry deleted meanwhile: it is compared, not
    // followed, until it is found in a list.
    if (!entry || (!d->current.contains(entry) && !d->pending.contains(entry)))
        return;
    const QList<int> indexes = indexesOf(entry);
    const bool valid = entry->isValid();
    if (indexes.isEmpty() && valid) {
        insertEntry(entry);
        return;
    }
    if (!indexes.isEmpty() && !valid) {
        removeEntry(entry);
        rowLeft();
        return;
    }
    if (!valid) {
        const Quarn::AssetPtr asset = entry->asset();
        if (indexes.isEmpty() && asset && !asset->generatePending())
            entryLeftOut(entry);
        return;
    }
    if (field == Quarn::FieldThumbnail || field == Quarn::FieldMediaData || field == Quarn::FieldStatusFlags)
        for (int index : indexes)
            d->current.at(index)->clearPixmaps();
    for (int index : indexes)
        emit dataChanged(index);
}

QStringList AssetDataStore::notices() const
{
    return d->notices;
}

void AssetDataStore::setNotices(const QStringList& notices)
{
    if (notices == d->notices)
        return;
    d->notices = notices;
    emit noticesChanged();
}
