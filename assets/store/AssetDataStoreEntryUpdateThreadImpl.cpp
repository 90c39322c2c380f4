/*
 * Tells a store which of its entries to look at again. watchAll files entries under their assets
 * and starts a timer; an asset's change is then looked up in that index and reported for its rows,
 * while timer passes fetch missing log entry and marker records. Results leave as signals and the
 * entries are not written here. The store's thread and the worker's share the watch list, the
 * index and the two fetch tables, so m_lock guards them all.
 */
#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/AssetChangeRelay.h"
#include "assets/entry/AssetEntry.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QMutex>
#include <QtCore/QTimer>
#include <QtCore/QWriteLocker>

AssetDataStoreEntryUpdateThreadImpl::AssetDataStoreEntryUpdateThreadImpl()
{
    connect(Quarn::AssetChangeRelay::instance(), &Quarn::AssetChangeRelay::assetChanged, this,
            &AssetDataStoreEntryUpdateThreadImpl::onAssetChanged);
    // Goes through a signal because watchAll runs on the caller's thread: the emission is queued
    // to the worker's thread, and waits there if its event loop has not begun.
    connect(this, &AssetDataStoreEntryUpdateThreadImpl::startTimer, this,
            &AssetDataStoreEntryUpdateThreadImpl::onStartTimer);
}

AssetDataStoreEntryUpdateThreadImpl::~AssetDataStoreEntryUpdateThreadImpl() = default;

namespace {

QMutex markerReaderLock;

AssetDataStoreEntryUpdateThreadImpl::MarkerReader& markerReaderSlot()
{
    static AssetDataStoreEntryUpdateThreadImpl::MarkerReader reader;
    return reader;
}

Quarn::LogEntryData readMarker(int markerId)
{
    // Copied under the lock and called after it is released, so a slow read does not hold up
    // setMarkerReader.
    AssetDataStoreEntryUpdateThreadImpl::MarkerReader reader;
    {
        QMutexLocker locker(&markerReaderLock);
        reader = markerReaderSlot();
    }
    return reader ? reader(markerId) : Quarn::LogEntryData();
}

} // namespace

void AssetDataStoreEntryUpdateThreadImpl::setMarkerReader(MarkerReader reader)
{
    QMutexLocker locker(&markerReaderLock);
    markerReaderSlot() = std::move(reader);
}

namespace {

// The assets of an entry that it hears, and whether each is heard through the change relay (clips,
// images, files) rather than through signals of its own (sequences).
template <typename Visit> void visitEntryAssets(const AssetEntry* entry, Visit visit)
{
    if (entry->clip)
        visit(static_cast<Quarn::Asset*>(entry->clip.data()), true);
    if (entry->sequence)
        visit(static_cast<Quarn::Asset*>(entry->sequence.data()), false);
    if (entry->image)
        visit(static_cast<Quarn::Asset*>(entry->image.data()), true);
    if (entry->file)
        visit(static_cast<Quarn::Asset*>(entry->file.data()), true);
}

} // namespace

// The caller holds m_lock. The index narrows the search to one asset's rows; just an entry without
// assets needs the scan of the whole list.
bool AssetDataStoreEntryUpdateThreadImpl::isWatched(AssetEntry* entry) const
{
    // The first asset that visitEntryAssets files the entry under, taken without counting a reference.
    const QObject* first = nullptr;
    visitEntryAssets(entry, [&first](Quarn::Asset* asset, bool) {
        if (!first)
            first = asset;
    });
    return first ? m_byAsset.contains(first, entry) : m_watched.contains(entry);
}

void AssetDataStoreEntryUpdateThreadImpl::connectAssets(AssetEntry* entry)
{
    visitEntryAssets(entry, [this, entry](Quarn::Asset* asset, bool relayed) {
        const QObject* key = asset;
        // Asked before the insert, which would make it true for every asset. Two rows of one clip
        // thus call addChangeWatcher once.
        const bool heard = m_byAsset.contains(key);
        m_byAsset.insert(key, entry);
        if (heard)
            return;
        // The first row of the asset in this store: counted once with the relay, or for a sequence
        // its connections made (Unique, in case a lost row left them made).
        if (relayed) {
            asset->addChangeWatcher();
            return;
        }
        auto* sequence = static_cast<Quarn::Sequence*>(asset);
        connect(sequence, &Quarn::Sequence::validChanged, this, &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged,
                Qt::UniqueConnection);
        connect(sequence, &Quarn::Sequence::entriesChanged, this,
                &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged, Qt::UniqueConnection);
        connect(sequence, &Quarn::Sequence::readOnlyChanged, this,
                &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged, Qt::UniqueConnection);
    });
}

// Undoes connectAssets, so the entry must still have the assets it was filed under. With two rows
// of one clip, the first to go leaves the count alone and the second gives it back.
void AssetDataStoreEntryUpdateThreadImpl::forgetAssets(AssetEntry* entry)
{
    // The entry still holds its assets here, so they are alive to be uncounted. A sequence's
    // connections stay while it lives (as they always did); a row that comes back finds them.
    visitEntryAssets(entry, [this, entry](Quarn::Asset* asset, bool relayed) {
        const QObject* key = asset;
        if (m_byAsset.remove(key, entry) > 0 && relayed && !m_byAsset.contains(key))
            asset->removeChangeWatcher();
    });
}

void AssetDataStoreEntryUpdateThreadImpl::watch(AssetEntry* entry)
{
    watchAll({entry});
}

void AssetDataStoreEntryUpdateThreadImpl::watchAll(const QList<AssetEntry*>& entries)
{
    bool added = false;
    {
        QWriteLocker locker(&m_lock);
        m_watched.reserve(m_watched.size() + entries.size());
        m_byAsset.reserve(m_byAsset.size() + entries.size());
        for (AssetEntry* entry : entries) {
            // Entries are filed as the loop goes, so a pointer given twice in one batch is caught
            // here as well.
            if (!entry || isWatched(entry))
                continue;
            connectAssets(entry);
            m_watched.append(entry);
            // An id of -1 means there is no record to fetch, and an entry that already has its in
            // time needs none.
            if (entry->logEntryId != -1 && entry->entryIn.isNull())
                m_logEntriesToFetch.insert(entry, entry->logEntryId);
            if (entry->markerId != -1 && entry->entryIn.isNull())
                m_markersToFetch.insert(entry, entry->markerId);
            added = true;
        }
    }
    if (added)
        emit startTimer();
}

// Waits for a running pass or report to end; after it returns the worker no longer holds the
// entry, and the store may delete it. Signals already queued can still carry the pointer. For an
// entry that is not watched, its assets are not touched.
void AssetDataStoreEntryUpdateThreadImpl::unwatch(AssetEntry* entry)
{
    QWriteLocker locker(&m_lock);
    if (m_watched.removeOne(entry))
        forgetAssets(entry);
    m_logEntriesToFetch.remove(entry);
    m_markersToFetch.remove(entry);
}

void AssetDataStoreEntryUpdateThreadImpl::unwatchAll()
{
    QWriteLocker locker(&m_lock);
    // Before the clearing below, since forgetAssets finds in the index which change watchers to
    // give back.
    for (AssetEntry* entry : qAsConst(m_watched))
        forgetAssets(entry);
    m_watched.clear();
    m_byAsset.clear();
    m_logEntriesToFetch.clear();
    m_markersToFetch.clear();
}

int AssetDataStoreEntryUpdateThreadImpl::watchedCount() const
{
    QReadLocker locker(&m_lock);
    return m_watched.size();
}

void AssetDataStoreEntryUpdateThreadImpl::onStartTimer()
{
    if (!m_timer) {
        // Made on first use rather than in the constructor, so that it belongs to the worker's
        // thread and fires there.
        m_timer = new QTimer(this);
        m_timer->setInterval(100);
        connect(m_timer, &QTimer::timeout, this, &AssetDataStoreEntryUpdateThreadImpl::onTimeout);
    }
    // Starting an active timer would begin its interval anew: with batches arriving every 50 ms,
    // the 100 ms would never run out.
    if (!m_timer->isActive())
        m_timer->start();
}

void AssetDataStoreEntryUpdateThreadImpl::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void AssetDataStoreEntryUpdateThreadImpl::onTimeout()
{
    QWriteLocker locker(&m_lock);
    bool complete = true;
    for (AssetEntry* entry : qAsConst(m_watched))
        complete = updateEntry(entry) && complete;
    if (complete && m_timer)
        m_timer->stop();
}

// Called with m_lock held for writing, as it takes answered records out of the fetch tables. False
// means the clip is absent or not valid yet, and then nothing is fetched.
bool AssetDataStoreEntryUpdateThreadImpl::updateEntry(AssetEntry* entry)
{
    if (!entry->clip || !entry->clip->isValid())
        return false;
    const auto logEntry = m_logEntriesToFetch.constFind(entry);
    if (logEntry != m_logEntriesToFetch.constEnd()) {
        const int id = logEntry.value();
        const Quarn::LogEntryData record = QuarnAPI::client()->getLogEntry(id);
        if (record.isValid()) {
            m_logEntriesToFetch.remove(entry);
            emit entryCompleted(entry, record, false);
        } else {
            qCWarning(Assets::lcStore) << "EntryUpdateThreadImpl::updateEntry: failed to update log entry:" << id;
        }
    }
    // When both records arrive in one pass the log entry's signal goes first, so the marker's in
    // time and comment are the ones the store keeps.
    const auto marker = m_markersToFetch.constFind(entry);
    if (marker != m_markersToFetch.constEnd()) {
        const int id = marker.value();
        const Quarn::LogEntryData record = readMarker(id);
        if (record.logEntryID() > 0 && !record.uuid().isNull()) {
            m_markersToFetch.remove(entry);
            emit entryCompleted(entry, record, true);
        } else {
            qCWarning(Assets::lcStore) << "EntryUpdateThreadImpl::updateEntry: failed to update marker entry:" << id;
        }
    }
    return true;
}

void AssetDataStoreEntryUpdateThreadImpl::reportChanged(const QObject* asset, Quarn::Field field)
{
    QWriteLocker locker(&m_lock);
    // Newest row first in the hash: reported in the order the rows were watched.
    const QList<AssetEntry*> rows = m_byAsset.values(asset);
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        emit entryChanged(*row, field);
}

void AssetDataStoreEntryUpdateThreadImpl::onAssetChanged(QObject* asset, Quarn::Field field)
{
    // Only looked up, never followed: the asset may be gone by now.
    reportChanged(asset, field);
}

void AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged()
{
    // The sequence's three signals share this slot, so sender() tells which sequence changed.
    // Reporting it as media data makes the store drop the row's pixmaps.
    if (qobject_cast<const Quarn::Sequence*>(sender()))
        reportChanged(sender(), Quarn::FieldMediaData);
}
