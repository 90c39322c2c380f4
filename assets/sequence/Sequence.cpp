/*
 * Keeps an ordered list of clip entries and answers questions of time, naming, thumbnails and
 * compatibility about it, for stored, log and capture sequences. Entries are found by key, because
 * their position changes as others are added, moved or removed. The entry list and the removed ids
 * are guarded by the read-write lock in the private object, the sequence record, owner and trims
 * by its stateLock, and reloading by the asset's update lock. Methods change the list under the
 * lock, copy out what listeners need and emit their signals after it is released, so a slot may
 * call back into the sequence. Times are computed on demand by converting each entry's length to
 * one common rate and adding up the lengths in order.
 */
#include "assets/sequence/Sequence.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/ThumbnailFetch.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/SequenceImpl.h"
#include "assets/user/CurrentUser.h"
#include "database/capture/CaptureRows.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "records/clip/CaptureData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QReadLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QWriteLocker>

#include <algorithm>
#include <limits>

namespace Quarn {

namespace {

// Atomic because sequences may be created and destroyed on several threads. It only feeds the
// debug log, where a count that keeps growing shows sequences that are not being freed.
std::atomic<int> liveSequenceImpls{0};

} // namespace

// The sequence is also the QObject parent, yet it deletes this object itself in its destructor. Qt
// takes a deleted child off its parent's list, so the object is not freed twice.
SequenceImpl::SequenceImpl(Sequence* sequence, int sequenceKind)
    : QObject(sequence)
    , owner(sequence)
    , kind(sequenceKind)
{
    const int count = ++liveSequenceImpls;
    qCDebug(Assets::lcSequence) << "SequenceImpl::CTOR@[" << this << "]" << count;
}

SequenceImpl::~SequenceImpl()
{
    const int count = --liveSequenceImpls;
    qCDebug(Assets::lcSequence) << "SequenceImpl::DTOR@[" << this << "]" << count;
}

// Linear search that gives the position of the entry with this key, or -1. As with the other
// methods ending in Locked, the caller must already hold the matching lock. The position is good
// only until that lock is released.
int SequenceImpl::indexOfKeyLocked(int key) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).key() == key)
            return i;
    return -1;
}

// Gives the place of an entry on the sequence's own time line, with an inclusive end, by adding up
// the converted lengths before it. With two entries of 100 and 50 frames at one rate, position 1
// gives frames 100 to 149. A position outside the list gives an empty period.
Media::TimecodePeriod SequenceImpl::entryPeriodLocked(int position) const
{
    if (position < 0 || position >= entries.size())
        return Media::TimecodePeriod();
    // A lone entry reports its own source timecodes, not frames counted from zero, so the period
    // of the first entry changes its base when a second one is added.
    if (entries.size() == 1)
        return entries.first().period();
    const Media::FrameRate rate = rateLocked();
    qint64 start = 0;
    for (int i = 0; i < position; ++i)
        start += lengthLocked(entries.at(i), rate);
    const qint64 end = start + lengthLocked(entries.at(position), rate) - 1;
    return Media::TimecodePeriod(Media::Timecode::fromFrameCount(start, rate),
                                 Media::Timecode::fromFrameCount(end, rate));
}

// The first entry whose clip has video sets the rate for the whole sequence, even if sound comes
// before it. Without any video the first entry's rate is used, and an empty list gives a null
// rate.
Media::FrameRate SequenceImpl::rateLocked() const
{
    for (const SequenceEntry& entry : entries) {
        const ClipPtr clip = entry.clip();
        if (clip && clip->hasVideo())
            return entry.inTime().frameRate();
    }
    return entries.isEmpty() ? Media::FrameRate() : entries.first().inTime().frameRate();
}

// Converts an entry's length to the sequence's rate. One frame at 60 fps in a 24 fps sequence is
// 0.4 of a frame and would round to 0, so it is raised to 1; otherwise the entry would take no
// time and could not be found by time.
qint64 SequenceImpl::lengthLocked(const SequenceEntry& entry, const Media::FrameRate& rate) const
{
    const qint64 own = entry.length();
    const qint64 converted = Sequence::framesInRate(own, entry.inTime().frameRate(), rate);
    // A short entry of a faster rate keeps at least one frame of the sequence.
    return own > 0 ? qMax<qint64>(1, converted) : converted;
}

// The caller holds stateLock. Ownership is 0 without an owner, 1 for another user and 2 for the
// current user. Anything but 2 is read-only, so a sequence with no owner cannot be edited either.
void SequenceImpl::applyOwnerLocked(const QString& name)
{
    ownerName = name;
    if (name.isEmpty())
        ownership = 0;
    else if (name == Assets::CurrentUser::username())
        ownership = 2;
    else
        ownership = 1;
    readOnly = ownership != 2;
}

// Slot for the value changes of each clip connected by connectClip(). The clip is known only
// through sender(), so a direct call, which has no sender, does nothing.
void SequenceImpl::onMetaDataChanged(Quarn::Field f)
{
    auto* clip = qobject_cast<Clip*>(sender());
    if (!clip)
        return;
    if (f == FieldEndTimecode) {
        // The clip is asked before the write lock is taken, which keeps that call out of the
        // locked section.
        const Media::Timecode end = clip->endTimecode();
        QWriteLocker locker(&lock);
        for (SequenceEntry& entry : entries) {
            if (entry.clip().data() != clip)
                continue;
            // A capture sequence follows the growing end of its clip. A stored one follows it only
            // where the out point is still at frame 0; an out point someone has chosen must not be
            // overwritten.
            if (kind == Sequence::CaptureSequence
                || (kind == Sequence::StoredSequence && entry.outTime().toFrameCount() == 0))
                entry.record().setEnd(end);
        }
    } else if (f == FieldMediaData) {
        emit owner->validChanged(owner->isValid());
    } else if (f == FieldStatusFlags) {
        qCDebug(Assets::lcSequence) << "SequenceImpl: status changed:";
        // The keys are collected first and the signals sent after the lock is released, since a
        // listener may ask this sequence for its entries. One clip may stand in several entries,
        // so there may be several keys.
        QList<int> keys;
        {
            QReadLocker locker(&lock);
            for (const SequenceEntry& entry : qAsConst(entries))
                if (entry.clip().data() == clip)
                    keys.append(entry.key());
        }
        for (int key : qAsConst(keys)) {
            qCDebug(Assets::lcSequence) << "entry changed:" << key;
            // This entry carries nothing but the key; a listener gets the current contents through
            // entryForKey().
            emit owner->entryChanged(SequenceEntry(key));
        }
    }
}

Sequence::Sequence(const QList<ClipPtr>& clips, int kind)
    : d(new SequenceImpl(this, kind))
{
    // The first clip's capture id stands for the whole sequence. It makes isValid() true when it
    // is positive, and lets requestGenerate() rebuild the list from the database.
    if (kind == CaptureSequence && !clips.isEmpty())
        d->logId = clips.first()->captureData().captureID();
    for (const ClipPtr& clip : clips)
        addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
    setGeneratePending(false);
    // Registration comes last, so that other threads can find the sequence through the register
    // only once its entries are in place.
    registerSelf();
}

Sequence::Sequence(int kind, int id)
    : Sequence(kind, id, Registration::Self)
{}

// Common constructor for sequences known by id. A capture sequence fills its entries at once from
// the capture's clips, while a stored one only notes its id and asks for a resync, leaving the
// loading to sync().
Sequence::Sequence(int kind, int id, Registration registration)
    : d(new SequenceImpl(this, kind))
{
    setGeneratePending(false);
    if (kind == StoredSequence) {
        d->data.setSequenceID(id);
        // Cleared after the id is stored, so that a mark left by setting the id goes as well and
        // the new record starts with no field marked as changed.
        d->data.clearSetFields();
        d->resyncNeeded = true;
    } else if (kind == LogSequence) {
        d->logId = id;
    } else if (kind == CaptureSequence) {
        d->logId = id;
        for (int clipId : SQL::Capture::clipIDsForCapture(id)) {
            const ClipPtr clip = Clip::clipForId(clipId, Quarn::Load::Queued);
            addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
        }
    } else {
        // An unknown kind is only logged: the object still exists, has no entries and is
        // registered like the others.
        qCWarning(Assets::lcSequence) << "Unsupported sequence type";
    }
    // With any other value the object is not added here, so whoever builds it that way has to take
    // care of registration.
    if (registration == Registration::Self)
        registerSelf();
}

// Without a register, as before its creation or after its destruction, the sequence still works
// but cannot be looked up by id.
void Sequence::registerSelf()
{
    if (AssetRegister* assetRegister = AssetRegister::instance())
        assetRegister->addSequence(this);
}

Sequence::~Sequence()
{
    disconnect();
    // The sequence leaves the register before its private object is deleted. The removal waits for
    // an update that runs on another thread, and that update may still be using the private
    // object.
    if (isRegistered())
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->removeSequence(this);
    delete d;
    d = nullptr;
}

// Gets the one live sequence for an id, building it if needed. Mode 1 loads a new sequence before
// returning; with other modes, or when the sequence already existed, nothing is loaded here.
SequencePtr Sequence::sequenceForId(int id, int mode)
{
    AssetRegister* assetRegister = AssetRegister::instance();
    // Starts as true for the case without a register, where the object built below is new and
    // nothing else sets the flag.
    bool created = true;
    SequencePtr sequence
        = assetRegister ? assetRegister->sequenceForId(id, &created) : SequencePtr(new Sequence(StoredSequence, id));
    if (created && mode == 1) {
        // sync() runs under the update lock here as in generate(), so two threads cannot reload
        // the same sequence at once.
        QMutexLocker locker(sequence->updateLock());
        sequence->sync();
    }
    return sequence;
}

// Reloads a stored sequence and raises the change count only if sync() reports a change. The
// pending flag is cleared before the work starts, so a request that arrives meanwhile is not wiped
// out at the end. The result is GenerateDone even when nothing changed.
Asset::GenerateResult Sequence::generate()
{
    setGeneratePending(false);
    if (d && d->kind == StoredSequence) {
        QMutexLocker locker(updateLock());
        if (sync())
            incrementChangeCount();
    }
    return GenerateDone;
}

// Rebuilds a capture sequence on the spot from the clips the database now lists for it, while a
// stored sequence is only marked for a later resync. Rebuilt entries get new keys, so keys kept
// from before no longer match.
void Sequence::requestGenerate(bool toHead)
{
    Q_UNUSED(toHead)
    if (!d)
        return;
    if (d->kind == CaptureSequence && d->logId > 0) {
        {
            // Held for the clearing only, because addEntry() below takes the same write lock
            // itself.
            QWriteLocker locker(&d->lock);
            d->entries.clear();
        }
        for (int clipId : SQL::Capture::clipIDsForCapture(d->logId)) {
            const ClipPtr clip = Clip::clipForId(clipId, Quarn::Load::Queued);
            addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
        }
    }
    if (d->kind == StoredSequence && sequenceId() > 0)
        d->resyncNeeded = true;
}

// What counts as valid depends on the kind: a log needs a positive id, a capture sequence needs
// one too or else a valid first clip, and the rest are valid until removed. The capture case may
// take the entry lock, so callers must ask before they take that lock themselves.
bool Sequence::isValid() const
{
    if (!d)
        return false;
    if (d->kind == LogSequence)
        return d->logId > 0;
    if (d->kind == CaptureSequence) {
        if (d->logId > 0)
            return true;
        QReadLocker locker(&d->lock);
        return !d->entries.isEmpty() && d->entries.first().clip() && d->entries.first().clip()->isValid();
    }
    return !d->removed;
}

void Sequence::invalidate()
{}

QString Sequence::description() const
{
    return QStringLiteral("SEQUENCE ") + baseName();
}

QString Sequence::displayName() const
{
    return baseName();
}

// Returns one empty record shared by all sequences. The asset data that belongs to this sequence
// lies inside its own record, where thumbnail() and thumbnailPath() read it under stateLock.
const AssetData& Sequence::assetData() const
{
    static const AssetData empty;
    return empty;
}

AssetData& Sequence::assetData()
{
    static AssetData empty;
    return empty;
}

int Sequence::statusFlags() const
{
    // Worked out afresh on each call by walking the entries, so the flags follow the clips without
    // being stored.
    return isMediaAvailable() ? 9 : 0;
}

int Sequence::type() const
{
    return d ? d->kind : 0;
}

// Does not ask isValid(), so a removed sequence can still be identified by its id.
int Sequence::sequenceId() const
{
    if (!d)
        return -1;
    QMutexLocker locker(&d->stateLock);
    return d->data.sequenceID();
}

// Tries the sequence's own log id first. A stored sequence without one gives -1, while a capture
// sequence falls back on the first entry whose clip has a positive capture id.
int Sequence::logID() const
{
    if (!isValid())
        return -1;
    if (d->kind == LogSequence)
        return d->logId;
    // With several logs a single id cannot describe them all; the call is logged and still
    // answered.
    if (!d->logIds.isEmpty())
        qCWarning(Assets::lcSequence) << "Sequence::logID - called on ganged log sequence";
    if (d->logId > 0)
        return d->logId;
    if (d->kind == StoredSequence)
        return -1;
    QReadLocker locker(&d->lock);
    for (const SequenceEntry& entry : qAsConst(d->entries)) {
        const ClipPtr clip = entry.clip();
        if (!clip)
            continue;
        const int id = clip->captureData().captureID();
        if (id > 0)
            return id;
    }
    return -1;
}

QList<int> Sequence::logIds() const
{
    return isValid() ? d->logIds : QList<int>();
}

int Sequence::projectId() const
{
    if (!isValid())
        return -1;
    QMutexLocker locker(&d->stateLock);
    return d->data.projectID();
}

QString Sequence::projectName() const
{
    if (!isValid())
        return QString();
    QMutexLocker locker(&d->stateLock);
    return d->projectName;
}

bool Sequence::hasAaf() const
{
    if (!isValid())
        return false;
    QMutexLocker locker(&d->stateLock);
    return !d->data.aaf().isEmpty();
}

bool Sequence::isReadOnly() const
{
    // False for an invalid sequence says nothing about whether it may be edited, so check
    // isValid() as well, as canAddClip() does.
    if (!isValid())
        return false;
    QMutexLocker locker(&d->stateLock);
    return d->readOnly;
}

int Sequence::ownership() const
{
    if (!isValid())
        return 0;
    QMutexLocker locker(&d->stateLock);
    return d->ownership;
}

QString Sequence::owner() const
{
    if (!d)
        return QString();
    QMutexLocker locker(&d->stateLock);
    return d->ownerName;
}

SequenceData Sequence::data() const
{
    if (!d)
        return SequenceData();
    QMutexLocker locker(&d->stateLock);
    return d->data;
}

int Sequence::entryCount() const
{
    if (!isValid())
        return 0;
    QReadLocker locker(&d->lock);
    return d->entries.size();
}

// Returns a copy of the list, so callers can loop over it and call into clips without holding the
// lock. Changes made meanwhile do not show in the copy.
QList<SequenceEntry> Sequence::entries() const
{
    if (!isValid())
        return {};
    QReadLocker locker(&d->lock);
    return d->entries;
}

SequenceEntry Sequence::entryAt(int index) const
{
    if (!isValid())
        return SequenceEntry();
    QReadLocker locker(&d->lock);
    return index >= 0 && index < d->entries.size() ? d->entries.at(index) : SequenceEntry();
}

SequenceEntry Sequence::entryForKey(int key) const
{
    if (!isValid())
        return SequenceEntry();
    QReadLocker locker(&d->lock);
    const int index = d->indexOfKeyLocked(key);
    return index >= 0 ? d->entries.at(index) : SequenceEntry();
}

SequenceEntry Sequence::entryForDatabaseId(int id) const
{
    if (!isValid())
        return SequenceEntry();
    QReadLocker locker(&d->lock);
    for (const SequenceEntry& entry : qAsConst(d->entries))
        if (entry.record().entryID() == id)
            return entry;
    return SequenceEntry();
}

int Sequence::indexOf(const SequenceEntry& entry) const
{
    if (!isValid())
        return -1;
    QReadLocker locker(&d->lock);
    return d->indexOfKeyLocked(entry.key());
}

// Database ids of entries taken out by removeEntry(). They are available even when the sequence is
// no longer valid.
QSet<int> Sequence::removedEntryIds() const
{
    if (!d)
        return {};
    QReadLocker locker(&d->lock);
    return d->removedEntryIds;
}

Media::FrameRate Sequence::frameRate() const
{
    if (!isValid() || d->kind == LogSequence)
        return Media::FrameRate();
    QReadLocker locker(&d->lock);
    return d->rateLocked();
}

// Converts a frame count between rates by way of its duration, rounding to the nearest frame and
// halves away from zero. 100 frames at 25/1 last 119.88 frames at 30000/1001 and give 120. If
// either rate is null, or both are equal, the count comes back unchanged.
qint64 Sequence::framesInRate(qint64 frames, const Media::FrameRate& from, const Media::FrameRate& to)
{
    if (from.isNull() || to.isNull() || (from.numerator() == to.numerator() && from.denominator() == to.denominator()))
        return frames;
    // The frame count is multiplied by two parts of the rates, which can exceed 64 bits for large
    // counts, hence the 128-bit type.
    const __int128 dividend = __int128(frames) * from.denominator() * to.numerator();
    const __int128 divisor = __int128(from.numerator()) * to.denominator();
    // Integer division cuts towards zero, so half a divisor is added first, with the sign of the
    // dividend. For -1 frame from 50 to 25 fps this is (-50 - 50) / 100 = -1.
    const __int128 quotient = (2 * dividend + (dividend < 0 ? -divisor : divisor)) / (2 * divisor);
    // A result too large for 64 bits stops at the limit instead of wrapping round to the other
    // sign.
    return qint64(qBound<__int128>(std::numeric_limits<qint64>::min(), quotient, std::numeric_limits<qint64>::max()));
}

// A stored sequence starts at frame 0, the others at the first entry's in point converted to the
// sequence's rate. A first sound entry starting at frame 50 of 25 fps, followed by pictures at 50
// fps, gives frame 100.
Media::Timecode Sequence::startTimecode() const
{
    if (!isValid() || d->kind == LogSequence)
        return Media::Timecode();
    QReadLocker locker(&d->lock);
    if (d->entries.isEmpty())
        return Media::Timecode();
    const Media::Timecode firstIn = d->entries.first().inTime();
    const Media::FrameRate rate = d->rateLocked();
    if (d->kind == StoredSequence)
        return Media::Timecode::fromFrameCount(0, rate);
    return Media::Timecode::fromFrameCount(framesInRate(firstIn.toFrameCount(), firstIn.frameRate(), rate), rate);
}

// The last frame, inclusive: starting at 0 with entries of 100 and 50 frames, the end is -1 + 150
// = 149. The start is fetched before the lock is taken, because startTimecode() locks for itself.
Media::Timecode Sequence::endTimecode() const
{
    const Media::Timecode start = startTimecode();
    if (start.isNull())
        return Media::Timecode();
    QReadLocker locker(&d->lock);
    qint64 frames = start.toFrameCount() - 1;
    for (const SequenceEntry& entry : qAsConst(d->entries))
        frames += d->lengthLocked(entry, start.frameRate());
    return Media::Timecode::fromFrameCount(frames, start.frameRate());
}

Media::TimecodePeriod Sequence::entryPeriod(int position) const
{
    if (!d)
        return Media::TimecodePeriod();
    QReadLocker locker(&d->lock);
    return d->entryPeriodLocked(position);
}

// Turns a source time of an entry into a time of the sequence. If 100 frames come before an entry
// whose in point is 500, and the sequence starts at 0, source frame 510 becomes 110. An unknown
// entry, or a time outside its in and out points, gives a null timecode.
Media::Timecode Sequence::sequenceTime(const SequenceEntry& entry, const Media::Timecode& time) const
{
    const Media::Timecode start = startTimecode();
    if (start.isNull())
        return Media::Timecode();
    QReadLocker locker(&d->lock);
    const int index = d->indexOfKeyLocked(entry.key());
    if (index < 0)
        return Media::Timecode();
    // The edges come from the stored entry, not from the caller's copy, which may be older than
    // the last trim.
    const SequenceEntry& found = d->entries.at(index);
    const Media::Timecode in = found.inTime();
    if (time < in || time > found.outTime())
        return Media::Timecode();
    qint64 base = start.toFrameCount();
    for (int i = 0; i < index; ++i)
        base += d->lengthLocked(d->entries.at(i), start.frameRate());
    const qint64 offset = framesInRate(time.toFrameCount() - in.toFrameCount(), in.frameRate(), start.frameRate());
    return Media::Timecode::fromFrameCount(base + offset, start.frameRate());
}

// The reverse of sequenceTime(): finds the entry playing at a sequence time and, if asked, the
// source time in it. In the example there, 110 falls 10 frames into the second entry and gives
// 510. When nothing matches, sourceTime is left untouched.
SequenceEntry Sequence::findTimeInSequence(const Media::Timecode& time, Media::Timecode* sourceTime) const
{
    qCDebug(Assets::lcSequence) << "findTimeInSequence:" << time.toString(Media::Timecode::FormatPlain);
    const Media::Timecode start = startTimecode();
    const Media::Timecode end = endTimecode();
    if (start.isNull() || time < start || time > end)
        return SequenceEntry();
    QReadLocker locker(&d->lock);
    qint64 base = start.toFrameCount();
    const qint64 frame = time.toFrameCount();
    for (int i = 0; i < d->entries.size(); ++i) {
        const SequenceEntry& entry = d->entries.at(i);
        const qint64 length = d->lengthLocked(entry, start.frameRate());
        if (frame >= base && frame < base + length) {
            qCDebug(Assets::lcSequence) << "matched in " << i;
            if (sourceTime) {
                // Rounding can lead past the entry's last frame, so the offset is capped. One
                // frame at 24 fps takes 3 frames at 60 fps; the third has offset 2, which converts
                // to 0.8 and rounds to 1, though only offset 0 exists.
                const Media::Timecode in = entry.inTime();
                const qint64 offset
                    = qMin(framesInRate(frame - base, start.frameRate(), in.frameRate()), entry.length() - 1);
                *sourceTime = Media::Timecode::fromFrameCount(in.toFrameCount() + offset, in.frameRate());
            }
            return entry;
        }
        base += length;
    }
    return SequenceEntry();
}

// The sequence's own name wins. Otherwise the name comes from the first clip, and is shortened
// only when there is more than one entry.
QString Sequence::baseName() const
{
    if (!isValid())
        return QString();
    {
        QMutexLocker locker(&d->stateLock);
        if (!d->data.name().isEmpty())
            return d->data.name();
    }
    ClipPtr clip;
    bool chunked = false;
    {
        // Only the clip pointer is copied under the lock; it keeps the clip alive while its name
        // is read afterwards.
        QReadLocker locker(&d->lock);
        if (d->entries.isEmpty())
            return QString();
        clip = d->entries.first().clip();
        chunked = d->entries.size() > 1;
    }
    const QString name = clip ? clip->name() : QString();
    // The chunk number goes only where there are chunks: a sequence of one clip is named by that clip, so
    // that the logs of clips numbered alike ("demo-clip-01", "demo-clip-02") are told apart.
    if (!chunked)
        return name;
    // The first group is greedy and runs to the last hyphen, so "demo-clip-01.mxf" becomes
    // "demo-clip". The digits are optional, so whatever follows that hyphen is dropped. A name
    // without a hyphen is kept whole.
    static const QRegularExpression numbered(QStringLiteral("^(.*)-[0-9]*\\.?.*$"));
    const QRegularExpressionMatch match = numbered.match(name);
    return match.hasMatch() ? match.captured(1) : name;
}

// Takes the first image found, in this order: the one held in the record, the one fetched from the
// record's path, the first entry's own, and the one its clip already holds.
QImage Sequence::thumbnail()
{
    if (!isValid())
        return QImage();
    QString path;
    {
        QMutexLocker locker(&d->stateLock);
        const QImage image = d->data.assetData().thumbnailImage();
        if (!image.isNull())
            return image;
        path = d->data.assetData().thumbnail();
    }
    if (!path.isEmpty()) {
        // The fetch runs without stateLock, so a slow one does not block readers of the name,
        // owner or id.
        const QImage image = Assets::fetchThumbnail(path);
        QMutexLocker locker(&d->stateLock);
        d->data.assetData().setThumbnailImage(image);
        // The image was only fetched, not edited, so the mark is taken off again and the field
        // does not count as a local change.
        d->data.assetData().unmarkFieldSet(AssetData::FieldThumbnail);
        if (!image.isNull())
            return image;
    }
    SequenceEntry first;
    {
        QReadLocker locker(&d->lock);
        if (d->entries.isEmpty())
            return QImage();
        first = d->entries.first();
    }
    const QImage entryImage = first.thumbnail();
    if (!entryImage.isNull())
        return entryImage;
    const ClipPtr clip = first.clip();
    if (!clip)
        return QImage();
    QMutexLocker locker(clip->recordLock());
    return clip->assetData().thumbnailImage();
}

QString Sequence::thumbnailPath() const
{
    if (!isValid())
        return QString();
    {
        QMutexLocker locker(&d->stateLock);
        const QString path = d->data.assetData().thumbnail();
        if (!path.isEmpty())
            return path;
    }
    QReadLocker locker(&d->lock);
    if (d->entries.isEmpty())
        return QString();
    const SequenceEntry& first = d->entries.first();
    if (!first.record().thumbnailPath().isEmpty())
        return first.record().thumbnailPath();
    const ClipPtr clip = first.clip();
    if (!clip)
        return QString();
    // The clip's record lock is taken while the entry lock is still held. Code that holds a clip's
    // record lock must therefore not ask for this sequence's entry lock, or the two can deadlock.
    QMutexLocker clipLocker(clip->recordLock());
    return clip->assetData().thumbnail();
}

void Sequence::setThumbnail(const QImage& image, int source)
{
    Q_UNUSED(source)
    if (!isValid())
        return;
    {
        QMutexLocker locker(&d->stateLock);
        d->data.assetData().setThumbnailImage(image);
    }
    emit thumbnailChanged(image);
}

Media::Timecode Sequence::trimIn() const
{
    if (!d)
        return Media::Timecode();
    QMutexLocker locker(&d->stateLock);
    return d->trimIn;
}

Media::Timecode Sequence::trimOut() const
{
    if (!d)
        return Media::Timecode();
    QMutexLocker locker(&d->stateLock);
    return d->trimOut;
}

// An entry that is not extended and lacks a valid clip ends the check with false, and missing is
// then left as it was. Otherwise missing gets the clips that do not cover their entry's period,
// and a clip used in several such entries appears several times. A sequence without entries counts
// as available.
bool Sequence::isMediaAvailable(QStringList* missing) const
{
    const QList<SequenceEntry> list = entries();
    QStringList names;
    for (SequenceEntry entry : list) {
        const bool extended = entry.isExtended();
        if (!entry.hasValidClip()) {
            if (!extended)
                return false;
            continue;
        }
        if (!extended && !entry.clip()->containsPeriod(entry.period()))
            names.append(entry.clip()->displayName());
    }
    if (missing)
        *missing = names;
    return names.isEmpty();
}

// True for exactly one wrapper among the entries that are not extended, so an empty sequence gives
// false. The set is handed out either way, which lets the caller name the differing ones.
bool Sequence::hasSingleWrapper(QSet<int>* wrappers) const
{
    QSet<int> found;
    for (SequenceEntry entry : entries())
        if (!entry.isExtended() && entry.clip())
            found.insert(entry.clip()->wrapper());
    if (wrappers)
        *wrappers = found;
    return found.size() == 1;
}

namespace {

Media::FrameRate clipRate(const ClipPtr& clip)
{
    if (!clip || !clip->hasVideo())
        return Media::FrameRate();
    // A copy taken under the clip's own lock.
    return clip->videoEssenceData().frameRate();
}

} // namespace

bool Sequence::hasSingleFrameRate(QList<Media::FrameRate>* rates) const
{
    QList<Media::FrameRate> found;
    QStringList texts;
    for (SequenceEntry entry : entries()) {
        if (entry.isExtended())
            continue;
        const Media::FrameRate rate = clipRate(entry.clip());
        // Rates are compared as text, numerator and denominator together, and are listed in the
        // order of first appearance.
        const QString text = QStringLiteral("%1/%2").arg(rate.numerator()).arg(rate.denominator());
        if (!texts.contains(text)) {
            texts.append(text);
            found.append(rate);
        }
    }
    if (rates)
        *rates = found;
    return found.size() == 1;
}

namespace {

bool isMxfType(const FileType& type)
{
    return type == FileType::mxf() || type == FileType::mxfOp1a() || type == FileType::mxfOpAtom();
}

// The first location of the clip's primary file lies on a media space of the universal structure.
bool onUniversalSpace(const ClipPtr& clip)
{
    const QList<LocationData> locations = clip->primaryFileLocation().locations();
    if (locations.isEmpty())
        return false;
    return SQL::MediaSpace::getMediaSpace(locations.first().mediaSpaceUuid()).projectType()
        == MediaSpaceData::StructureUniversal;
}

} // namespace

// Decides whether a clip may join a stored sequence; other kinds take any clip. The frame rate is
// tested before the container. The message is filled for a read-only sequence, a wrong rate or a
// wrong container, but not for a null clip.
bool Sequence::canAddClip(const ClipPtr& clip, bool ignoreContainer, QString* message) const
{
    if (!clip)
        return false;
    if (type() != StoredSequence)
        return true;
    if (isValid() && isReadOnly()) {
        if (message)
            *message = tr("Sequence is Read Only");
        return false;
    }
    if (!isValid() || entryCount() == 0)
        return true;
    // Sound has no frames or picture container of its own: it plays at the rate of the pictures, which
    // the first entry with pictures sets, also when a sound entry comes before it, and it goes into any
    // container of theirs.
    const QList<SequenceEntry> all = entries();
    const auto pictures = [](const SequenceEntry& entry) { return entry.clip() && entry.clip()->hasVideo(); };
    const auto found = std::find_if(all.cbegin(), all.cend(), pictures);
    if (!clip->hasVideo() || found == all.cend())
        return true;
    SequenceEntry first = *found;
    // An extended first entry does not bind the new clip to its rate.
    if (!(clipRate(clip) == clipRate(first.clip())) && !first.isExtended()) {
        if (message)
            *message = tr("Clip framerate does not match rest of sequence");
        return false;
    }
    const FileType type = clip->fileType();
    // A clip of the same type as the first picture entry is accepted at once, without looking at
    // the later entries.
    if (first.clip()->fileType() == type)
        return true;
    if (!(type == FileType::mov()) && !isMxfType(type))
        return true;
    // Leaving here also saves the media space lookups that the rest of the check makes for the
    // clips.
    if (ignoreContainer)
        return true;
    const bool universal = onUniversalSpace(clip);
    // These two flags say which containers can still serve the whole sequence; each entry may only
    // turn them off. A mov clip outside a universal space starts with QuickTime alone: an MXF
    // entry on a universal space keeps that, while one elsewhere leaves neither and the clip is
    // refused.
    bool quickTime = type == FileType::mov() || universal;
    bool mxf = isMxfType(type) || universal;
    for (SequenceEntry entry : all) {
        if (entry.clip() && !entry.clip()->hasVideo())
            continue;
        const bool wasQuickTime = quickTime;
        const bool wasMxf = mxf;
        const ClipPtr entryClip = entry.clip();
        const FileType entryType = entryClip ? entryClip->fileType() : FileType();
        const bool entryUniversal = entryClip && onUniversalSpace(entryClip);
        quickTime = quickTime && (entryType == FileType::mov() || entryUniversal);
        mxf = mxf && (isMxfType(entryType) || entryUniversal);
        if (!quickTime && !mxf) {
            // An extended entry cannot cause a refusal. The flags go back to their values from
            // before it, so that the entries after it are judged as if it were not there.
            if (entry.isExtended()) {
                quickTime = wasQuickTime;
                mxf = wasMxf;
                continue;
            }
            if (message)
                *message = tr("Clip container is not compatible with other clips in the sequence.");
            return false;
        }
    }
    return true;
}

void Sequence::connectClip(const ClipPtr& clip)
{
    if (!clip || !d)
        return;
    // Disconnecting first keeps a single connection per clip, however many entries use it. The
    // slot already handles all entries of the clip, so a second connection would repeat its work
    // and its signals.
    clip->disconnectValueChanged(d, SLOT(onMetaDataChanged(Quarn::Field)));
    clip->connectValueChanged(d, SLOT(onMetaDataChanged(Quarn::Field)));
}

int Sequence::addEntry(const ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out, int pos)
{
    qCDebug(Assets::lcSequence) << "Sequence::addEntry:" << (clip ? clip->name() : QString())
                                << in.toString(Media::Timecode::FormatPlain)
                                << out.toString(Media::Timecode::FormatPlain) << pos;
    return addEntry(SequenceEntry(clip, in, out), pos);
}

// Inserts a copy of the entry before pos, or at the end for -1 or a position past the list, and
// returns the copy's key. Use that key for later calls, since the caller's own entry keeps its old
// one.
int Sequence::addEntry(const SequenceEntry& entry, int pos)
{
    if (!d)
        return -1;
    connectClip(entry.clip());
    SequenceEntry copy = entry;
    // A fresh key for each insertion lets the same entry be added twice and still be told apart.
    copy.setKey(SequenceEntry::nextKey());
    Media::TimecodePeriod period;
    {
        QWriteLocker locker(&d->lock);
        if (pos == -1 || pos >= d->entries.size())
            d->entries.append(copy);
        else
            d->entries.insert(pos, copy);
        period = d->entryPeriodLocked(pos);
    }
    emit timeAdded(period);
    emit entryAdded(copy, pos);
    return copy.key();
}

// Takes out the entry with the same key and returns false if there is none. Contents are not
// compared, so an older copy of the entry will do.
bool Sequence::removeEntry(const SequenceEntry& entry)
{
    if (!d)
        return false;
    int position = -1;
    Media::TimecodePeriod period;
    {
        QWriteLocker locker(&d->lock);
        position = d->indexOfKeyLocked(entry.key());
        if (position < 0)
            return false;
        // Must be worked out before the removal, while the entry and its position still exist.
        period = d->entryPeriodLocked(position);
        const int id = d->entries.at(position).record().entryID();
        d->entries.removeAt(position);
        // Only entries with a positive database id are remembered; the others have no id by which
        // a stored row could be found.
        if (id > 0)
            d->removedEntryIds.insert(id);
    }
    emit timeRemoved(period);
    emit entryRemoved(SequenceEntry(entry.key()), position);
    return true;
}

// newPos is the position the entry has after the move: moving A to 2 in A, B, C gives B, C, A.
// Both positions must lie inside the list, as QList::move() requires.
bool Sequence::moveEntry(const SequenceEntry& entry, int newPos)
{
    if (!d)
        return false;
    int oldPos = -1;
    {
        QWriteLocker locker(&d->lock);
        oldPos = d->indexOfKeyLocked(entry.key());
        if (oldPos < 0 || newPos < 0 || newPos >= d->entries.size())
            return false;
        d->entries.move(oldPos, newPos);
    }
    // Sent with empty periods, so it tells listeners only that times have shifted; the positions
    // come with entryMoved().
    emit timeMoved(Media::TimecodePeriod(), Media::TimecodePeriod());
    emit entryMoved(SequenceEntry(entry.key()), oldPos, newPos);
    return true;
}

bool Sequence::setEntryOut(const SequenceEntry& entry, const Media::Timecode& time, bool setFrame)
{
    return setEntryEdge(entry, time, setFrame, EntryEdge::Out);
}

bool Sequence::setEntryIn(const SequenceEntry& entry, const Media::Timecode& time, bool setFrame)
{
    return setEntryEdge(entry, time, setFrame, EntryEdge::In);
}

// Shared work of setEntryIn() and setEntryOut(). All checks come before the record is written, so
// a refused time leaves the entry untouched and sends no signal. False can mean an unknown entry,
// a time the clip or the other edge does not allow, or no change at all.
bool Sequence::setEntryEdge(const SequenceEntry& entry, const Media::Timecode& time, bool setFrame, EntryEdge edge)
{
    if (!d)
        return false;
    const bool in = edge == EntryEdge::In;
    // The warnings keep the names the rest of the system logs them under.
    const char* const where = in ? "SequenceImpl::setEntryStart:" : "SequenceImpl::setEntryEnd:";
    Media::TimecodePeriod before;
    Media::TimecodePeriod after;
    SequenceEntry copy;
    {
        QWriteLocker locker(&d->lock);
        const int position = d->indexOfKeyLocked(entry.key());
        if (position < 0)
            return false;
        // A reference into the list, good only while the lock is held; the signals below use the
        // copy made from it.
        SequenceEntry& stored = d->entries[position];
        const ClipPtr clip = stored.clip();
        const Media::TimecodePeriod clipPeriod = clip ? clip->timecodePeriod() : Media::TimecodePeriod();
        if (!clip || !clipPeriod.contains(time)) {
            qCWarning(Assets::lcSequence)
                << where << "timecode is outside bounds of file:" << time.toString(Media::Timecode::FormatPlain);
            return false;
        }
        // The other edge, when set, must stay on its side of the new time.
        const Media::Timecode other = in ? stored.outTime() : stored.inTime();
        if (!other.isNull() && !(in ? clipPeriod.compare(time, other) : clipPeriod.compare(other, time))) {
            qCWarning(Assets::lcSequence) << where << (in ? "start after end:" : "end before start:")
                                          << time.toString(Media::Timecode::FormatPlain);
            return false;
        }
        // Setting the same time again ends here, which also stops listeners that write back the
        // value they were just told.
        if ((in ? stored.inTime() : stored.outTime()) == time)
            return false;
        // Measured before the write and again after it, since the difference between the two is
        // what the time signals report.
        before = d->entryPeriodLocked(position);
        if (in)
            stored.record().setStart(time);
        else
            stored.record().setEnd(time);
        copy = stored;
        after = d->entryPeriodLocked(position);
    }
    // A later in point or an earlier out point removes time from the sequence; the opposite adds it.
    const Media::Timecode& was = in ? before.start() : before.end();
    const Media::Timecode& now = in ? after.start() : after.end();
    // Puts the earlier time first, whichever way the edge moved. An end that goes from frame 149
    // to 139 gives the period from 139 to 149, reported as removed.
    const Media::TimecodePeriod changed = was < now ? Media::TimecodePeriod(was, now) : Media::TimecodePeriod(now, was);
    if (in ? !(was < now) : was < now)
        emit timeAdded(changed);
    else
        emit timeRemoved(changed);
    emit entryChanged(copy);
    if (in)
        emit entryInChanged(copy, setFrame);
    else
        emit entryOutChanged(copy, setFrame);
    return true;
}

// An unknown entry or an unchanged comment returns without a signal, so listeners hear of real
// changes only.
void Sequence::setEntryComment(const SequenceEntry& entry, const QString& comment)
{
    if (!d)
        return;
    SequenceEntry copy;
    {
        QWriteLocker locker(&d->lock);
        const int position = d->indexOfKeyLocked(entry.key());
        if (position < 0 || d->entries.at(position).comment() == comment)
            return;
        d->entries[position].setComment(comment, 0);
        copy = d->entries.at(position);
    }
    emit entryChanged(copy);
}

// Changes the stored entry without any signal, unlike setEntryComment(); an unknown entry is
// ignored.
void Sequence::setEntryName(const SequenceEntry& entry, const QString& name)
{
    if (!d)
        return;
    QWriteLocker locker(&d->lock);
    const int position = d->indexOfKeyLocked(entry.key());
    if (position >= 0)
        d->entries[position].setName(name, 0);
}

void Sequence::setEntryThumbnail(const SequenceEntry& entry, const QImage& image)
{
    if (!d)
        return;
    SequenceEntry copy;
    {
        QWriteLocker locker(&d->lock);
        const int position = d->indexOfKeyLocked(entry.key());
        if (position < 0)
            return;
        SequenceEntryData& record = d->entries[position].record();
        // The cache key tells cheaply whether both are the same shared image. Equal pixels loaded
        // separately count as different. The signal below is sent in either case.
        if (record.thumbnailImage().cacheKey() != image.cacheKey())
            record.setThumbnailImage(image);
        copy = d->entries.at(position);
    }
    emit entryChanged(copy);
}

// With push the name stays marked as changed in the record; without it the mark is removed, as for
// a name that did not originate here. An equal name returns before any mark is touched.
void Sequence::setName(const QString& name, bool push)
{
    if (!isValid())
        return;
    {
        QMutexLocker locker(&d->stateLock);
        if (d->data.name() == name)
            return;
        d->data.setName(name);
        if (!push)
            d->data.unmarkFieldSet(SequenceData::FieldName);
    }
    emit nameChanged(name);
}

void Sequence::setOwner(const QString& owner)
{
    if (!isValid())
        return;
    bool readOnly = false;
    {
        QMutexLocker locker(&d->stateLock);
        if (d->ownerName == owner)
            return;
        d->applyOwnerLocked(owner);
        readOnly = d->readOnly;
    }
    // Sent for each change of owner, even if the flag keeps its value, as when the sequence passes
    // from one other user to another.
    emit readOnlyChanged(readOnly);
}

void Sequence::setProjectName(const QString& name)
{
    if (!isValid())
        return;
    QMutexLocker locker(&d->stateLock);
    d->projectName = name;
}

void Sequence::setTrimIn(const Media::Timecode& time)
{
    if (!d)
        return;
    QMutexLocker locker(&d->stateLock);
    d->trimIn = time;
}

void Sequence::setTrimOut(const Media::Timecode& time)
{
    if (!d)
        return;
    QMutexLocker locker(&d->stateLock);
    d->trimOut = time;
}

// Only raises the flag; nothing is loaded during this call, so it is cheap to call repeatedly.
void Sequence::requestResync()
{
    if (d)
        d->resyncNeeded = true;
}

bool Sequence::resyncNeeded() const
{
    return d && d->resyncNeeded;
}

// Needs both a positive id and a record that was not refused; the two are read under one lock so
// that they belong together.
bool Sequence::isRecordStored() const
{
    if (!d)
        return false;
    QMutexLocker locker(&d->stateLock);
    return d->data.sequenceID() > 0 && !d->recordRefused;
}

} // namespace Quarn
