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
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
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

class QuarnLogDataProvider::QuarnLogDataProviderPrivate
{
public:
    Media::FrameRate frameRate;
    QList<CustomColumn> columns;
    Quarn::SequencePtrList sequences;
    // The marker behind each entry of a stored sequence, by local entry id; the marker id is -1 until
    // the marker is created.
    QHash<int, Quarn::SequenceMarkerData> markers;
    // The local ids of the entries whose creation the server refused for good: not asked again.
    QSet<int> refusedCreates;
    // The records whose create failed without a clear answer (a time-out, a lost connection, a failed read
    // back): the service may have carried it out, so each is looked for by its uuid before it is sent again.
    QSet<QUuid> uncertainCreates;

    // Sends the kept edits while there are any.
    QTimer keptTimer;

    Quarn::SequencePtr storedSequence(int sequenceId) const
    {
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

    void createMarker(LogListEntry& entry)
    {
        Quarn::LogEntryData& record = entry.data(LogListEntry::AllCaptures);
        if (record.logEntryID() > 0)
            return;
        Quarn::SequenceMarkerData marker = markers.value(entry.id());
        copyIntoMarker(record, marker);
        if (!placeMarker(marker, record.inTime()))
            return;
        marker.setCaptureID(-1);
        if (!QuarnAPI::client()->createSequenceMarker(marker) || marker.logEntryID() <= 0) {
            if (Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, true, true)))
                refusedCreates.insert(entry.id());
            return;
        }
        record.setLogEntryID(marker.logEntryID());
        record.setUuid(marker.uuid());
        record.clearSetFields();
        markers.insert(entry.id(), marker);
    }

    void updateMarker(LogListEntry& entry)
    {
        Quarn::LogEntryData& record = entry.data(LogListEntry::AllCaptures);
        if (record.logEntryID() <= 0 || !record.hasSetFields())
            return;
        Quarn::SequenceMarkerData marker = markers.value(entry.id());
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
        markers.insert(entry.id(), marker);
    }
};

QuarnLogDataProvider::QuarnLogDataProvider(QObject* parent)
    : LogDataProviderInterface(parent)
    , d(std::make_unique<QuarnLogDataProviderPrivate>())
{
    d->keptTimer.setInterval(keptRetryMs);
    connect(&d->keptTimer, &QTimer::timeout, this, [this] {
        if (UnsentLogEntries::send() == 0)
            d->keptTimer.stop();
    });
    // What an earlier run kept, once the window is up.
    QTimer::singleShot(0, this, [this] {
        if (UnsentLogEntries::count() > 0 && UnsentLogEntries::send() > 0)
            d->keptTimer.start();
    });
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
    d->sequences = sequences;
}

std::vector<std::unique_ptr<LogListEntry>> QuarnLogDataProvider::fetchEntries(Quarn::Sequence::Kind kind, int id)
{
    std::vector<std::unique_ptr<LogListEntry>> entries;
    if (kind == Quarn::Sequence::StoredSequence) {
        for (const Quarn::SequenceMarkerData& marker : QuarnAPI::client()->getSequenceMarkers(id))
            entries.push_back(d->entryForMarker(marker));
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
        return d->entryForMarker(marker);
    }
    const Quarn::LogEntryData record = QuarnAPI::client()->getLogEntry(dbId, withCustomValues);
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
    d->markers.insert(entry.id(), marker);
}

bool QuarnLogDataProvider::canCreate(const LogListEntry& entry)
{
    return !d->refusedCreates.contains(entry.id());
}

void QuarnLogDataProvider::createEntry(LogListEntry& entry)
{
    if (d->markers.contains(entry.id())) {
        d->createMarker(entry);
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
        if (d->uncertainCreates.contains(record.uuid())) {
            const int stored = UnsentLogEntries::storedIdOf(record);
            // Not known yet whether the service has it: neither sent again nor given up.
            if (stored < 0)
                continue;
            d->uncertainCreates.remove(record.uuid());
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
            if (Services::RefusedSaves::reportIfPermanent(refusedLogEdit(record, false, true)))
                d->refusedCreates.insert(entry.id());
            else
                d->uncertainCreates.insert(record.uuid());
        }
    }
}

void QuarnLogDataProvider::updateEntry(LogListEntry& entry)
{
    if (d->markers.contains(entry.id())) {
        d->updateMarker(entry);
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

void QuarnLogDataProvider::deleteEntry(const LogListEntry& entry)
{
    const auto marker = d->markers.constFind(entry.id());
    if (marker != d->markers.constEnd()) {
        if (marker->logEntryID() > 0)
            QuarnAPI::client()->deleteSequenceMarker(*marker);
        d->markers.erase(marker);
        return;
    }
    for (const Quarn::LogEntryData& record : entry.records())
        if (record.logEntryID() > 0 && !QuarnAPI::client()->deleteLogEntry(record.logEntryID())
            && Util::JSONClient::lastHttpStatus() != 404) {
            UnsentLogEntries::keepDelete(record.logEntryID());
            d->keptTimer.start();
        }
}

void QuarnLogDataProvider::keepUnsent(const QList<const LogListEntry*>& entries)
{
    for (const LogListEntry* entry : entries) {
        if (d->markers.contains(entry->id()) || d->refusedCreates.contains(entry->id()))
            continue;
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
            d->keptTimer.start();
        }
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
    return d->markers.contains(localId);
}

} // namespace Logging
