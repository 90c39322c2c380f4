/*
 * Holds the ids and file location that essences have in common, plus the clip, track and channel
 * numbers of track essences. Derived records call the protected JSON helpers from their own toJSON
 * and fromJSON, so the inherited keys land in the same map as theirs. Setters mark a field only
 * when its value changes, while the read helpers mark it whenever the read succeeds.
 */
#include "records/essence/EssenceData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

// Copies of an essence share this block until one of them writes through d, which then gets its
// own. The constructors and destructor are defined below it because QSharedDataPointer needs the
// complete type there.
class EssenceData::EssenceDataPrivate : public QSharedData
{
public:
    int essenceID = -1;
    int fileID = -1;
    FileLocationData file;
};

EssenceData::EssenceData()
    : d(new EssenceDataPrivate)
{}
EssenceData::EssenceData(const EssenceData& other) = default;
EssenceData& EssenceData::operator=(const EssenceData& other) = default;
EssenceData::~EssenceData() = default;

void EssenceData::clearChildMarks()
{
    d->file.clearSetFields();
}

int EssenceData::essenceID() const
{
    return d->essenceID;
}
void EssenceData::setEssenceID(int value)
{
    Records::assignField(d, &EssenceDataPrivate::essenceID, value);
}
int EssenceData::fileID() const
{
    return d->fileID;
}
void EssenceData::setFileID(int value)
{
    if (Records::assignField(d, &EssenceDataPrivate::fileID, value))
        markFieldSet(FieldFileID);
}

// Both 0 and -1 count as no id here: a file id of 12 is returned as it is, anything below 1 gives
// way to the file record's.
int EssenceData::fileIDOrFileRecord() const
{
    return d->fileID > 0 ? d->fileID : d->file.fileID();
}

const FileLocationData& EssenceData::fileLocation() const
{
    return d->file;
}
// Detaches first, so edits through the reference stay with this essence. Don't keep the reference
// across a copy of the essence, as a later write through it would reach the copy too.
FileLocationData& EssenceData::fileLocation()
{
    return d->file;
}
void EssenceData::setFileLocation(const FileLocationData& location)
{
    d->file = location;
}

void EssenceData::baseToJSON(QVariantMap& map, int flags, const QString& idKey) const
{
    const EssenceDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    // The id has no mark to test, so its value decides: with ChangesOnly an id of 42 still goes
    // out to identify the record, and -1 is left out.
    if (all || p.essenceID > 0)
        map.insert(idKey, idToJSON(p.essenceID));
    if (writesField(flags, FieldFileID))
        map.insert(QStringLiteral("file_id"), idToJSON(p.fileID));
    if (all)
        map.insert(QStringLiteral("file"), p.file.toJSON(flags));
}

void EssenceData::baseFromJSON(const QVariantMap& map, const QString& idKey, const char* record)
{
    EssenceDataPrivate& p = *d;
    JsonRead::read(map, idKey, p.essenceID, record);
    if (JsonRead::read(map, QStringLiteral("file_id"), p.fileID, record))
        markFieldSet(FieldFileID);
    QVariantMap file;
    // An empty "file" map leaves the present location untouched.
    if (JsonRead::readMap(map, QStringLiteral("file"), file, record) && !file.isEmpty())
        p.file.fromJSON(file);
}

TrackEssenceData::TrackEssenceData() = default;
// Sets the numbers without marking them; a later setTrack with the same track returns early and
// marks nothing either.
TrackEssenceData::TrackEssenceData(int track, int channel)
    : m_track(track)
    , m_channel(channel)
{}
TrackEssenceData::TrackEssenceData(const TrackEssenceData& other) = default;
TrackEssenceData& TrackEssenceData::operator=(const TrackEssenceData& other) = default;
TrackEssenceData::~TrackEssenceData() = default;

int TrackEssenceData::clipID() const
{
    return m_clipID;
}
void TrackEssenceData::setClipID(int id)
{
    if (m_clipID == id)
        return;
    m_clipID = id;
    markFieldSet(FieldClipID);
}
int TrackEssenceData::track() const
{
    return m_track;
}
void TrackEssenceData::setTrack(int track)
{
    if (m_track == track)
        return;
    m_track = track;
    markFieldSet(FieldTrack);
}
int TrackEssenceData::channel() const
{
    return m_channel;
}
void TrackEssenceData::setChannel(int channel)
{
    if (m_channel == channel)
        return;
    m_channel = channel;
    markFieldSet(FieldChannel);
}

void TrackEssenceData::trackToJSON(QVariantMap& map, int flags) const
{
    if (writesField(flags, FieldClipID))
        map.insert(QStringLiteral("clip_id"), idToJSON(m_clipID));
    if (writesField(flags, FieldTrack))
        map.insert(QStringLiteral("track"), JsonWrite::index(m_track));
    if (writesField(flags, FieldChannel))
        map.insert(QStringLiteral("channel"), JsonWrite::index(m_channel));
}

void TrackEssenceData::trackFromJSON(const QVariantMap& map, const char* record)
{
    if (JsonRead::read(map, QStringLiteral("clip_id"), m_clipID, record))
        markFieldSet(FieldClipID);
    if (JsonRead::read(map, QStringLiteral("track"), m_track, record))
        markFieldSet(FieldTrack);
    if (JsonRead::read(map, QStringLiteral("channel"), m_channel, record))
        markFieldSet(FieldChannel);
}

} // namespace Quarn
