#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"

#include "assets/AssetsLogging.h"
#include "assets/entry/AssetEntry.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QMutex>
#include <QtCore/QTimer>
#include <QtCore/QWriteLocker>

AssetDataStoreEntryUpdateThreadImpl::AssetDataStoreEntryUpdateThreadImpl()
{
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

void AssetDataStoreEntryUpdateThreadImpl::watch(AssetEntry* entry)
{
    {
        QWriteLocker locker(&m_lock);
        if (m_watchedSet.contains(entry))
            return;
        // Each connection exists once however often its asset is watched.
        if (entry->clip)
            connect(entry->clip.data(), &Quarn::Asset::valueChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onClipChanged, Qt::UniqueConnection);
        if (entry->sequence) {
            Quarn::Sequence* sequence = entry->sequence.data();
            connect(sequence, &Quarn::Sequence::validChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged, Qt::UniqueConnection);
            connect(sequence, &Quarn::Sequence::entriesChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged, Qt::UniqueConnection);
            connect(sequence, &Quarn::Sequence::readOnlyChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged, Qt::UniqueConnection);
        }
        if (entry->image)
            connect(entry->image.data(), &Quarn::Asset::valueChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onImageChanged, Qt::UniqueConnection);
        if (entry->file)
            connect(entry->file.data(), &Quarn::Asset::valueChanged, this,
                    &AssetDataStoreEntryUpdateThreadImpl::onFileChanged, Qt::UniqueConnection);
        m_watched.append(entry);
        m_watchedSet.insert(entry);
        if (entry->logEntryId != -1 && entry->entryIn.isNull())
            m_logEntriesToFetch.insert(entry, entry->logEntryId);
        if (entry->markerId != -1 && entry->entryIn.isNull())
            m_markersToFetch.insert(entry, entry->markerId);
    }
    emit startTimer();
}

void AssetDataStoreEntryUpdateThreadImpl::unwatch(AssetEntry* entry)
{
    QWriteLocker locker(&m_lock);
    if (m_watchedSet.remove(entry))
        m_watched.removeOne(entry);
    m_logEntriesToFetch.remove(entry);
    m_markersToFetch.remove(entry);
}

void AssetDataStoreEntryUpdateThreadImpl::unwatchAll()
{
    QWriteLocker locker(&m_lock);
    m_watched.clear();
    m_watchedSet.clear();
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
        m_timer = new QTimer(this);
        m_timer->setInterval(100);
        connect(m_timer, &QTimer::timeout, this, &AssetDataStoreEntryUpdateThreadImpl::onTimeout);
    }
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

bool AssetDataStoreEntryUpdateThreadImpl::updateEntry(AssetEntry* entry)
{
    if (!entry->clip || !entry->clip->isValid())
        return false;
    const auto logEntry = m_logEntriesToFetch.constFind(entry);
    if (logEntry != m_logEntriesToFetch.constEnd()) {
        const int id = logEntry.value();
        const Quarn::LogEntryData record = QuarnAPI::getLogEntry(id, false);
        if (record.isValid()) {
            m_logEntriesToFetch.remove(entry);
            emit entryCompleted(entry, record, false);
        } else {
            qCWarning(Assets::lcStore) << "EntryUpdateThreadImpl::updateEntry: failed to update log entry:" << id;
        }
    }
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

template <typename Match> void AssetDataStoreEntryUpdateThreadImpl::reportMatching(Match match, Quarn::Field field)
{
    QWriteLocker locker(&m_lock);
    for (AssetEntry* entry : qAsConst(m_watched))
        if (match(entry))
            emit entryChanged(entry, field);
}

void AssetDataStoreEntryUpdateThreadImpl::onClipChanged(Quarn::Field field)
{
    const auto* clip = qobject_cast<const Quarn::Clip*>(sender());
    if (clip)
        reportMatching([clip](AssetEntry* entry) { return entry->clip.data() == clip; }, field);
}

void AssetDataStoreEntryUpdateThreadImpl::onSequenceChanged()
{
    const auto* sequence = qobject_cast<const Quarn::Sequence*>(sender());
    if (sequence)
        reportMatching([sequence](AssetEntry* entry) { return entry->sequence.data() == sequence; },
                       Quarn::FieldMediaData);
}

void AssetDataStoreEntryUpdateThreadImpl::onImageChanged(Quarn::Field field)
{
    const auto* image = qobject_cast<const Quarn::Image*>(sender());
    if (image)
        reportMatching([image](AssetEntry* entry) { return entry->image.data() == image; }, field);
}

void AssetDataStoreEntryUpdateThreadImpl::onFileChanged(Quarn::Field field)
{
    const auto* file = qobject_cast<const Quarn::File*>(sender());
    if (file)
        reportMatching([file](AssetEntry* entry) { return entry->file.data() == file; }, field);
}
