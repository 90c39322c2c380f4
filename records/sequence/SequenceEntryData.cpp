/*
 * Keeps a clip's range and its labels in a block shared between copies, and turns it into the
 * service's JSON and back. A copy shares the block until one side writes, because the non-const
 * arrow detaches it. A setter that finds a change stores it and marks its field, save for the
 * entry id, the uuid and the subclip flag, which carry no mark. Under ChangesOnly the marks decide
 * whether the sequence index is written. The project clip adds a second block, gives the base its
 * own key names on construction and extends the base's JSON methods, which run first.
 */
#include "records/sequence/SequenceEntryData.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

#include <QtCore/QDebug>

namespace Quarn {

class SequenceEntryData::SequenceEntryDataPrivate : public QSharedData
{
public:
    // -1 means no id. toJSON() leaves the key out for exactly -1, so 0 would be written although
    // isValid() refuses it.
    int entryID = -1;
    int clipID = -1;
    Media::Timecode start;
    Media::Timecode end;
    QString name;
    QString thumbnail;
    // Held in memory only: neither JSON method touches it.
    QImage thumbnailImage;
    QString comment;
    int sequenceID = -1;
    int sequenceIndex = -1;
    // The key names sit in the copied block, so a project clip copied into a plain
    // SequenceEntryData still writes and reads the project clip's keys.
    QString idKey = QStringLiteral("sequence_entry_id");
    QString uuidKey = QStringLiteral("sequence_entry_uuid");
    QUuid uuid;
};

SequenceEntryData::SequenceEntryData()
    : d(new SequenceEntryDataPrivate)
{}

SequenceEntryData::SequenceEntryData(int clipID, const Media::Timecode& start, const Media::Timecode& end,
                                     const QString& name, const QString& thumbnailPath, const QString& comment)
    : d(new SequenceEntryDataPrivate)
{
    // A local clip played as a sequence of one has no id of the database's: nothing wrong.
    if (clipID < 1)
        qCDebug(Records::lcSequence) << "sequence entry of a clip without an id" << clipID;
    // Written straight into the block, not through the setters, so the range check of setStart()
    // and setEnd() does not run here, even for a start after the end.
    d->clipID = clipID;
    d->start = start;
    d->end = end;
    d->name = name;
    d->thumbnail = thumbnailPath;
    d->comment = comment;
}

SequenceEntryData::SequenceEntryData(const SequenceEntryData& other) = default;
SequenceEntryData& SequenceEntryData::operator=(const SequenceEntryData& other) = default;
SequenceEntryData::~SequenceEntryData() = default;

// Both JSON methods look up the names on each call, so they must be in place before either runs.
void SequenceEntryData::setKeyNames(const QString& idKey, const QString& uuidKey)
{
    d->idKey = idKey;
    d->uuidKey = uuidKey;
}

// The uuid counts here and fromJSON() clears it when its key is absent, so an entry that reads a
// form without one becomes invalid.
bool SequenceEntryData::isValid() const
{
    return d->entryID > 0 && d->clipID > 0 && !d->uuid.isNull();
}

int SequenceEntryData::entryID() const
{
    return d->entryID;
}
void SequenceEntryData::setEntryID(int value)
{
    Records::assignField(d, &SequenceEntryDataPrivate::entryID, value);
}
int SequenceEntryData::clipID() const
{
    return d->clipID;
}
void SequenceEntryData::setClipID(int value)
{
    // The mark depends on the result of assignField(). setEntryID() and setUuid() ignore that
    // result, since toJSON() writes their values without asking for marks.
    if (Records::assignField(d, &SequenceEntryDataPrivate::clipID, value))
        markFieldSet(FieldClipID);
}
Media::Timecode SequenceEntryData::start() const
{
    return d->start;
}
Media::Timecode SequenceEntryData::end() const
{
    return d->end;
}
QString SequenceEntryData::name() const
{
    return d->name;
}
void SequenceEntryData::setName(const QString& value)
{
    if (Records::assignField(d, &SequenceEntryDataPrivate::name, value))
        markFieldSet(FieldName);
}
// The reference points into the shared block. Copy the text if it must outlive this record or a
// change to it.
const QString& SequenceEntryData::comment() const
{
    return d->comment;
}
void SequenceEntryData::setComment(const QString& value)
{
    if (Records::assignField(d, &SequenceEntryDataPrivate::comment, value))
        markFieldSet(FieldComment);
}
QString SequenceEntryData::thumbnailPath() const
{
    return d->thumbnail;
}
void SequenceEntryData::setThumbnailPath(const QString& value)
{
    if (Records::assignField(d, &SequenceEntryDataPrivate::thumbnail, value))
        markFieldSet(FieldThumbnail);
}
QImage SequenceEntryData::thumbnailImage() const
{
    return d->thumbnailImage;
}
int SequenceEntryData::sequenceID() const
{
    return d->sequenceID;
}
int SequenceEntryData::sequenceIndex() const
{
    return d->sequenceIndex;
}
QUuid SequenceEntryData::uuid() const
{
    return d->uuid;
}
void SequenceEntryData::setUuid(const QUuid& value)
{
    Records::assignField(d, &SequenceEntryDataPrivate::uuid, value);
}

void SequenceEntryData::setStart(const Media::Timecode& start)
{
    // Compared through constData(), because the plain arrow would copy a shared block even when
    // nothing changes.
    if (d.constData()->start == start)
        return;
    const Media::Timecode& end = d.constData()->end;
    // A null end leaves nothing to compare with, and equal times pass. Moving a range of 10 s to
    // 20 s on to 30 s to 40 s warns when the start is set first, since 30 lies past the old end of
    // 20; setting the end first stays quiet.
    if (!end.isNull() && start > end)
        qCWarning(Records::lcSequence) << "SequenceEntry: start time set after end time: end:"
                                       << end.toString(Media::Timecode::FormatPlain)
                                       << "new start:" << start.toString(Media::Timecode::FormatPlain);
    d->start = start;
    markFieldSet(FieldStart);
}

void SequenceEntryData::setEnd(const Media::Timecode& end)
{
    if (d.constData()->end == end)
        return;
    const Media::Timecode& start = d.constData()->start;
    // The mirror case: moving 30 s to 40 s back to 10 s to 20 s warns when the end is set first,
    // since 20 lies before the old start of 30. Here the start has to go first.
    if (!start.isNull() && end < start)
        qCWarning(Records::lcSequence) << "SequenceEntry: end time set before start time: start:"
                                       << start.toString(Media::Timecode::FormatPlain)
                                       << "new end:" << end.toString(Media::Timecode::FormatPlain);
    d->end = end;
    markFieldSet(FieldEnd);
}

void SequenceEntryData::setThumbnailImage(const QImage& image)
{
    // Copies of one image share a cache key, but the same picture loaded twice has two, so the
    // second counts as a change. The pixels are not compared.
    if (d.constData()->thumbnailImage.cacheKey() == image.cacheKey())
        return;
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}

void SequenceEntryData::setSequence(int sequenceID, int sequenceIndex)
{
    // Id and index share one mark, so a change of either marks the pair.
    if (d.constData()->sequenceID == sequenceID && d.constData()->sequenceIndex == sequenceIndex)
        return;
    d->sequenceID = sequenceID;
    d->sequenceIndex = sequenceIndex;
    markFieldSet(FieldSequence);
}

QVariant SequenceEntryData::toJSON(int flags) const
{
    const SequenceEntryDataPrivate& p = *d;
    QVariantMap map;
    // The entry id, the uuid and, further down, the sequence id are written whatever the flags
    // say, so a form holding only changes still tells which record it is about.
    if (p.entryID != -1)
        map.insert(p.idKey, p.entryID);
    if (!p.uuid.isNull())
        map.insert(p.uuidKey, uuidToString(p.uuid));
    if (writesField(flags, FieldClipID))
        map.insert(QStringLiteral("clip_id"), p.clipID);
    if (writesField(flags, FieldStart))
        map.insert(QStringLiteral("start"), timecodeToJSON(p.start, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldEnd))
        map.insert(QStringLiteral("end"), timecodeToJSON(p.end, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldComment))
        map.insert(QStringLiteral("comment"), p.comment);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        // The path is worked out from the name for the form's reader; fromJSON() takes back only
        // the name. An empty name is still written above, but gets no path.
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    if (p.sequenceID != -1)
        map.insert(QStringLiteral("sequence_id"), p.sequenceID);
    // A marked index is written in either form. Unmarked, it goes only into the full form, and
    // there only if the id or the index is set: sequence id 7 with index -1 writes -1, while -1
    // for both writes nothing.
    if (isFieldSet(FieldSequence) || (!(flags & ChangesOnly) && (p.sequenceIndex != -1 || p.sequenceID != -1)))
        map.insert(QStringLiteral("sequence_index"), p.sequenceIndex);
    return map;
}

// Lays the form over the values held: an absent key keeps its value, except for the uuid. A value
// that is not a map reads as an empty one, so it clears the uuid and leaves the rest alone.
bool SequenceEntryData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // Dereferencing the non-const pointer detaches the block once, here; the writes below then go
    // to this record's own copy.
    SequenceEntryDataPrivate& p = *d;
    const auto has = [&](const QString& key) { return map.contains(key); };
    if (has(p.idKey))
        p.entryID = map.value(p.idKey).toInt();
    // Without this reset the former uuid would survive a form that has none.
    p.uuid = QUuid();
    if (has(p.uuidKey))
        p.uuid = QUuid(map.value(p.uuidKey).toString());
    if (has(QStringLiteral("clip_id"))) {
        p.clipID = map.value(QStringLiteral("clip_id")).toInt();
        // Presence of the key is enough for the mark; the value is not compared with the one held.
        markFieldSet(FieldClipID);
    }
    if (has(QStringLiteral("start"))) {
        p.start = Media::Timecode::fromString(map.value(QStringLiteral("start")).toString(),
                                              Media::Timecode::FormatWithRate);
        markFieldSet(FieldStart);
    }
    if (has(QStringLiteral("end"))) {
        p.end
            = Media::Timecode::fromString(map.value(QStringLiteral("end")).toString(), Media::Timecode::FormatWithRate);
        markFieldSet(FieldEnd);
    }
    if (has(QStringLiteral("name"))) {
        p.name = map.value(QStringLiteral("name")).toString();
        markFieldSet(FieldName);
    }
    if (has(QStringLiteral("comment"))) {
        p.comment = map.value(QStringLiteral("comment")).toString();
        markFieldSet(FieldComment);
    }
    if (has(QStringLiteral("thumbnail"))) {
        p.thumbnail = map.value(QStringLiteral("thumbnail")).toString();
        markFieldSet(FieldThumbnail);
    }
    // Read after "comment", so when a form has both keys this text is the one kept.
    if (has(QStringLiteral("comments"))) {
        qCWarning(Records::lcSequence) << "SequenceEntryData::fromJSON: use 'comment' rather than 'comments'";
        p.comment = map.value(QStringLiteral("comments")).toString();
        markFieldSet(FieldComment);
    }
    // The id alone sets no mark, as toJSON() writes it without one; the index below marks the
    // pair.
    if (has(QStringLiteral("sequence_id")))
        p.sequenceID = map.value(QStringLiteral("sequence_id")).toInt();
    if (has(QStringLiteral("sequence_index"))) {
        p.sequenceIndex = map.value(QStringLiteral("sequence_index")).toInt();
        markFieldSet(FieldSequence);
    }
    return true;
}

class ProjectClipEntryData::ProjectClipEntryDataPrivate : public QSharedData
{
public:
    bool subclip = false;
    QString multicamOffsetData;
};

ProjectClipEntryData::ProjectClipEntryData()
    : p(new ProjectClipEntryDataPrivate)
{
    // The base constructor has already filled in the sequence entry's keys, so they are replaced
    // here, before any JSON is read or written.
    setKeyNames(QStringLiteral("project_clip_id"), QStringLiteral("project_clip_uuid"));
}

ProjectClipEntryData::ProjectClipEntryData(int clipID, const Media::Timecode& start, const Media::Timecode& end,
                                           const QString& name, const QString& thumbnailPath, const QString& comment)
    : SequenceEntryData(clipID, start, end, name, thumbnailPath, comment)
    , p(new ProjectClipEntryDataPrivate)
{
    setKeyNames(QStringLiteral("project_clip_id"), QStringLiteral("project_clip_uuid"));
}

ProjectClipEntryData::ProjectClipEntryData(const ProjectClipEntryData& other) = default;
ProjectClipEntryData& ProjectClipEntryData::operator=(const ProjectClipEntryData& other) = default;
ProjectClipEntryData::~ProjectClipEntryData() = default;

bool ProjectClipEntryData::isValid() const
{
    return SequenceEntryData::isValid();
}

bool ProjectClipEntryData::isSubclip() const
{
    return p->subclip;
}
void ProjectClipEntryData::setSubclip(bool subclip)
{
    // Not marked: toJSON() goes by the value of the flag alone.
    if (p.constData()->subclip != subclip)
        p->subclip = subclip;
}
QString ProjectClipEntryData::multicamOffsetData() const
{
    return p->multicamOffsetData;
}
void ProjectClipEntryData::setMulticamOffsetData(const QString& data)
{
    if (p.constData()->multicamOffsetData == data)
        return;
    p->multicamOffsetData = data;
    markFieldSet(FieldMulticamOffsetData);
}

QVariant ProjectClipEntryData::toJSON(int flags) const
{
    QVariantMap map = SequenceEntryData::toJSON(flags).toMap();
    // Written only when true, under any flags. Offset data needs both some text and the agreement
    // of writesField().
    if (p->subclip)
        map.insert(QStringLiteral("subclip"), true);
    if (!p->multicamOffsetData.isEmpty() && writesField(flags, FieldMulticamOffsetData))
        map.insert(QStringLiteral("multicam_offset_data"), p->multicamOffsetData);
    return map;
}

bool ProjectClipEntryData::fromJSON(const QVariant& value)
{
    SequenceEntryData::fromJSON(value);
    const QVariantMap map = value.toMap();
    // An absent "subclip" keeps the flag held, whereas absent offset data empties the text below.
    if (map.contains(QStringLiteral("subclip")))
        p->subclip = map.value(QStringLiteral("subclip")).toBool();
    p->multicamOffsetData.clear();
    if (map.contains(QStringLiteral("multicam_offset_data"))) {
        p->multicamOffsetData = map.value(QStringLiteral("multicam_offset_data")).toString();
        markFieldSet(FieldMulticamOffsetData);
    }
    return true;
}

} // namespace Quarn
