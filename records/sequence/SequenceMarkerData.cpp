/*
 * Builds a sequence marker on top of the log entry, which holds the id, the uuid and the in time,
 * while a shared block here adds the ids of the sequence and its entry and the time inside that
 * entry. Both JSON methods let the log entry work first: writing then renames its keys and swaps
 * the time, and reading lays the marker's own keys over what it read. The sequence entry id
 * decides which of the two times is written.
 */
#include "records/sequence/SequenceMarkerData.h"

#include "core/util/Uuid.h"

namespace Quarn {

class SequenceMarkerData::SequenceMarkerDataPrivate : public QSharedData
{
public:
    // Below 1 the marker sits on the sequence itself, and toJSON() writes the in time instead of
    // timeInSequenceEntry.
    int sequenceEntryID = -1;
    int sequenceID = -1;
    Media::Timecode timeInSequenceEntry;
};

SequenceMarkerData::SequenceMarkerData()
    : m(new SequenceMarkerDataPrivate)
{}
SequenceMarkerData::SequenceMarkerData(const SequenceMarkerData& other) = default;
SequenceMarkerData& SequenceMarkerData::operator=(const SequenceMarkerData& other) = default;
SequenceMarkerData::~SequenceMarkerData() = default;

bool SequenceMarkerData::isValid() const
{
    return logEntryID() > 0 && !uuid().isNull();
}

int SequenceMarkerData::sequenceEntryID() const
{
    return m->sequenceEntryID;
}
void SequenceMarkerData::setSequenceEntryID(int id)
{
    if (m.constData()->sequenceEntryID == id)
        return;
    m->sequenceEntryID = id;
    markFieldSet(FieldSequenceEntryID);
}

int SequenceMarkerData::sequenceID() const
{
    return m->sequenceID;
}
void SequenceMarkerData::setSequenceID(int id)
{
    // Stored without a mark, since toJSON() writes any sequence id above 0 whatever the flags say.
    m->sequenceID = id;
}
Media::Timecode SequenceMarkerData::timeInSequenceEntry() const
{
    return m->timeInSequenceEntry;
}

void SequenceMarkerData::setTimeInSequenceEntry(const Media::Timecode& time)
{
    if (m.constData()->timeInSequenceEntry == time)
        return;
    m->timeInSequenceEntry = time;
    // Shares the in time's mark, which toJSON() checks for either kind of time.
    markFieldSet(FieldInTime);
}

QVariant SequenceMarkerData::toJSON(int flags) const
{
    QVariantMap map = LogEntryData::toJSON(flags).toMap();
    // remove() returns how many keys it took out, so the marker's key appears only if the log
    // entry wrote its own.
    if (map.remove(QStringLiteral("log_entry_id")))
        map.insert(QStringLiteral("sequence_marker_id"), logEntryID());
    if (map.remove(QStringLiteral("log_entry_uuid")))
        map.insert(QStringLiteral("sequence_marker_uuid"), uuidToString(uuid()));
    if (m->sequenceEntryID > 0)
        map.insert(QStringLiteral("sequence_entry_id"), m->sequenceEntryID);
    if (m->sequenceID > 0)
        map.insert(QStringLiteral("sequence_id"), m->sequenceID);
    if (writesField(flags, FieldInTime)) {
        map.remove(QStringLiteral("in_time"));
        // Entry id 12 gives "time_in_sequence_entry", entry id -1 gives "time_in_sequence"; one
        // form never has both.
        if (m->sequenceEntryID < 1)
            map.insert(QStringLiteral("time_in_sequence"), timecodeToJSON(inTime(), Media::Timecode::FormatWithRate));
        else
            map.insert(QStringLiteral("time_in_sequence_entry"),
                       timecodeToJSON(m->timeInSequenceEntry, Media::Timecode::FormatWithRate));
    }
    return map;
}

bool SequenceMarkerData::fromJSON(const QVariant& value)
{
    if (!LogEntryData::fromJSON(value))
        return false;
    const QVariantMap map = value.toMap();
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto text = [&](const char* key) { return map.value(QLatin1String(key)).toString(); };
    if (has("sequence_marker_id"))
        setLogEntryID(map.value(QStringLiteral("sequence_marker_id")).toInt());
    if (has("sequence_marker_uuid"))
        setUuid(QUuid(text("sequence_marker_uuid")));
    if (has("sequence_entry_id")) {
        m->sequenceEntryID = map.value(QStringLiteral("sequence_entry_id")).toInt();
        markFieldSet(FieldSequenceEntryID);
    }
    if (has("sequence_id"))
        m->sequenceID = map.value(QStringLiteral("sequence_id")).toInt();
    // An empty text counts as absent, so the time held and its mark stay as they are.
    if (has("time_in_sequence") && !text("time_in_sequence").isEmpty()) {
        setInTime(Media::Timecode::fromString(text("time_in_sequence"), Media::Timecode::FormatWithRate));
        markFieldSet(FieldInTime);
    }
    if (has("time_in_sequence_entry") && !text("time_in_sequence_entry").isEmpty()) {
        // The in time is emptied because this time is relative to the entry. With both time keys
        // in a form, the one inside the entry therefore wins.
        setInTime(Media::Timecode());
        m->timeInSequenceEntry
            = Media::Timecode::fromString(text("time_in_sequence_entry"), Media::Timecode::FormatWithRate);
        markFieldSet(FieldInTime);
    }
    return true;
}

} // namespace Quarn
