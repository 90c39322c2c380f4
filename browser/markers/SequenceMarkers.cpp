/*
 * Keeps the markers of one sequence in memory, attaches them to the sequence's entries and writes
 * edits to the metadata service. Loading ties each record to an entry and derives its sequence
 * time from its time inside that entry; when the sequence's times shift, the times are derived
 * again and markers left without one are removed. The setters only change the record, whose
 * set-field marks tell a one-second timer what is still to be sent. Sequences that are not of the
 * stored kind use a second sort of record, which is not sent to the service. The list and its id
 * index have to change together.
 */
#include "browser/markers/SequenceMarkers.h"

#include "assets/asset/EditedFields.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "logentries/markers/MarkerListEntry.h"
#include "services/json/RefusedSaves.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTimer>

namespace Markers {

using Marker = SequenceMarkers::Marker;

// Holds the markers and does the work behind SequenceMarkers, which it reaches through q to emit
// signals. It is a QObject so that the sequence's signals and the write timer can call its slots.
// Because the class with its Q_OBJECT lives in a cpp file, the moc output has to be included at
// the end of that file.
class SequenceMarkers::MarkersImpl : public QObject
{
    Q_OBJECT

public:
    MarkersImpl(const Quarn::SequencePtr& sequence, SequenceMarkers* owner);
    ~MarkersImpl() override;

    // Tells the kind only. A stored sequence may still be invalid, so code that talks to the
    // service tests isValidSequence as well.
    bool isStoredKind() const { return sequence && sequence->type() == Quarn::Sequence::StoredSequence; }
    bool isValidSequence() const { return sequence && sequence->isValid(); }

    // Null for an unknown id, so callers test the result before using it.
    Marker* find(int id) const { return byId.value(id); }
    void append(Marker* marker);
    // Takes the marker out of the list and deletes it.
    void discard(Marker* marker);

    void syncFromDatabase();
    QList<Marker*> loadFromDatabase();
    // False when no entry with a valid clip covers the marker's time.
    bool placeMarker(Marker* marker);
    void recomputeTimes(const QList<Marker*>& list);
    void updateTimes();
    void removeInvalidMarker(Marker* marker);
    void reconcile();
    int addDatabaseEntry(const Media::Timecode& time, const QColor& colour, const QString& comment,
                         const QVariantMap& customValues, int id);
    void deleteDatabaseEntry(Marker* marker);
    void updateMarkerFromDatabase(int dbId);
    // Creates a sequence marker at the service; false (the marker unchanged, to be tried again) when
    // the service refuses.
    bool createAtService(Marker* marker, bool quiet);
    // What the user is told when the server refused the marker's edit, or its creation, for good.
    Services::RefusedSave refusedMarkerEdit(const Marker* marker, bool created) const;

    static bool equal(const Marker& a, const Marker& b);
    static void assign(Marker& to, const Marker& from);
    // The in time without a write of its own: the shared in-time mark keeps the state it had, so a
    // pending time-in-entry write is not lost.
    static void setInTimeUnmarked(Marker* marker, const Media::Timecode& time);

public slots:
    void onUpdateTimeout();
    // The periods are ignored in these three slots because updateTimes derives the time of each
    // marker afresh from the entries.
    void onTimeAdded(const Media::TimecodePeriod&) { updateTimes(); }
    void onTimeRemoved(const Media::TimecodePeriod&) { updateTimes(); }
    void onTimeMoved(const Media::TimecodePeriod&, const Media::TimecodePeriod&) { updateTimes(); }
    void onEntriesChanged();

public:
    // Owns the markers. Pointers handed out by markers() and marker() last only until the marker
    // is discarded.
    QList<Marker*> markers;
    // Index of the same markers by list id, not by database id. Once loaded, append and discard
    // keep it in step with the list.
    QHash<int, Marker*> byId;
    Quarn::SequencePtr sequence;
    SequenceMarkers* q;
    QTimer updateTimer;
};

Media::Timecode Marker::time() const
{
    // For a sequence marker this is the derived time in the sequence; it is null when the entry no
    // longer holds the marker.
    return m_sequenceMarker ? m_sequence.inTime() : m_capture.time();
}

QString Marker::comment() const
{
    return m_sequenceMarker ? m_sequence.comment() : m_capture.comment();
}

QColor Marker::color() const
{
    return m_sequenceMarker ? m_sequence.color() : m_capture.color();
}

QVariantMap Marker::customValues() const
{
    return m_sequenceMarker ? m_sequence.custom() : m_capture.custom();
}

int Marker::databaseID() const
{
    // The value -1 means that the service has not stored the marker; reconcile, the delete and the
    // write timer all branch on it.
    return m_sequenceMarker ? m_sequence.logEntryID() : m_capture.markerID();
}

int Marker::id() const
{
    // The list's own number, given at load or creation. It stays the same when the marker later
    // gets its database id, so views can keep using it.
    return m_id;
}

void Marker::setCustomValue(const QString& key, const QVariant& value)
{
    if (m_sequenceMarker)
        m_sequence.setCustomValue(key, value);
    else
        m_capture.setCustomValue(key, value);
}

bool Marker::hasPendingChanges() const
{
    // The cast gives both branches the common base type, so live refers to the record itself and
    // not to a copy.
    const Quarn::SystemData& live = m_sequenceMarker ? static_cast<const Quarn::SystemData&>(m_sequence) : m_capture;
    // Custom values are tracked apart from the fixed fields, so an edit of either kind has to
    // count.
    return live.hasSetFields() || !live.setCustomKeys().isEmpty();
}

SequenceMarkers::MarkersImpl::MarkersImpl(const Quarn::SequencePtr& s, SequenceMarkers* owner)
    : QObject(owner)
    , sequence(s)
    , q(owner)
{}

SequenceMarkers::MarkersImpl::~MarkersImpl()
{
    qDeleteAll(markers);
}

void SequenceMarkers::MarkersImpl::append(Marker* marker)
{
    markers.append(marker);
    byId.insert(marker->m_id, marker);
}

void SequenceMarkers::MarkersImpl::discard(Marker* marker)
{
    markers.removeOne(marker);
    // Should two markers have been added with one id, the index names the later one; discarding
    // the earlier must not remove that mapping.
    if (byId.value(marker->m_id) == marker)
        byId.remove(marker->m_id);
    delete marker;
}

void SequenceMarkers::MarkersImpl::setInTimeUnmarked(Marker* marker, const Media::Timecode& time)
{
    // The mark has to be read before the setter runs, because the setter sets it. A mark that was
    // there already stays, and one that only this call caused is taken back.
    const bool wasMarked = marker->m_sequence.isFieldSet(Quarn::LogEntryData::FieldInTime);
    marker->m_sequence.setInTime(time);
    if (!wasMarked)
        marker->m_sequence.unmarkFieldSet(Quarn::LogEntryData::FieldInTime);
}

// Runs once, from the constructor. A second call would drop the pointers of the first load without
// deleting them and would connect each signal twice.
void SequenceMarkers::MarkersImpl::syncFromDatabase()
{
    markers = loadFromDatabase();
    for (Marker* marker : qAsConst(markers))
        byId.insert(marker->m_id, marker);
    // Without a valid sequence there is nothing to follow or write, so neither the signals nor the
    // timer are set up.
    if (!isValidSequence())
        return;
    // A change of times only needs new positions for the markers already loaded, while a change of
    // entries fetches the markers again through reconcile.
    if (isStoredKind()) {
        connect(sequence.data(), &Quarn::Sequence::timeAdded, this, &MarkersImpl::onTimeAdded);
        connect(sequence.data(), &Quarn::Sequence::timeRemoved, this, &MarkersImpl::onTimeRemoved);
        connect(sequence.data(), &Quarn::Sequence::timeMoved, this, &MarkersImpl::onTimeMoved);
        connect(sequence.data(), &Quarn::Sequence::entriesChanged, this, &MarkersImpl::onEntriesChanged);
    }
    // Edits are gathered for up to a second, so several changes to one marker can go out in a
    // single update.
    updateTimer.setInterval(1000);
    connect(&updateTimer, &QTimer::timeout, this, &MarkersImpl::onUpdateTimeout);
    updateTimer.start();
}

// Returns new markers that are in neither the list nor the index. The caller owns them:
// syncFromDatabase keeps them all, reconcile keeps some and deletes the rest.
QList<Marker*> SequenceMarkers::MarkersImpl::loadFromDatabase()
{
    qCDebug(Browser::lcMarkers) << "MarkersImpl[" << this << "]::syncFromDatabase";
    if (!isValidSequence()) {
        qCDebug(Browser::lcMarkers) << "sequence: invalid";
        // A panel showing a clip has no sequence: nothing is wrong then.
        if (sequence)
            qCWarning(Browser::lcMarkers) << "Quarn::Markers::sync - failed to grab log ID";
        return {};
    }
    qCDebug(Browser::lcMarkers) << "sequence:" << sequence->baseName();
    if (!isStoredKind() || sequence->entryCount() == 0)
        return {};
    const QList<Quarn::SequenceMarkerData> fetched = QuarnAPI::client()->getSequenceMarkers(sequence->sequenceId());
    // Records name their entry by database id, whereas the markers remember the entry's key in
    // this sequence, so the loop below translates one into the other.
    QHash<int, int> keyOfEntryId;
    for (const Quarn::SequenceEntry& entry : sequence->entries())
        keyOfEntryId.insert(entry.record().entryID(), entry.key());
    QList<Marker*> loaded;
    for (const Quarn::SequenceMarkerData& record : fetched) {
        // A marker whose entry this sequence no longer has would otherwise land on another entry's
        // material.
        if (!keyOfEntryId.contains(record.sequenceEntryID())) {
            qCWarning(Browser::lcMarkers)
                << "MarkersImpl::loadFromDatabase: marker" << record.logEntryID() << "names sequence entry"
                << record.sequenceEntryID() << "which sequence" << sequence->sequenceId() << "does not have; left out";
            continue;
        }
        auto* marker = new Marker;
        marker->m_sequenceMarker = true;
        marker->m_id = MarkerListEntry::nextListId();
        marker->m_sequence = record;
        marker->m_sequence.setSequenceID(sequence->sequenceId());
        // Filling the record must not look like an edit, or the timer would write each loaded
        // marker straight back.
        marker->m_sequence.clearSetFields();
        marker->m_entryKey = keyOfEntryId.value(record.sequenceEntryID());
        loaded.append(marker);
    }
    // The in time that came with the record is replaced here by one derived from the entry, so the
    // entry's present position decides.
    recomputeTimes(loaded);
    return loaded;
}

// Works in either direction. A record with only a time in its entry gets its sequence time from
// that entry; a record with a sequence time is attached to the entry found there and gets the time
// inside it. Markers of other sequence kinds need no entry and pass unchanged.
bool SequenceMarkers::MarkersImpl::placeMarker(Marker* marker)
{
    if (!isStoredKind())
        return true;
    Quarn::SequenceMarkerData& record = marker->m_sequence;
    if (record.inTime().isNull() && !record.timeInSequenceEntry().isNull()) {
        const Quarn::SequenceEntry entry = sequence->entryForDatabaseId(record.sequenceEntryID());
        record.setInTime(sequence->sequenceTime(entry, record.timeInSequenceEntry()));
        marker->m_entryKey = entry.key();
        return true;
    }
    // Without any time the marker has no place.
    if (record.inTime().isNull())
        return false;
    Media::Timecode timeInEntry;
    // The lookup returns the entry and also fills in the matching time inside it, which is stored
    // at the end.
    const Quarn::SequenceEntry entry = sequence->findTimeInSequence(record.inTime(), &timeInEntry);
    if (!entry.hasValidClip())
        return false;
    qCDebug(Browser::lcMarkers) << "matched:" << entry.clip()->name()
                                << entry.inTime().toString(Media::Timecode::FormatPlain)
                                << timeInEntry.toString(Media::Timecode::FormatPlain);
    // The ids are rewritten only when the marker lands on another entry than before; a move within
    // one entry leaves them alone.
    if (entry.key() != marker->m_entryKey || record.sequenceEntryID() != entry.record().entryID()) {
        marker->m_entryKey = entry.key();
        record.setSequenceID(entry.record().sequenceID());
        record.setSequenceEntryID(entry.record().entryID());
    }
    // This is the position that lasts: recomputeTimes derives the sequence time from it after
    // later changes to the entries.
    record.setTimeInSequenceEntry(timeInEntry);
    return true;
}

// Sets the time of each listed marker from its entry's place in the sequence, without marking it
// for writing. A marker whose entry is not found, or whose time lies outside the entry's in and
// out times, gets a null time, which updateTimes takes as the sign to remove it.
void SequenceMarkers::MarkersImpl::recomputeTimes(const QList<Marker*>& list)
{
    // One pass over the entries gives each its first frame in the sequence, so that re-placing
    // thousands of markers after a trim does not walk the entries once per marker.
    struct EntrySpan
    {
        qint64 firstFrame;
        Media::Timecode in;
        Media::Timecode out;
    };
    QHash<int, EntrySpan> spans;
    const Media::Timecode start = sequence->startTimecode();
    if (!start.isNull()) {
        qint64 frame = start.toFrameCount();
        for (const Quarn::SequenceEntry& entry : sequence->entries()) {
            spans.insert(entry.key(), EntrySpan{frame, entry.inTime(), entry.outTime()});
            // Entries follow one another without gaps, so the next one starts where this one's
            // length ends: from frame 1000, a length of 200 puts it at 1200.
            frame += entry.length();
        }
    }
    for (Marker* marker : list) {
        const Media::Timecode timeInEntry = marker->m_sequence.timeInSequenceEntry();
        const auto span = spans.constFind(marker->m_entryKey);
        Media::Timecode time;
        // Both ends count as inside, so a marker exactly on the in or the out time keeps its
        // place.
        if (span != spans.constEnd() && !timeInEntry.isNull() && !(timeInEntry < span->in)
            && !(timeInEntry > span->out))
            time = Media::Timecode::fromFrameCount(
                span->firstFrame + timeInEntry.toFrameCount() - span->in.toFrameCount(), span->in.frameRate());
        setInTimeUnmarked(marker, time);
    }
}

void SequenceMarkers::MarkersImpl::updateTimes()
{
    if (!isStoredKind())
        return;
    // Removing a marker changes the list, so the loop walks a copy.
    const QList<Marker*> copy = markers;
    recomputeTimes(copy);
    for (Marker* marker : copy) {
        qCDebug(Browser::lcMarkers) << "new time:" << marker->time().toString(Media::Timecode::FormatPlain);
        if (marker->time().isNull()) {
            qCDebug(Browser::lcMarkers) << "marker became invalid";
            removeInvalidMarker(marker);
        }
    }
    // Sent once after all removals, when the list and the times agree again.
    emit q->timesChanged();
}

void SequenceMarkers::MarkersImpl::removeInvalidMarker(Marker* marker)
{
    qCDebug(Browser::lcMarkers) << "removeInvalidMarker:"
                                << marker->m_sequence.timeInSequenceEntry().toString(Media::Timecode::FormatPlain);
    // Sent while the marker is still in the list, so a receiver can look it up by this id.
    emit q->markerInvalidated(marker->m_id);
    // A marker that lost its place leaves the list even when it was never stored: the views drop its
    // row on the signal above.
    if (marker->databaseID() != -1 && isStoredKind()) {
        // The service call reads the record, so it has to come before discard deletes the marker.
        marker->m_sequence.setSequenceID(sequence->sequenceId());
        QuarnAPI::client()->deleteSequenceMarker(marker->m_sequence);
    }
    discard(marker);
}

// Tells reconcile whether a fetched marker differs from the one in the list. List ids and custom
// values are not compared, so a difference in those alone does not count as a change.
bool SequenceMarkers::MarkersImpl::equal(const Marker& a, const Marker& b)
{
    if (a.m_sequenceMarker != b.m_sequenceMarker)
        return false;
    if (!a.m_sequenceMarker)
        return a.m_capture.comment() == b.m_capture.comment() && a.m_capture.time() == b.m_capture.time()
            && a.m_capture.color() == b.m_capture.color();
    const Quarn::SequenceMarkerData& x = a.m_sequence;
    const Quarn::SequenceMarkerData& y = b.m_sequence;
    return x.comment() == y.comment() && x.name() == y.name() && x.inTime() == y.inTime() && x.outTime() == y.outTime()
        && x.rating() == y.rating() && x.color() == y.color() && a.m_entryKey == b.m_entryKey
        && x.sequenceID() == y.sequenceID() && x.sequenceEntryID() == y.sequenceEntryID()
        && x.timeInSequenceEntry() == y.timeInSequenceEntry();
}

// Copies the values of a fetched marker into the one in the list, so that pointers and the list id
// held elsewhere stay good. Custom values are left as they are, and the marks are cleared because
// the copied values came from the service.
void SequenceMarkers::MarkersImpl::assign(Marker& to, const Marker& from)
{
    if (!to.m_sequenceMarker) {
        to.m_capture.setComment(from.m_capture.comment());
        to.m_capture.setTime(from.m_capture.time());
        to.m_capture.setColor(from.m_capture.color());
        to.m_capture.clearSetFields();
        return;
    }
    Quarn::SequenceMarkerData& x = to.m_sequence;
    const Quarn::SequenceMarkerData& y = from.m_sequence;
    x.setComment(y.comment());
    x.setName(y.name());
    x.setInTime(y.inTime());
    x.setOutTime(y.outTime());
    x.setRating(y.rating());
    x.setColor(y.color());
    x.setUser(y.user());
    x.setSource(y.source());
    x.setSourceMetadata(y.sourceMetadata());
    x.setSequenceID(y.sequenceID());
    x.setSequenceEntryID(y.sequenceEntryID());
    x.setTimeInSequenceEntry(y.timeInSequenceEntry());
    to.m_entryKey = from.m_entryKey;
    x.clearSetFields();
}

// Fetches the markers again and changes the list to match, by database id. If the list holds 5, 6
// and an unstored marker while the service returns 5 and 7, then 7 is added, 6 is removed, 5 is
// overwritten only if it differs, and the unstored one stays.
void SequenceMarkers::MarkersImpl::reconcile()
{
    QList<Marker*> fresh = loadFromDatabase();
    QList<Marker*> added;
    QList<Marker*> changed;
    QSet<int> freshIds;
    for (Marker* marker : qAsConst(fresh)) {
        freshIds.insert(marker->databaseID());
        Marker* match = nullptr;
        for (Marker* current : qAsConst(markers))
            if (current->databaseID() == marker->databaseID())
                match = current;
        if (!match) {
            added.append(marker);
        } else if (!equal(*match, *marker)) {
            assign(*match, *marker);
            changed.append(match);
        }
    }
    // A marker whose create failed has no database id yet: it stays and is created again by the
    // write timer, rather than vanishing with the user's edit.
    QList<Marker*> removed;
    for (Marker* current : qAsConst(markers))
        if (current->databaseID() != -1 && !freshIds.contains(current->databaseID()))
            removed.append(current);
    for (Marker* marker : qAsConst(added))
        qCDebug(Browser::lcMarkers) << "added:" << marker->databaseID();
    for (Marker* marker : qAsConst(removed))
        qCDebug(Browser::lcMarkers) << "removed:" << marker->databaseID();
    for (Marker* marker : qAsConst(changed))
        qCDebug(Browser::lcMarkers) << "changed:" << marker->databaseID();
    // Markers in added pass to the list below. The others were only needed for comparison, and
    // their values have been copied by now.
    for (Marker* marker : qAsConst(fresh))
        if (!added.contains(marker))
            delete marker;
    for (Marker* marker : qAsConst(removed)) {
        // The signal goes out before the removal here and after the insertion below, so the id can
        // be looked up in both cases.
        emit q->markerRemoved(marker->m_id);
        discard(marker);
    }
    for (Marker* marker : qAsConst(added)) {
        append(marker);
        emit q->markerAdded(marker->m_id);
    }
    for (Marker* marker : qAsConst(changed))
        emit q->markerChanged(marker->m_id);
}

void SequenceMarkers::MarkersImpl::onEntriesChanged()
{
    // New entries may hold stored markers that were not loaded before, so new positions alone
    // would not be enough.
    reconcile();
    emit q->timesChanged();
}

bool SequenceMarkers::MarkersImpl::createAtService(Marker* marker, bool quiet)
{
    // The call works on a copy, so a refusal leaves the marker and its marks untouched for the
    // next attempt.
    Quarn::SequenceMarkerData record = marker->m_sequence;
    record.setSequenceID(sequence->sequenceId());
    const Media::Timecode in = record.inTime();
    if (!QuarnAPI::client()->createSequenceMarker(record)) {
        if (!quiet)
            qCWarning(Browser::lcMarkers) << "MarkersImpl::addDatabaseEntry: the service did not store the marker at"
                                          << in.toString(Media::Timecode::FormatPlain) << "- it is tried again";
        return false;
    }
    // The service's copy carries no custom values and may carry another in time.
    const QVariantMap custom = marker->m_sequence.custom();
    marker->m_sequence = record;
    marker->m_sequence.setCustom(custom);
    marker->m_sequence.setSequenceID(sequence->sequenceId());
    // Puts back the sequence time the marker had before the call, without causing another write.
    setInTimeUnmarked(marker, in);
    // Lets the timer warn again should the marker ever count as unstored later.
    marker->m_warnedUnstored = false;
    return true;
}

// Returns the list id of the new marker, or -1 when no entry covers its time. A refusal by the
// service still returns the id, since the marker stays in the list and the timer tries again. No
// signal is sent, so the caller has to add its own row.
int SequenceMarkers::MarkersImpl::addDatabaseEntry(const Media::Timecode& time, const QColor& colour,
                                                   const QString& comment, const QVariantMap& customValues, int id)
{
    auto* marker = new Marker;
    // An id from the caller is used as it stands, including 0; a negative one asks for the next
    // free list id.
    marker->m_id = id >= 0 ? id : MarkerListEntry::nextListId();
    if (isStoredKind()) {
        marker->m_sequenceMarker = true;
        marker->m_sequence.setInTime(time);
        marker->m_sequence.setComment(comment);
        marker->m_sequence.setColor(colour);
        for (auto it = customValues.cbegin(); it != customValues.cend(); ++it)
            marker->m_sequence.setCustomValue(it.key(), it.value());
    } else {
        marker->m_capture = Quarn::OldCaptureMarker(time, comment, colour);
        marker->m_capture.setCaptureID(sequence ? sequence->logID() : -1);
        for (auto it = customValues.cbegin(); it != customValues.cend(); ++it)
            marker->m_capture.setCustomValue(it.key(), it.value());
    }
    // A marker that no entry holds would be stored unattached and show nowhere: it is refused.
    if (isValidSequence() && !placeMarker(marker)) {
        qCWarning(Browser::lcMarkers) << "MarkersImpl::addDatabaseEntry: no entry covers"
                                      << time.toString(Media::Timecode::FormatPlain) << "- marker refused";
        delete marker;
        return -1;
    }
    append(marker);
    qCDebug(Browser::lcMarkers) << "MarkersImpl[" << this << "]::addDatabaseEntry" << marker;
    if (!isValidSequence())
        qCWarning(Browser::lcMarkers) << "No log id - can't insert";
    else if (isStoredKind())
        createAtService(marker, false);
    return marker->m_id;
}

// Removes a marker on the user's request. It sends no signal, unlike removeDatabaseMarker, so the
// caller has to update its own rows.
void SequenceMarkers::MarkersImpl::deleteDatabaseEntry(Marker* marker)
{
    qCDebug(Browser::lcMarkers) << "MarkersImpl[" << this << "]::deleteDatabaseEntry" << marker;
    if (marker->databaseID() == -1) {
        // A marker the service never stored (its create failed) is only local.
        if (isStoredKind()) {
            discard(marker);
            return;
        }
        qCWarning(Browser::lcMarkers) << "No entry id - can't delete";
        return;
    }
    if (isStoredKind()) {
        // The record goes to the service before discard deletes the marker that holds it.
        marker->m_sequence.setSequenceID(sequence->sequenceId());
        QuarnAPI::client()->deleteSequenceMarker(marker->m_sequence);
    }
    discard(marker);
}

// Reads one marker again after a change made elsewhere. The signal at the end goes out for each
// match, even one whose record was left as it was.
void SequenceMarkers::MarkersImpl::updateMarkerFromDatabase(int dbId)
{
    QList<Marker*> matched;
    for (Marker* marker : qAsConst(markers))
        if (marker->databaseID() == dbId)
            matched.append(marker);
    for (Marker* marker : qAsConst(matched)) {
        qCDebug(Browser::lcMarkers) << "MarkersImpl[" << this << "]::updateMarkerFromDatabase" << marker;
        if (!isValidSequence()) {
            qCWarning(Browser::lcMarkers) << "No marker id - can't update";
            continue;
        }
        if (!isStoredKind())
            continue;
        Quarn::SequenceMarkerData fetched = QuarnAPI::client()->getSequenceMarker(dbId, false);
        // A failed or malformed answer leaves the marker as it is.
        if (fetched.logEntryID() != dbId) {
            qCWarning(Browser::lcMarkers)
                << "MarkersImpl::updateMarkerFromDatabase: no usable answer for marker" << dbId;
            continue;
        }
        const Quarn::SequenceEntry entry = sequence->entryForDatabaseId(fetched.sequenceEntryID());
        // A negative key means that the sequence has no such entry.
        if (entry.key() < 0) {
            qCWarning(Browser::lcMarkers)
                << "MarkersImpl::updateMarkerFromDatabase: marker" << dbId << "names sequence entry"
                << fetched.sequenceEntryID() << "which the sequence does not have; left as it was";
            continue;
        }
        // The fetched record is about to replace the old one, so the custom values are carried
        // over first.
        fetched.setCustom(marker->m_sequence.custom());
        fetched.setSequenceID(sequence->sequenceId());
        fetched.clearSetFields();
        marker->m_sequence = fetched;
        marker->m_entryKey = entry.key();
        placeMarker(marker);
        // Placing the marker runs the record's setters again, so the marks are cleared a second
        // time; otherwise the fetched values would be sent back.
        marker->m_sequence.clearSetFields();
    }
    if (isStoredKind())
        recomputeTimes(matched);
    for (Marker* marker : qAsConst(matched))
        emit q->markerChanged(marker->m_id);
}

Services::RefusedSave SequenceMarkers::MarkersImpl::refusedMarkerEdit(const Marker* marker, bool created) const
{
    const QString at = marker->time().toString(Media::Timecode::FormatDisplay);
    const QString name = sequence ? sequence->baseName() : QString();
    // Both texts go in through one arg call, so a sequence name that itself contains %1 or %2 is
    // not expanded.
    const QString item
        = created ? tr("the new marker at %1 of %2").arg(at, name) : tr("the marker at %1 of %2").arg(at, name);
    Services::RefusedSave save = Assets::refusedEdit(item, marker->m_sequence, 2);
    // For a new marker the whole item is lost, so the report names the marker and no single
    // fields.
    if (created) {
        save.fields.clear();
        save.customKeys.clear();
    }
    return save;
}

// Sends what is waiting: creates markers the service does not have yet and updates those with set
// marks. Besides the timer, writePending and the destructor call it to send edits at once.
void SequenceMarkers::MarkersImpl::onUpdateTimeout()
{
    const QList<Marker*> copy = markers;
    for (Marker* marker : copy) {
        // An unstored marker in a stored sequence counts as waiting even without marks, because
        // its creation is still owed.
        if (!marker->hasPendingChanges() && !(isStoredKind() && marker->databaseID() == -1))
            continue;
        if (!isValidSequence() || marker->databaseID() == -1) {
            // Set once the service has refused the creation for good; later ticks then pass the
            // marker over.
            if (marker->m_createRefused)
                continue;
            // Only a marker attached to an entry can be created; a negative key means it has no
            // place.
            if (isValidSequence() && isStoredKind() && marker->m_entryKey >= 0) {
                if (createAtService(marker, true))
                    continue;
                // Refused for good, it would be asked again on every tick.
                if (Services::RefusedSaves::reportIfPermanent(refusedMarkerEdit(marker, true))) {
                    marker->m_createRefused = true;
                    continue;
                }
            }
            // The flag limits the warning to one per marker, where the timer would otherwise
            // repeat it each second.
            if (!marker->m_warnedUnstored)
                qCWarning(Browser::lcMarkers) << "No entry id - can't update";
            marker->m_warnedUnstored = true;
            continue;
        }
        if (!isStoredKind())
            continue;
        marker->m_sequence.setSequenceID(sequence->sequenceId());
        // The report is asked for only when the update fails. After a passing failure the marks
        // stay and the next tick tries again; after a permanent one they are cleared, so the same
        // edit is not sent each second. The report is built first, while the marks still show what
        // was refused.
        if (!QuarnAPI::client()->updateSequenceMarker(marker->m_sequence)
            && Services::RefusedSaves::reportIfPermanent(refusedMarkerEdit(marker, false)))
            marker->m_sequence.clearSetFields();
    }
}

SequenceMarkers::SequenceMarkers(const Quarn::SequencePtr& sequence, QObject* parent)
    : QObject(parent)
    , d(new MarkersImpl(sequence, this))
{
    // Fetches before the constructor returns, so the markers can be read at once and no added
    // signals are sent for them.
    d->syncFromDatabase();
}

SequenceMarkers::~SequenceMarkers()
{
    // The last edits may be less than a second old, so they are written here before the markers
    // are deleted. The write needs d and the sequence, so the delete comes last.
    d->updateTimer.stop();
    d->onUpdateTimeout();
    delete d;
}

int SequenceMarkers::addMarker(const Media::Timecode& time, const QColor& colour, const QString& comment,
                               const QVariantMap& customValues, int id)
{
    return d->addDatabaseEntry(time, colour, comment, customValues, id);
}

void SequenceMarkers::removeMarker(int id)
{
    if (Marker* marker = d->find(id))
        d->deleteDatabaseEntry(marker);
}

QList<Marker*> SequenceMarkers::markers() const
{
    return d->markers;
}

Marker* SequenceMarkers::marker(int id) const
{
    return d->find(id);
}

Quarn::ClipPtr SequenceMarkers::clipAt(int id) const
{
    const Marker* marker = d->find(id);
    if (!marker || !d->sequence)
        return Quarn::ClipPtr();
    // A stored sequence's marker time is a sequence time: its clip is the entry it is attached to.
    if (marker->isSequenceMarker()) {
        const Quarn::SequenceEntry entry = d->sequence->entryForKey(marker->entryKey());
        return entry.hasValidClip() ? entry.clip() : Quarn::ClipPtr();
    }
    // These times are clip timecodes rather than sequence times, so the first valid clip whose own
    // range holds the time is taken.
    const Media::Timecode time = marker->time();
    for (const Quarn::SequenceEntry& entry : d->sequence->entries()) {
        const Quarn::ClipPtr clip = entry.clip();
        if (!clip || !clip->isValid())
            continue;
        const Media::Timecode start = clip->startTimecode();
        const Media::Timecode end = clip->endTimecode();
        if (!start.isNull() && !end.isNull() && Media::TimecodePeriod(start, end).contains(time))
            return clip;
    }
    return Quarn::ClipPtr();
}

void SequenceMarkers::reload()
{
    d->reconcile();
}

void SequenceMarkers::updateMarkerFromDatabase(int dbId)
{
    d->updateMarkerFromDatabase(dbId);
}

// Drops a marker that is already gone at the service, so no delete is sent there. The signal
// precedes the removal, and the loop walks a copy because discard changes the list.
void SequenceMarkers::removeDatabaseMarker(int dbId)
{
    const QList<Marker*> copy = d->markers;
    for (Marker* marker : copy) {
        if (marker->databaseID() != dbId)
            continue;
        emit markerRemoved(marker->id());
        d->discard(marker);
    }
}

Quarn::SequencePtr SequenceMarkers::sequence() const
{
    return d->sequence;
}

// True only when edits can reach the service, which takes both the right kind and a valid
// sequence.
bool SequenceMarkers::isStored() const
{
    return d->isValidSequence() && d->isStoredKind();
}

void SequenceMarkers::setColor(int id, const QColor& colour)
{
    Marker* marker = d->find(id);
    // Setting the same colour again leaves the record unmarked and so causes no write.
    if (!marker || marker->color() == colour)
        return;
    if (marker->m_sequenceMarker)
        marker->m_sequence.setColor(colour);
    else
        marker->m_capture.setColor(colour);
}

// Changes the record only; the timer sends it later, and no signal is sent, so the caller
// refreshes its own view.
void SequenceMarkers::setComment(int id, const QString& comment)
{
    Marker* marker = d->find(id);
    if (!marker || marker->comment() == comment)
        return;
    if (marker->m_sequenceMarker)
        marker->m_sequence.setComment(comment);
    else
        marker->m_capture.setComment(comment);
}

// Moves a marker to a new sequence time and attaches it to the entry found there. False means that
// the id is unknown or the time has no entry, and the marker then stays as it was.
bool SequenceMarkers::setTime(int id, const Media::Timecode& time)
{
    Marker* marker = d->find(id);
    if (!marker)
        return false;
    if (marker->time() == time)
        return true;
    if (!marker->m_sequenceMarker) {
        marker->m_capture.setTime(time);
        return true;
    }
    // The whole record is saved because placing may change its entry ids, its time in the entry
    // and its marks together.
    const Quarn::SequenceMarkerData before = marker->m_sequence;
    const int keyBefore = marker->m_entryKey;
    MarkersImpl::setInTimeUnmarked(marker, time);
    // The null test has to come first: with no sequence time, placeMarker would rebuild one from
    // the old time in the entry and report success.
    if (time.isNull() || !d->placeMarker(marker)) {
        // A move off every entry would delete the marker; it stays where it was instead.
        qCWarning(Browser::lcMarkers) << "SequenceMarkers::setTime: no entry covers"
                                      << time.toString(Media::Timecode::FormatPlain) << "- marker" << id << "stays";
        marker->m_sequence = before;
        marker->m_entryKey = keyBefore;
        return false;
    }
    return true;
}

void SequenceMarkers::writePending()
{
    d->onUpdateTimeout();
}

} // namespace Markers

#include "SequenceMarkers.moc"
