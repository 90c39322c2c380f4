#include "browser/logging/QuarnLogDataProvider.h"

#include "assets/asset/EditedFields.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/UnsentLogEntries.h"
#include "database/connection/Connection.h"
#include "records/sequence/SequenceMarkerData.h"
#include "services/json/JSONClient.h"
#include "services/json/RefusedSaves.h"
#include "services/json/ServiceAnswers.h"
#include "services/metadata/QuarnAPI.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

namespace Logging {

namespace {

constexpr int storedSequenceType = 2;
// How often the kept edits are offered to the service again.
constexpr int keptRetryMs = 30000;

// The log-entry part of a marker, as a log list shows it.
Quarn::LogEntryData markerAsLogRecord(const Quarn::SequenceMarkerData& marker)
{
    return static_cast<const Quarn::LogEntryData&>(marker);
}

// What the user is told of a log entry's or marker's edit (or of the new record, without fields) that
// the server refused for good.
Services::RefusedSave refusedLogEdit(const Quarn::LogEntryData& record, bool marker, bool created)
{
    const QString at = record.inTime().toString(Media::Timecode::FormatDisplay);
    QString item;
    if (marker)
        item = created ? QCoreApplication::translate("Logging::QuarnLogDataProvider", "the new marker at %1").arg(at)
                       : QCoreApplication::translate("Logging::QuarnLogDataProvider", "the marker at %1").arg(at);
    else if (created)
        item = QCoreApplication::translate("Logging::QuarnLogDataProvider", "the new log entry at %1").arg(at);
    else
        item = QCoreApplication::translate("Logging::QuarnLogDataProvider", "the log entry \"%1\" at %2")
                   .arg(record.name(), at);
    Services::RefusedSave save = Assets::refusedEdit(item, record, marker ? 2 : 1);
    if (created) {
        save.fields.clear();
        save.customKeys.clear();
    }
    return save;
}

// A fetched record counts only with the ids and uuid of a stored one.
bool providerFoundLogEntry(const Quarn::LogEntryData& record)
{
    return record.logEntryID() > 0 && record.captureID() > 0 && !record.uuid().isNull();
}

} // namespace

// The provider's writing, shared with the flushes that run off the window's thread: what it remembers of
// markers and creates is guarded, and no lock is held while the service is asked.
class QuarnLogWriter : public LogWriter
{
public:
    void createEntry(LogListEntry& entry) override;
    void updateEntry(LogListEntry& entry) override;
    void deleteEntry(const LogListEntry& entry) override;
    QString serviceName() const override { return QStringLiteral("metadata"); }

    mutable QMutex lock;
    Quarn::SequencePtrList sequences;
    // The marker behind each entry of a stored sequence, by local entry id; the marker id is -1 until
    // the marker is created.
    QHash<int, Quarn::SequenceMarkerData> markers;
    // The local ids of the entries whose creation the server refused for good: not asked again.
    QSet<int> refusedCreates;
    // The records whose create failed without a clear answer (a time-out, a lost connection, a failed read
    // back): the service may have carried it out, so each is looked for by its uuid before it is sent again.
    QSet<QUuid> uncertainCreates;

    bool isMarker(int localId) const
    {
        QMutexLocker locker(&lock);
        return markers.contains(localId);
    }

    Quarn::SequencePtr storedSequence(int sequenceId) const
    {
        QMutexLocker locker(&lock);
        for (const Quarn::SequencePtr& sequence : sequences)
            if (sequence && sequence->isValid() && sequence->type() == storedSequenceType
                && sequence->sequenceId() == sequenceId)
                return sequence;
        return Quarn::SequencePtr();
    }

    // The entry for a marker: its time in the sequence, under the sequence's log id so the model finds
    // the sequence's range and clips for it.
    std::unique_ptr<LogListEntry> entryForMarker(const Quarn::SequenceMarkerData& marker)
    {
        Quarn::LogEntryData record = markerAsLogRecord(marker);
        const Quarn::SequencePtr sequence = storedSequence(marker.sequenceID());
        if (sequence) {
            record.setCaptureID(sequence->logID());
            if (record.inTime().isNull()) {
                const Quarn::SequenceEntry entry = sequence->entryForDatabaseId(marker.sequenceEntryID());
                record.setInTime(sequence->sequenceTime(entry, marker.timeInSequenceEntry()));
            }
        }
        auto entry = std::make_unique<LogListEntry>(record);
        entry->clearModified();
        QMutexLocker locker(&lock);
        markers.insert(entry->id(), marker);
        return entry;
    }

    // Places the marker at a sequence time: its sequence entry and the time inside it. False when no
    // stored entry of the sequence covers the time.
    bool placeMarker(Quarn::SequenceMarkerData& marker, const Media::Timecode& time) const
    {
        const Quarn::SequencePtr sequence = storedSequence(marker.sequenceID());
        if (!sequence) {
            qCWarning(Browser::lcLogging)
                << "QuarnLogDataProvider: sequence of the marker is not shown:" << marker.sequenceID();
            return false;
        }
        Media::Timecode source;
        const Quarn::SequenceEntry entry = sequence->findTimeInSequence(time, &source);
        const int entryId = entry.record().entryID();
        if (entryId <= 0 || source.isNull()) {
            qCWarning(Browser::lcLogging)
                << "QuarnLogDataProvider: no stored sequence entry at" << time.toString(Media::Timecode::FormatPlain)
                << "of sequence" << marker.sequenceID();
            return false;
        }
        marker.setSequenceEntryID(entryId);
        marker.setTimeInSequenceEntry(source);
        return true;
    }

    // The record's values on the marker; its setters mark only what changed.
    static void copyIntoMarker(const Quarn::LogEntryData& record, Quarn::SequenceMarkerData& marker)
    {
        marker.setName(record.name(), true);
        marker.setComment(record.comment());
        marker.setEvent(record.event());
        marker.setColor(record.color());
        marker.setRating(record.rating());
        const QVariantMap custom = record.custom();
        for (auto it = custom.cbegin(); it != custom.cend(); ++it)
            if (marker.customValue(it.key()) != it.value())
                marker.setCustomValue(it.key(), it.value());
    }

    Quarn::SequenceMarkerData markerOf(int localId) const
    {
        QMutexLocker locker(&lock);
        return markers.value(localId);
    }

    void keepMarker(int localId, const Quarn::SequenceMarkerData& marker)
    {
        QMutexLocker locker(&lock);
        markers.insert(localId, marker);
    }

    void createMarker(LogListEntry& entry)
    {
        Quarn::LogEntryData& record = entry.data();
        if (record.logEntryID() > 0)
            return;
        Quarn::SequenceMarkerData marker = markerOf(entry.id());
        copyIntoMarker(record, marker);
        if (!placeMarker(marker, record.inTime()))
            return;
        marker.setCaptureID(-1);
        if (!QuarnAPI::client()->createSequenceMarker(marker) || marker.logEntryID() <= 0) {
            if (Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, true, true))) {
                QMutexLocker locker(&lock);
                refusedCreates.insert(entry.id());
            }
            return;
        }
        record.setLogEntryID(marker.logEntryID());
        record.setUuid(marker.uuid());
        record.clearSetFields();
        keepMarker(entry.id(), marker);
    }

    void updateMarker(LogListEntry& entry)
    {
        Quarn::LogEntryData& record = entry.data();
        if (record.logEntryID() <= 0 || !record.hasSetFields())
            return;
        Quarn::SequenceMarkerData marker = markerOf(entry.id());
        marker.clearSetFields();
        copyIntoMarker(record, marker);
        if (record.isFieldSet(Quarn::LogEntryData::FieldInTime) && !placeMarker(marker, record.inTime()))
            return;
        if (marker.hasSetFields() && !QuarnAPI::client()->updateSequenceMarker(marker)) {
            // Refused for good, it would be sent again on every flush.
            if (Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, true, false)))
                record.clearSetFields();
            return;
        }
        record.clearSetFields();
        keepMarker(entry.id(), marker);
    }
};

class QuarnLogDataProvider::QuarnLogDataProviderPrivate
{
public:
    Media::FrameRate frameRate;
    QList<CustomColumn> columns;
    std::shared_ptr<QuarnLogWriter> writer = std::make_shared<QuarnLogWriter>();

    // Offers the kept edits to the service now and then, off the window's thread, one sending at a time.
    QTimer keptTimer;
    QFutureWatcher<int> keptSending;

    void sendKept()
    {
        if (keptSending.isRunning())
            return;
        keptSending.setFuture(QtConcurrent::run(Services::ServiceAnswers::pool(), [] {
            Services::ServiceAnswers::cutPausesAtEnd();
            return UnsentLogEntries::send();
        }));
    }
};

QuarnLogDataProvider::QuarnLogDataProvider(QObject* parent)
    : LogDataProviderInterface(parent)
    , d(std::make_unique<QuarnLogDataProviderPrivate>())
{
    // Kept edits may come from any thread's flush: the timer runs while the provider lives, and a sending
    // with nothing kept ends at once.
    d->keptTimer.setInterval(keptRetryMs);
    connect(&d->keptTimer, &QTimer::timeout, this, [this] { d->sendKept(); });
    d->keptTimer.start();
    // What an earlier run kept, once the window is up.
    QTimer::singleShot(0, this, [this] { d->sendKept(); });
}

QuarnLogDataProvider::~QuarnLogDataProvider() = default;

void QuarnLogDataProvider::setFrameRate(const Media::FrameRate& rate)
{
    // The custom columns and the log tables are read on this thread from now on.
    for (const QString& name : {QStringLiteral("corvanel"), QStringLiteral("quarn_custom")}) {
        Database::Connection* connection = Database::Connection::keepAlive(name);
        if (connection && !connection->isOpen())
            connection->open();
    }
    d->frameRate = rate;
}

void QuarnLogDataProvider::setCustomColumns(const QList<CustomColumn>& columns)
{
    d->columns = columns;
}

void QuarnLogDataProvider::setSequences(const Quarn::SequencePtrList& sequences)
{
    QMutexLocker locker(&d->writer->lock);
    d->writer->sequences = sequences;
}

std::vector<std::unique_ptr<LogListEntry>> QuarnLogDataProvider::fetchEntries(Quarn::Sequence::Kind kind, int id)
{
    std::vector<std::unique_ptr<LogListEntry>> entries;
    if (kind == Quarn::Sequence::StoredSequence) {
        for (const Quarn::SequenceMarkerData& marker : QuarnAPI::client()->getSequenceMarkers(id))
            entries.push_back(d->writer->entryForMarker(marker));
        return entries;
    }
    for (const Quarn::LogEntryData& record : QuarnAPI::client()->getLogEntriesForCapture(id, 0)) {
        auto entry = std::make_unique<LogListEntry>(record);
        entry->clearModified();
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::unique_ptr<LogListEntry> QuarnLogDataProvider::fetchEntry(int sequenceType, int dbId, bool withCustomValues)
{
    if (sequenceType == storedSequenceType) {
        const Quarn::SequenceMarkerData marker = QuarnAPI::client()->getSequenceMarker(dbId, false);
        if (!marker.isValid())
            return nullptr;
        return d->writer->entryForMarker(marker);
    }
    const Quarn::LogEntryData record = withCustomValues ? QuarnAPI::client()->getLogEntryWithCustomValues(dbId)
                                                        : QuarnAPI::client()->getLogEntry(dbId);
    if (!providerFoundLogEntry(record))
        return nullptr;
    auto entry = std::make_unique<LogListEntry>(record);
    entry->clearModified();
    return entry;
}

void QuarnLogDataProvider::adoptEntry(const LogListEntry& entry, int sequenceType, int id)
{
    if (sequenceType != storedSequenceType)
        return;
    Quarn::SequenceMarkerData marker;
    marker.setSequenceID(id);
    d->writer->keepMarker(entry.id(), marker);
}

bool QuarnLogDataProvider::canCreate(const LogListEntry& entry)
{
    QMutexLocker locker(&d->writer->lock);
    return !d->writer->refusedCreates.contains(entry.id());
}

void QuarnLogDataProvider::createEntry(LogListEntry& entry)
{
    d->writer->createEntry(entry);
}

void QuarnLogDataProvider::updateEntry(LogListEntry& entry)
{
    d->writer->updateEntry(entry);
}

void QuarnLogDataProvider::deleteEntry(const LogListEntry& entry)
{
    d->writer->deleteEntry(entry);
}

std::shared_ptr<LogWriter> QuarnLogDataProvider::offThreadWriter()
{
    return d->writer;
}

void QuarnLogWriter::createEntry(LogListEntry& entry)
{
    if (isMarker(entry.id())) {
        createMarker(entry);
        return;
    }
    // Only the records still without an id: one failed capture must not make the others twice.
    for (int capture : entry.captureIDs()) {
        Quarn::LogEntryData& record = entry.data(capture);
        if (record.logEntryID() > 0)
            continue;
        // The record's own identity goes with its create, so that a create whose answer never came is
        // found again instead of being stored twice.
        if (record.uuid().isNull())
            record.setUuid(QUuid::createUuid());
        bool uncertain;
        {
            QMutexLocker locker(&lock);
            uncertain = uncertainCreates.contains(record.uuid());
        }
        if (uncertain) {
            const int stored = UnsentLogEntries::storedIdOf(record);
            // Not known yet whether the service has it: neither sent again nor given up.
            if (stored < 0)
                continue;
            {
                QMutexLocker locker(&lock);
                uncertainCreates.remove(record.uuid());
            }
            if (stored > 0) {
                // Carried out after all: the fields stay marked, so the model's update writes what the
                // user has since changed, and the picture the create did not get to send.
                qCInfo(Browser::lcLogging) << "QuarnLogDataProvider::createEntry: the service stored the entry of"
                                           << "capture" << capture << "as" << stored;
                record.setLogEntryID(stored);
                continue;
            }
        }
        const Quarn::LogEntryData before = record;
        if (!QuarnAPI::client()->createLogEntry(record) || !providerFoundLogEntry(record)) {
            qCWarning(Browser::lcLogging) << "QuarnLogDataProvider::createEntry: failed for capture" << capture;
            record = before;
            const bool refused = Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, false, true));
            QMutexLocker locker(&lock);
            if (refused)
                refusedCreates.insert(entry.id());
            else
                uncertainCreates.insert(record.uuid());
        }
    }
}

void QuarnLogWriter::updateEntry(LogListEntry& entry)
{
    if (isMarker(entry.id())) {
        updateMarker(entry);
        return;
    }
    for (int capture : entry.captureIDs()) {
        Quarn::LogEntryData& record = entry.data(capture);
        // Refused for good, it would be sent again on every flush.
        if (record.logEntryID() > 0 && record.hasSetFields() && !QuarnAPI::client()->updateLogEntry(record)
            && Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, false, false)))
            record.clearSetFields();
    }
}

void QuarnLogWriter::deleteEntry(const LogListEntry& entry)
{
    bool marker;
    Quarn::SequenceMarkerData stored;
    {
        QMutexLocker locker(&lock);
        marker = markers.contains(entry.id());
        if (marker)
            stored = markers.take(entry.id());
    }
    if (marker) {
        if (stored.logEntryID() > 0)
            QuarnAPI::client()->deleteSequenceMarker(stored);
        return;
    }
    // A delete that fails in passing is kept, and sent with the other kept edits.
    for (const Quarn::LogEntryData& record : entry.records())
        if (record.logEntryID() > 0 && !QuarnAPI::client()->deleteLogEntry(record.logEntryID())
            && Util::JSONClient::lastHttpStatus() != 404)
            UnsentLogEntries::keepDelete(record.logEntryID());
}

void QuarnLogDataProvider::keepUnsent(const QList<const LogListEntry*>& entries)
{
    for (const LogListEntry* entry : entries) {
        {
            QMutexLocker locker(&d->writer->lock);
            if (d->writer->markers.contains(entry->id()) || d->writer->refusedCreates.contains(entry->id()))
                continue;
        }
        for (Quarn::LogEntryData record : entry->records()) {
            if (record.captureID() <= 0)
                continue;
            if (record.logEntryID() <= 0) {
                if (record.uuid().isNull())
                    record.setUuid(QUuid::createUuid());
                UnsentLogEntries::keepCreate(record);
            } else if (record.hasSetFields()) {
                UnsentLogEntries::keepUpdate(record);
            } else {
                continue;
            }
            qCWarning(Browser::lcLogging)
                << "QuarnLogDataProvider: the metadata service did not store the log entry at"
                << record.inTime().toString(Media::Timecode::FormatDisplay) << "- kept in" << UnsentLogEntries::path();
        }
    }
}

void QuarnLogDataProvider::keepDeletes(const QList<LogListEntry>& entries)
{
    for (const LogListEntry& entry : entries) {
        if (d->writer->isMarker(entry.id()))
            continue;
        for (const Quarn::LogEntryData& record : entry.records())
            if (record.logEntryID() > 0)
                UnsentLogEntries::keepDelete(record.logEntryID());
    }
}

bool QuarnLogDataProvider::flushesImmediately() const
{
    return false;
}

Media::FrameRate QuarnLogDataProvider::frameRate() const
{
    return d->frameRate;
}

QList<CustomColumn> QuarnLogDataProvider::customColumns() const
{
    return d->columns;
}

bool QuarnLogDataProvider::isMarkerEntry(int localId) const
{
    return d->writer->isMarker(localId);
}

} // namespace Logging
