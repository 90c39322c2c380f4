/*
 * Holds one clip range of a sequence as a value: the server record, the clip pointer and the key
 * sit in one shared block, which is copied when a non-const method runs on an entry that shares
 * it. Times, name and thumbnail are read from the record first and from the clip when the record
 * has none. A setter changes the record and either sends it at once or leaves the change to
 * update(), which the sequence's synchronisation calls. An entry gets its key through setKey() or
 * the key constructor; until then it is -1 and hasValidClip() is false.
 */
#include "assets/sequence/SequenceEntry.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/ThumbnailFetch.h"
#include "assets/clip/Clip.h"
#include "database/query/Queries.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <atomic>

namespace Quarn {

namespace {

// Atomic, since entries are given keys on more than one thread.
std::atomic<int> lastEntryKey{0};

} // namespace

class SequenceEntry::SequenceEntryPrivate : public QSharedData
{
public:
    SequenceEntryData record;
    ClipPtr clip;
    // -1 means no key yet; nextKey() starts at 1, so the two cannot meet.
    int key = -1;
    int logEntryId = -1;
    // Tells "not asked yet" from a known false, so that isExtended() queries once.
    bool extendedKnown = false;
    bool extended = false;
    // Set by markNotStored() and not reset here; a reload of the sequence builds new entries,
    // which start with false.
    bool refused = false;
};

SequenceEntry::SequenceEntry()
    : d(new SequenceEntryPrivate)
{}

SequenceEntry::SequenceEntry(int key)
    : SequenceEntry()
{
    d->key = key;
}

SequenceEntry::SequenceEntry(const ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out)
    : d(new SequenceEntryPrivate)
{
    // A clip that is not valid gives the record the id -1, but the pointer is kept, so the
    // fallbacks work once the clip becomes valid.
    const bool validClip = clip && clip->isValid();
    d->record = SequenceEntryData(validClip ? clip->clipId() : -1, in, out, QString(), QString(), QString());
    d->clip = clip;
    // Only a valid clip has a period to check against. An out equal to in is warned about as well.
    if (validClip) {
        const Media::TimecodePeriod period = clip->timecodePeriod();
        if (!period.contains(in))
            qCWarning(Assets::lcSequence) << "invalid start time for sequence entry";
        if (!period.contains(out) || out == in)
            qCWarning(Assets::lcSequence) << "invalid end time for sequence entry";
    }
}

SequenceEntry::SequenceEntry(const ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                             const QString& name, const QImage& thumbnail, const QString& comment)
    : d(new SequenceEntryPrivate)
{
    const bool validClip = clip && clip->isValid();
    d->record = SequenceEntryData(validClip ? clip->clipId() : -1, in, out, name, QString(), comment);
    d->record.setThumbnailImage(thumbnail);
    d->clip = clip;
}

SequenceEntry::SequenceEntry(const SequenceEntryData& record)
    : d(new SequenceEntryPrivate)
{
    d->record = record;
    // The clip may still be waiting for its generation, so the fallbacks to it can give null times
    // and an empty name at first. The key stays -1 until the caller sets one.
    d->clip = Clip::clipForId(record.clipID(), Quarn::Load::Queued);
}

SequenceEntry::SequenceEntry(const SequenceEntry& other) = default;
SequenceEntry& SequenceEntry::operator=(const SequenceEntry& other) = default;
SequenceEntry::~SequenceEntry() = default;

int SequenceEntry::nextKey()
{
    // One atomic step, so two threads cannot get the same number. Equality compares keys alone: a
    // number used twice would make two different entries equal.
    return ++lastEntryKey;
}

const SequenceEntryData& SequenceEntry::record() const
{
    return d->record;
}

SequenceEntryData& SequenceEntry::record()
{
    return d->record;
}

ClipPtr SequenceEntry::clip() const
{
    return d->clip;
}

int SequenceEntry::key() const
{
    return d->key;
}

void SequenceEntry::setKey(int key)
{
    d->key = key;
}

int SequenceEntry::logEntryId() const
{
    return d->logEntryId;
}

Media::Timecode SequenceEntry::inTime() const
{
    // A null start in the record means that the entry begins where its clip does; without a valid
    // clip the result is null.
    const Media::Timecode start = d->record.start();
    if (!start.isNull())
        return start;
    if (d->clip && d->clip->isValid())
        return d->clip->startTimecode();
    return Media::Timecode();
}

Media::Timecode SequenceEntry::outTime() const
{
    const Media::Timecode end = d->record.end();
    if (!end.isNull())
        return end;
    if (d->clip && d->clip->isValid())
        return d->clip->endTimecode();
    return Media::Timecode();
}

Media::TimecodePeriod SequenceEntry::period() const
{
    return Media::TimecodePeriod(inTime(), outTime());
}

qint64 SequenceEntry::length() const
{
    // The out frame belongs to the entry, hence the 1: in at frame 100 and out at frame 149 give
    // 50 frames, and in equal to out gives 1.
    return outTime().toFrameCount() - inTime().toFrameCount() + 1;
}

QString SequenceEntry::name() const
{
    const QString name = d->record.name();
    if (!name.isEmpty())
        return name;
    if (d->clip && d->clip->isValid())
        return d->clip->name();
    return QString();
}

QString SequenceEntry::comment() const
{
    return d->record.comment();
}

bool SequenceEntry::hasValidClip() const
{
    return d->key != -1 && d->clip && d->clip->isValid();
}

QImage SequenceEntry::thumbnail()
{
    const QString path = d->record.thumbnailPath();
    // While the image is null the path is tried again on the next call, so a failed fetch is not
    // final.
    if (!path.isEmpty() && d->record.thumbnailImage().isNull()) {
        d->record.setThumbnailImage(Assets::fetchThumbnail(path));
        // The picture came from the server, so its mark is taken off; otherwise the next
        // synchronisation would send it back as an edit.
        d->record.unmarkFieldSet(SequenceEntryData::FieldThumbnail);
    }
    const QImage image = d->record.thumbnailImage();
    if (image.isNull() && d->clip)
        return d->clip->thumbnail();
    return image;
}

bool SequenceEntry::isExtended()
{
    if (d->extendedKnown)
        return d->extended;
    // An entry the server has not stored yet has no row of its own there: none to ask after.
    if (d->record.entryID() <= 0)
        return false;
    const QList<QVariant> values = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT type FROM quarn_bins.playlist_extended_entries WHERE sequence_entry_id = ?"),
        QStringLiteral("quarn_bins"), 1, {d->record.entryID()});
    // No row counts as not extended. This answer is remembered too, unlike the early false for an
    // entry without a server id, which is asked again once it is stored.
    d->extended = values.size() == 1 && values.first().toInt() != 0;
    d->extendedKnown = true;
    return d->extended;
}

namespace {

// Sends only for write 1. For other values it answers true without a request, and the change waits
// for the synchronisation.
bool sendEntry(SequenceEntryData& record, int write)
{
    if (write == 1)
        return QuarnAPI::client()->updateSequenceEntry(record);
    return true;
}

} // namespace

void SequenceEntry::setInTime(const Media::Timecode& timecode, int write)
{
    // Compared with the record's own start, not with inTime(): setting the clip's start on an
    // entry that has none of its own does store it.
    if (d->record.start() == timecode)
        return;
    d->record.setStart(timecode);
    sendEntry(d->record, write);
}

void SequenceEntry::setOutTime(const Media::Timecode& timecode, int write)
{
    if (d->record.end() == timecode)
        return;
    d->record.setEnd(timecode);
    sendEntry(d->record, write);
}

void SequenceEntry::setName(const QString& name, int write)
{
    if (d->record.name() == name)
        return;
    d->record.setName(name);
    sendEntry(d->record, write);
}

void SequenceEntry::setComment(const QString& comment, int write)
{
    if (d->record.comment() == comment)
        return;
    d->record.setComment(comment);
    sendEntry(d->record, write);
}

void SequenceEntry::setThumbnail(const QImage& image, int write)
{
    // The cache key identifies the image data, not its look: a second load of the same picture
    // counts as a change.
    if (d->record.thumbnailImage().cacheKey() == image.cacheKey())
        return;
    d->record.setThumbnailImage(image);
    // The old path must go: with a null image, thumbnail() would otherwise fetch the former
    // picture again instead of falling back to the clip's.
    d->record.setThumbnailPath(QString());
    sendEntry(d->record, write);
}

bool SequenceEntry::update()
{
    // Comes before the id check, so an entry without changes succeeds even when the server does
    // not have it yet.
    if (!d->record.hasSetFields())
        return true;
    if (d->record.entryID() > 0)
        return QuarnAPI::client()->updateSequenceEntry(d->record);
    qCWarning(Assets::lcSequence) << "SequenceEntry::update: can update when it hasn't been added";
    return false;
}

bool SequenceEntry::isStored() const
{
    return d->record.entryID() > 0 && !d->refused;
}

void SequenceEntry::markNotStored()
{
    d->refused = true;
    // Without marks, and with isStored() now false, the synchronisation passes over the entry,
    // even after later edits.
    d->record.clearSetFields();
}

SequenceEntry SequenceEntry::fromLogEntry(int logEntryId, const ClipPtr& clip)
{
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT thumbnail, in_time, out_time, comment, name FROM corvanel.logging WHERE entry_id = ?"),
        QStringLiteral("corvanel"), 5, {logEntryId});
    // The five values of one row are expected, in the order of the SELECT; anything else gives the
    // default entry.
    if (row.size() != 5)
        return SequenceEntry();
    QStringList texts;
    for (const QVariant& value : row)
        texts.append(value.toString());
    SequenceEntry entry;
    entry.d->clip = clip;
    const QImage image = QuarnAPI::client()->getThumbnail(texts.at(0));
    SequenceEntryData& record = entry.d->record;
    if (image.cacheKey() != record.thumbnailImage().cacheKey()) {
        record.setThumbnailImage(image);
        record.setThumbnailPath(QString());
    }
    const Media::Timecode in
        = Media::Timecode::fromString(texts.at(1), Media::Timecode::FormatWithRate, Media::FrameRate());
    const Media::Timecode out
        = Media::Timecode::fromString(texts.at(2), Media::Timecode::FormatWithRate, Media::FrameRate());
    if (in != record.start())
        record.setStart(in);
    if (out != record.end())
        record.setEnd(out);
    if (texts.at(3) != record.comment())
        record.setComment(texts.at(3));
    if (texts.at(4) != record.name())
        record.setName(texts.at(4));
    // The values copied from the log row are no edits, so the marks the setters left are cleared.
    record.clearSetFields();
    entry.d->logEntryId = logEntryId;
    return entry;
}

} // namespace Quarn
