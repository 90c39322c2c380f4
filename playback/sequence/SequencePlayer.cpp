/*
 * Plays a sequence of trimmed clips as if it were one file: a sequence frame is mapped to an entry
 * and a frame of its clip, and the call goes to that entry's sub-player, or to a blank still when
 * there is none. Jumps and pictures are asked for on the clock's thread, while entry changes, the
 * handing out of players and their deletion run on the private object's thread. A change of
 * entries stores the position as an entry and its own frame, changes the records, works out the
 * new position, publishes the duration and then sends the clock there. Sub-players that leave wait
 * in a list until no call is inside one and the clock no longer shows their picture.
 */
#include "playback/sequence/SequencePlayer.h"

#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "media/format/FrameSize.h"
#include "media/time/TimecodePeriod.h"
#include "playback/HttpFileStreamer.h"
#include "playback/ImagePlayer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"
#include "playback/sequence/PlayerCreationThread.h"
#include "records/essence/VideoEssenceData.h"
#include "records/sequence/SequenceEntryData.h"

#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <atomic>
#include <memory>

using Playback::lcPlayers;

namespace Playback::SequencePlayerRecords {

// One entry as last read from the sequence. In and out are frames of the entry's own clip, counted
// from the clip's start, and both belong to the entry. The list of entries owns the records by raw
// pointer, so a record found under the lock may be used just as long as the lock is held.
struct EntryRecord
{
    // Not owned: the sub-player belongs to the players list, and entries of the same clip can
    // share one. Null before the entry is first wanted and again after its player was removed to
    // keep to the maximum.
    ControlInterface* player = nullptr;
    int in = 0;
    int out = 0;
    int key = -1;
    int id = -1;
    Quarn::ClipPtr clip;
    // When a jump last reached the entry or lined it up as the next one. An invalid time makes its
    // player the first to go when there are too many.
    QDateTime lastUsed;
    // Set once a jump reaches the entry or lines it up, or when it comes first in a freshly loaded
    // list. assignPlayers passes over records without it, so an entry nobody came near gets no
    // placeholder.
    bool requested = false;
    // The entry's own rate and the sequence's: an entry of another rate lasts its real duration in
    // frames of the sequence, and its own frames are picked by the time they show.
    Media::FrameRate rate;
    // Filled in by updateFrameCounts, not when the record is made, so that method has to run after
    // records are added before lengths are right.
    Media::FrameRate sequenceRate;

    // In frames of the sequence.
    int length() const
    {
        // In 10 and out 34 are 25 own frames; at 25 fps in a sequence of 50 fps they last 50
        // frames. An entry with at least one own frame lasts at least one frame of the sequence,
        // or a jump could not reach it. Out before in gives 0.
        const int own = qMax(0, out - in + 1);
        return own > 0 ? int(qMax<qint64>(1, Quarn::Sequence::framesInRate(own, rate, sequenceRate))) : 0;
    }
    // The entry's own frame `offset` frames of the sequence after its in point.
    int frameAt(int offset) const
    {
        // With in 100, a clip of 25 fps and a sequence of 50 fps, offset 10 shows frame 105. The
        // upper limit is raised to the in point when out lies before it, since qBound needs its
        // limits in order.
        return qBound(in, in + int(Quarn::Sequence::framesInRate(offset, sequenceRate, rate)), qMax(in, out));
    }
    // Frames of the sequence from the in point to the entry's own `frame`.
    int offsetOf(int frame) const { return int(Quarn::Sequence::framesInRate(frame - in, rate, sequenceRate)); }
};

// Ids of zero or less all become -1, the value placeStoredPos takes as no id; otherwise two
// entries without a proper id could be taken for the same one.
int sequenceEntryId(const Quarn::SequenceEntry& entry)
{
    const int id = entry.record().entryID();
    return id > 0 ? id : -1;
}

QString sequenceClipName(const Quarn::ClipPtr& clip)
{
    return clip ? clip->name() : QString();
}

} // namespace Playback::SequencePlayerRecords

using namespace Playback::SequencePlayerRecords;

// Holds the state and receives the sequence's signals and the creation thread's events. `lock`
// guards the records, the lists of players, the blank pointer and the stored position. It is not
// recursive: methods ending in Locked expect it to be held, and the others that need it take it
// themselves, so they must not be called under it.
class SequencePlayer::SequencePlayerPrivate : public QObject
{
    Q_OBJECT

public:
    SequencePlayerPrivate(SequencePlayer* owner, MediaPlayerWidget* widget);
    ~SequencePlayerPrivate() override;

    // Lock held by the caller.
    EntryRecord* currentLocked(int* offset) const;
    // The record under sequence frame `at`, and the frames into it.
    EntryRecord* recordAtLocked(int at, int* offset) const;
    // Not null once the constructor has run: without an entry or a player at the position, the
    // blank answers.
    ControlInterface* currentPlayerLocked() const;
    EntryRecord* recordForKeyLocked(int key) const;
    // A position outside the current list, such as -1 or the list's size, appends the entry.
    void addEntryLocked(const Quarn::SequenceEntry& entry, int pos);
    bool updateRecordLocked(EntryRecord* record, const Quarn::SequenceEntry& entry);
    ControlInterface* findPlayerLocked(const Quarn::ClipPtr& clip);
    ControlInterface* findOldestLocked() const;
    // A sub-player leaves for good: deleted once the clock is inside no call on it.
    void retireLocked(ControlInterface* subPlayer);
    void releaseClipLocked(const Quarn::ClipPtr& clip);

    // Calls `call` on the current sub-player with the lock released; the sub-player stays alive meanwhile.
    template <typename Call> auto onCurrent(Call call) const
    {
        ControlInterface* current = nullptr;
        {
            QMutexLocker locker(&lock);
            current = currentPlayerLocked();
            // Counted before the lock is released, so whoever holds the lock and reads zero knows
            // that no call still uses a sub-player picked here earlier.
            busy.fetch_add(1);
        }
        struct Release
        {
            std::atomic<int>& count;
            // Runs after the call has given its result, on whichever way the function is left, so
            // the count cannot stay up and hold back deletion.
            ~Release() { count.fetch_sub(1); }
        } release{busy};
        return call(current);
    }

    void deleteRetired();
    void updateFrameCounts();
    void updateBlank(const Media::FrameSize& size, const Media::TimecodePeriod& period);
    // Where the stored position lies now, and the display's speed to set back.
    struct Placement
    {
        // False when no entry was stored; the display's speed is then left as it is.
        bool speedStored = false;
        double speed = 0;
        int position = 0;
    };
    void storeCurrentPos();
    // The position moves before a shorter duration is published: the clock stops at an end it sees.
    Placement placeStoredPos();
    void sendToPlacement(const Placement& placement);
    void restoreCurrentPos();
    bool attached() const;
    // Entries are about to change: jumps the clock has queued so far aim at the old positions.
    void markQueuedJumpsStale();
    // On the clock thread: the jump being applied was queued before the last entry change.
    bool applyingStaleJump() const;
    bool assignPlayers();
    // Queues on the creation thread the sub-players of entries that have none, as far as the maximum
    // allows: a jump into such an entry then finds its player built instead of waiting for the build.
    void buildAhead();
    void resetEntries();
    void trimmed(const Quarn::SequenceEntry& entry, bool setFrame, bool outPoint);

    SequencePlayer* player = nullptr;
    Quarn::SequencePtr sequence;
    mutable QMutex lock;
    QList<ControlInterface*> players;
    QList<EntryRecord*> entries;
    std::unique_ptr<PlayerCreationThread> creation;
    MediaPlayerWidget* display = nullptr;
    // In frames of the sequence from 0, without the start frame. Atomic because it is read and
    // moved outside the lock as well.
    std::atomic<int> position{0};
    // False until a jump has been accepted. Until then storing, placing and sending the position
    // do nothing, so loading or editing a sequence does not move the display.
    std::atomic<bool> positioned{false};
    // The serial of the last jump queued when entries last changed: seekFrame drops absolute jumps
    // up to and including it.
    std::atomic<qint64> staleJumps{0};
    // The stored position names an entry and a frame of its own clip instead of a sequence frame,
    // so it still points at the same picture after entries before it were added, removed, moved or
    // trimmed.
    int storedKey = -1;
    int storedId = -1;
    int storedFrame = -1;
    double storedSpeed = 0;
    // While this or `assigning` is set, seekFrame refuses jumps, so that no jump starts on records
    // that are half changed.
    std::atomic<bool> rebuilding{false};
    std::atomic<bool> assigning{false};
    int maximumPlayers = 10;
    bool preroll = true;
    bool asynchronous = true;
    // Restores so far, and how many had happened when the clock began taking its last picture: the
    // toggle answers for that picture, so a restore that lands while a picture is being taken (the
    // placeholder's, as the real player arrives) changes the answer for the next picture instead.
    std::atomic<qint64> restores{0};
    std::atomic<qint64> restoresBeforePicture{0};
    // On the clock thread only.
    qint64 toggledRestores = 0;
    bool toggleValue = true;
    ImagePlayer* blank = nullptr;
    Media::FrameSize blankSize;
    Media::TimecodePeriod blankPeriod;
    // The clock thread's last sound, owned here; its last picture is a view of this sub-player's, which
    // stays undeleted while the clock may read it (until its next picture comes from another).
    Media::OwnedInterleavedAudio shownAudio;
    // Written inside onCurrent and read by deleteRetired, which keeps this sub-player even when it
    // is retired.
    std::atomic<ControlInterface*> shownFrom{nullptr};
    // Already out of the players list and owned here until deleteRetired or the destructor deletes
    // them.
    QList<ControlInterface*> retired;
    mutable std::atomic<int> busy{0};
    bool retryScheduled = false;
    // Separate from `lock`, so asking for the rate does not wait for a jump or a change of entries
    // that holds the other one.
    mutable QMutex rateLock;
    Media::FrameRate rate;

signals:
    void newPlayerNeeded();

public slots:
    void onNewPlayerNeeded();
    void onEntryAdded(Quarn::SequenceEntry db_entry, int pos);
    void onEntryRemoved(Quarn::SequenceEntry db_entry, int pos);
    void onEntryMoved(Quarn::SequenceEntry db_entry, int from, int to);
    void onEntryInChanged(Quarn::SequenceEntry db_entry, bool setFrame);
    void onEntryOutChanged(Quarn::SequenceEntry db_entry, bool setFrame);
    void initNewSequence();
    void onSequenceEntriesChanged();
    void onClipChanged(Quarn::Field field);

protected:
    void customEvent(QEvent* event) override;
};

SequencePlayer::SequencePlayerPrivate::SequencePlayerPrivate(SequencePlayer* owner, MediaPlayerWidget* widget)
    : player(owner)
    , display(widget)
{
    blank = new ImagePlayer(display, this);
    // A starting size; once a sequence is loaded, the blank takes the size of the first entry's
    // clip if that clip is valid and its size is known.
    blankSize = Media::FrameSize(1920, 1080);
    blank->setSize(blankSize);
    // Queued because seekFrame emits the signal while it holds the lock that the slot takes: a
    // direct call would deadlock. It also brings the work from the clock's thread to this
    // object's.
    connect(this, &SequencePlayerPrivate::newPlayerNeeded, this, &SequencePlayerPrivate::onNewPlayerNeeded,
            Qt::QueuedConnection);
    Settings* settings = Settings::instance();
    maximumPlayers = Playback::maximumPlayerCount();
    preroll = settings->value(Playback::SettingsKeys::prerollPlayers(), true).toBool();
    asynchronous = settings->value(Playback::SettingsKeys::asyncPlayers(), true).toBool();
    // Without the thread `creation` stays null, which the other methods test for: assignPlayers
    // then builds missing players itself, and nothing is built ahead.
    if (asynchronous) {
        creation = std::make_unique<PlayerCreationThread>(this, display);
        creation->start(QThread::InheritPriority);
    }
    qCDebug(lcPlayers) << "SequencePlayer:";
    qCDebug(lcPlayers) << "  maximum number of players (maximum-player-count):" << maximumPlayers;
    qCDebug(lcPlayers) << "            preroll players (preroll-players):     " << preroll;
    qCDebug(lcPlayers) << "      async player creation (async-players):       " << asynchronous;
}

SequencePlayer::SequencePlayerPrivate::~SequencePlayerPrivate()
{
    // The thread goes first, because it posts events to this object, builds with its display and
    // still owns the players nobody took.
    creation.reset();
    if (sequence)
        sequence->disconnect(this);
    // The clock lets go of a sub-player within one call.
    for (int spins = 0; busy.load() != 0 && spins < 2000; ++spins)
        QThread::msleep(1);
    // The current blank is in neither list; it is deleted as a child of this object. Placeholders
    // and older blanks are children too, and deleting them here takes them off the parent's list,
    // so they are not deleted twice.
    QList<ControlInterface*> doomed = retired + players;
    retired.clear();
    players.clear();
    for (ControlInterface* subPlayer : qAsConst(doomed))
        delete subPlayer;
    for (EntryRecord* record : qAsConst(entries)) {
        if (record->clip)
            record->clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
        delete record;
    }
    entries.clear();
}

EntryRecord* SequencePlayer::SequencePlayerPrivate::currentLocked(int* offset) const
{
    return recordAtLocked(position.load(), offset);
}

EntryRecord* SequencePlayer::SequencePlayerPrivate::recordAtLocked(int at, int* offset) const
{
    // Each entry passed takes its length off the rest. With lengths 50 and 30, frame 60 leaves 10,
    // so it is frame 10 of the second entry. An entry of length 0 cannot be hit. At or past the
    // end the result is null and `offset` is left untouched.
    int rest = at;
    for (EntryRecord* record : entries) {
        const int length = record->length();
        if (length > rest) {
            *offset = rest;
            return record;
        }
        rest -= length;
    }
    return nullptr;
}

ControlInterface* SequencePlayer::SequencePlayerPrivate::currentPlayerLocked() const
{
    int offset = 0;
    EntryRecord* record = currentLocked(&offset);
    return record && record->player ? record->player : blank;
}

EntryRecord* SequencePlayer::SequencePlayerPrivate::recordForKeyLocked(int key) const
{
    for (EntryRecord* record : entries) {
        if (record->key == key)
            return record;
    }
    return nullptr;
}

void SequencePlayer::SequencePlayerPrivate::addEntryLocked(const Quarn::SequenceEntry& entry, int pos)
{
    qCDebug(lcPlayers) << "SequencePlayer::addEntry";
    auto* record = new EntryRecord;
    record->key = entry.key();
    record->id = sequenceEntryId(entry);
    record->clip = entry.clip();
    if (record->clip) {
        // Once per clip, however many entries use it.
        record->clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
        record->clip->connectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    }
    if (pos >= 0 && pos < entries.size())
        entries.insert(pos, record);
    else
        entries.append(record);
    // Reads in, out and the clip's rate. The sequence's rate is still missing, so the caller has
    // to run updateFrameCounts afterwards.
    updateRecordLocked(record, entry);
}

bool SequencePlayer::SequencePlayerPrivate::updateRecordLocked(EntryRecord* record, const Quarn::SequenceEntry& entry)
{
    // Without a valid clip there is no start to count from, so the record keeps the points it has.
    if (!record->clip || !record->clip->isValid() || !entry.clip())
        return false;
    const Media::Timecode start = record->clip->startTimecode();
    record->rate = start.frameRate();
    // Both points are counted from the clip's start: a clip of 25 fps starting at 10:00:00:00 with
    // an in time of 10:00:02:00 gives 50.
    const int newIn = start.framesTo(entry.inTime());
    const int newOut = qMax(0, start.framesTo(entry.outTime()));
    bool changed = false;
    if (newIn != record->in) {
        record->in = newIn;
        changed = true;
    }
    if (newOut != record->out) {
        record->out = newOut;
        changed = true;
    }
    return changed;
}

ControlInterface* SequencePlayer::SequencePlayerPrivate::findPlayerLocked(const Quarn::ClipPtr& clip)
{
    if (!clip || !clip->isValid())
        return nullptr;
    // Real players are looked for first, then the ones built on the creation thread, and stills
    // last. Were a placeholder found earlier, it would hide the real player that has just arrived
    // and assignPlayers would not swap it in.
    for (ControlInterface* candidate : qAsConst(players)) {
        if (auto* streamer = qobject_cast<HttpFileStreamer*>(candidate)) {
            if (streamer->clip() == clip)
                return candidate;
        } else if (auto* local = qobject_cast<LocalFilePlayer*>(candidate)) {
            if (local->clip() == clip)
                return candidate;
        }
    }
    if (creation) {
        // Takes the creation thread's lock while this one is held, the order its class asks for;
        // taking them the other way round elsewhere could deadlock.
        if (ControlInterface* built = creation->getPlayer(clip)) {
            // From here on the players list owns it, and it counts towards the maximum as a player
            // in use.
            players.append(built);
            return built;
        }
    }
    for (ControlInterface* candidate : qAsConst(players)) {
        auto* still = qobject_cast<ImagePlayer*>(candidate);
        if (still && still->clip() == clip)
            return candidate;
    }
    return nullptr;
}

ControlInterface* SequencePlayer::SequencePlayerPrivate::findOldestLocked() const
{
    qCDebug(lcPlayers) << "findOldest:" << players.size();
    // A player shared by several entries counts as used when the latest of them was: with uses at
    // 10:00 and 10:05 it is as old as 10:05. A player no entry holds keeps an invalid time.
    QHash<ControlInterface*, QDateTime> times;
    for (ControlInterface* candidate : players)
        times.insert(candidate, QDateTime());
    for (const EntryRecord* record : entries) {
        if (!record->player || !times.contains(record->player))
            continue;
        QDateTime& time = times[record->player];
        if (!time.isValid() || time < record->lastUsed)
            time = record->lastUsed;
    }
    ControlInterface* oldest = nullptr;
    for (ControlInterface* candidate : players) {
        const QDateTime time = times.value(candidate);
        qCDebug(lcPlayers) << "entry:" << candidate << time.time();
        const QDateTime oldestTime = oldest ? times.value(oldest) : QDateTime();
        // An invalid time beats a valid one, so players never used go first; among several of
        // those the last in the list is taken. With valid times the earliest wins. An empty list
        // gives null.
        if (!oldest || !time.isValid() || (oldestTime.isValid() && time < oldestTime))
            oldest = candidate;
    }
    qCDebug(lcPlayers) << "oldest:" << oldest << times.value(oldest).time();
    return oldest;
}

void SequencePlayer::SequencePlayerPrivate::retireLocked(ControlInterface* subPlayer)
{
    // Listed once at most, or it would be deleted twice. The caller has to drop its own pointers
    // to it under the same lock, so that no later call can pick it.
    if (subPlayer && !retired.contains(subPlayer))
        retired.append(subPlayer);
}

void SequencePlayer::SequencePlayerPrivate::releaseClipLocked(const Quarn::ClipPtr& clip)
{
    if (!clip)
        return;
    // The record that is leaving must be out of the list already, or it would count as a user of
    // its clip and the connection would stay.
    for (const EntryRecord* record : qAsConst(entries)) {
        if (record->clip == clip)
            return;
    }
    clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
}

void SequencePlayer::SequencePlayerPrivate::deleteRetired()
{
    QList<ControlInterface*> doomed;
    {
        QMutexLocker locker(&lock);
        if (retired.isEmpty())
            return;
        // A call that began before the sub-player was retired may still run: try again shortly.
        if (busy.load() != 0) {
            // One timer at a time, however many callers find a call still running.
            if (!retryScheduled) {
                retryScheduled = true;
                QTimer::singleShot(5, this, [this] {
                    retryScheduled = false;
                    deleteRetired();
                });
            }
            return;
        }
        // The list is emptied under the lock but the deleting is done after it, so the clock does
        // not wait while players close.
        doomed.swap(retired);
        // No call was running when the count was read, so the pointer names the source of the last
        // picture taken. If that player is retired it goes back on the list, and currentFrame asks
        // for another round once a picture comes from elsewhere.
        if (ControlInterface* shown = shownFrom.load(); doomed.removeOne(shown))
            retired.append(shown);
    }
    for (ControlInterface* subPlayer : qAsConst(doomed)) {
        subPlayer->reset();
        delete subPlayer;
    }
}

void SequencePlayer::SequencePlayerPrivate::updateFrameCounts()
{
    // Asked before the entries' lock is taken: the sequence answers under a lock of its own.
    const Media::FrameRate sequenceRate = sequence ? sequence->frameRate() : Media::FrameRate();
    qint64 total = 0;
    {
        QMutexLocker locker(&lock);
        for (EntryRecord* record : qAsConst(entries)) {
            // Set before the length is asked for, since the length is converted with it.
            record->sequenceRate = sequenceRate;
            total += record->length();
        }
    }
    player->setDuration(total);
    player->setInFrame(0);
    player->setOutFrame(0);
    // Without a sequence the duration is 0 and in and out stay at 0.
    if (!sequence)
        return;
    const Media::Timecode start = sequence->startTimecode();
    {
        QMutexLocker locker(&rateLock);
        rate = start.frameRate();
    }
    player->setRate(start.frameRate());
    player->setInFrame(player->startFrame());
    // The out frame is the last one shown, not the one after it: start frame 1000 and 80 frames
    // give 1079.
    player->setOutFrame(player->startFrame() + total - 1);
    updateBlank(blankSize, Media::TimecodePeriod(start, sequence->endTimecode()));
}

void SequencePlayer::SequencePlayerPrivate::updateBlank(const Media::FrameSize& size,
                                                        const Media::TimecodePeriod& period)
{
    // Nothing is replaced when nothing changes, so repeated counts do not pile up retired blanks.
    if (size == blankSize && period == blankPeriod)
        return;
    // A new blank rather than a changed one: the clock may be reading the old one's picture.
    auto* next = new ImagePlayer(display, this);
    next->setSize(size);
    if (period.isValid())
        next->setPeriod(period);
    {
        QMutexLocker locker(&lock);
        retireLocked(blank);
        blank = next;
    }
    blankSize = size;
    blankPeriod = period;
    // Called after the lock is released, because it takes the lock itself.
    deleteRetired();
}

bool SequencePlayer::SequencePlayerPrivate::attached() const
{
    // False while the display's clock plays another control. Positions are then still kept here,
    // but the display's speed and time are not touched.
    return display && display->clock() && display->clock()->control() == player;
}

void SequencePlayer::SequencePlayerPrivate::markQueuedJumpsStale()
{
    // Has to run before the change queues its own jump. If the last serial is 7, jumps up to 7 are
    // dropped, while the one sendToPlacement causes comes later and is applied.
    if (display && display->clock())
        staleJumps = display->clock()->lastJumpSerial();
}

bool SequencePlayer::SequencePlayerPrivate::applyingStaleJump() const
{
    MediaPlayerThread* clock = display ? display->clock() : nullptr;
    const qint64 serial = clock ? clock->applyingJumpSerial() : 0;
    // A serial of 0 is taken as no queued jump being applied, so such a seek is not stale.
    return serial != 0 && serial <= staleJumps.load();
}

void SequencePlayer::SequencePlayerPrivate::storeCurrentPos()
{
    if (!positioned.load())
        return;
    // A play, stop or jump the clock has not applied yet is what the viewer asked for: restoring the
    // speed or position it still shows would undo it.
    MediaPlayerThread* clock = attached() ? display->clock() : nullptr;
    const double speed = clock ? clock->requestedSpeed() : display ? display->speed() : 0.0;
    const int requested = clock ? clock->requestedPosition() : -1;
    QMutexLocker locker(&lock);
    // Cleared first, so a position under no entry leaves nothing stored and placeStoredPos goes to
    // the start.
    storedKey = storedId = storedFrame = -1;
    storedSpeed = speed;
    int at = position.load();
    if (requested >= 0) {
        int frames = 0;
        for (const EntryRecord* record : qAsConst(entries))
            frames += record->length();
        // A request past the end counts as the last frame: with 100 frames, 250 becomes 99. The
        // inner limit stays at 0 when there are no frames at all.
        at = qBound(0, requested, qMax(0, frames - 1));
    }
    int offset = 0;
    if (const EntryRecord* record = recordAtLocked(at, &offset)) {
        storedKey = record->key;
        storedId = record->id;
        storedFrame = record->frameAt(offset);
    }
}

SequencePlayer::SequencePlayerPrivate::Placement SequencePlayer::SequencePlayerPrivate::placeStoredPos()
{
    Placement placement;
    if (!positioned.load())
        return placement;
    {
        QMutexLocker locker(&lock);
        if (storedKey != -1 && storedFrame != -1) {
            placement.speedStored = true;
            placement.speed = storedSpeed;
            int passed = 0;
            for (const EntryRecord* record : qAsConst(entries)) {
                // Either the id or the key is enough, so an entry that came back with the same id
                // under another key is still found.
                if ((storedId != -1 && storedId == record->id) || record->key == storedKey) {
                    // A stored frame that was trimmed away becomes the nearest one left. With 50
                    // frames before the entry, in 10, out 34 and equal rates, stored frame 40
                    // becomes 34, which is offset 24 and position 74. The second limit keeps a
                    // rounded conversion from running into the next entry.
                    placement.position = passed
                        + qMin(record->offsetOf(qBound(record->in, storedFrame, record->out)),
                               qMax(0, record->length() - 1));
                    break;
                }
                passed += record->length();
            }
        }
        // When the stored entry is gone this is 0, the start of the sequence.
        position = placement.position;
    }
    // Counted even when the position stays the same: a new sub-player may stand at the same frame,
    // and the changed answer of frameToggle is what gets its picture shown.
    ++restores;
    return placement;
}

void SequencePlayer::SequencePlayerPrivate::sendToPlacement(const Placement& placement)
{
    if (!positioned.load() || !attached())
        return;
    if (placement.speedStored)
        display->setSpeed(placement.speed);
    Media::FrameRate current;
    {
        QMutexLocker locker(&rateLock);
        current = rate;
    }
    // The display works with timecodes, so the start frame is added to the position. After a
    // change that affects the counts, updateFrameCounts must have run first, or the rate and the
    // duration would be the old ones.
    display->setCurrentTimecode(Media::Timecode::fromFrameCount(player->startFrame() + placement.position, current));
}

void SequencePlayer::SequencePlayerPrivate::restoreCurrentPos()
{
    qCDebug(lcPlayers) << "restoreCurrentPos >>>";
    // Enough by itself when the total length stays the same, as after a move or a swap of players.
    // Where the length can change, the two steps are called separately with updateFrameCounts
    // between them.
    sendToPlacement(placeStoredPos());
    qCDebug(lcPlayers) << "restoreCurrentPos <<<";
}

// Gives each wanted entry a player in rounds: existing ones under the lock, missing ones built
// with the lock released, then the handing out under the lock again, with a still where nothing is
// ready. After that, players without an entry and players over the maximum leave. The result tells
// the caller whether the position has to be restored.
bool SequencePlayer::SequencePlayerPrivate::assignPlayers()
{
    assigning = true;
    bool changed = false;
    QList<CreatedPlayer> collected;
    bool building = false;
    {
        QMutexLocker locker(&lock);
        for (EntryRecord* record : qAsConst(entries)) {
            if (!record->requested)
                continue;
            ControlInterface* found = findPlayerLocked(record->clip);
            // This is where a placeholder gives way to the real player: the record holds the still
            // while the search now finds the built one.
            if (found && found != record->player) {
                qCDebug(lcPlayers) << "swapping in full player";
                record->player = found;
                changed = true;
            } else if (!found) {
                building = true;
                if (!asynchronous) {
                    bool listed = false;
                    // A clip used by several waiting entries is collected once, so they share one
                    // player instead of opening the media several times.
                    for (const CreatedPlayer& wanted : qAsConst(collected))
                        listed = listed || wanted.clip == record->clip;
                    if (!listed && record->clip)
                        collected.append(CreatedPlayer{nullptr, record->clip, false});
                }
            }
        }
    }
    // Asked here, on the main thread, for the builds on the creation thread as well.
    const HttpFileStreamer::FilesServer server
        = building ? HttpFileStreamer::filesServer() : HttpFileStreamer::FilesServer();
    // Done without the lock, because opening media can take long and the clock needs the lock for
    // its pictures.
    for (CreatedPlayer& wanted : collected) {
        wanted.player = PlayerCreationThread::createPlayer(wanted.clip, display, server);
        // A clip whose build failed is cleared so that the next loop passes over it; its entries
        // get a still instead.
        if (!wanted.player)
            wanted.clip.reset();
    }
    QList<ControlInterface*> unused;
    {
        QMutexLocker locker(&lock);
        for (EntryRecord* record : qAsConst(entries)) {
            if (!record->requested || record->player)
                continue;
            for (CreatedPlayer& wanted : collected) {
                if (!wanted.clip || wanted.clip != record->clip)
                    continue;
                record->player = wanted.player;
                wanted.used = true;
                if (!players.contains(wanted.player))
                    players.append(wanted.player);
            }
            // The answer comes later as a PlayerCreated event, which runs this method again. Until
            // then the entry gets a still below.
            if (!record->player && creation) {
                qCDebug(lcPlayers) << "PlayerCreationThread - request player:" << sequenceClipName(record->clip);
                creation->request(record->clip, server);
            }
            if (!record->player) {
                // The first round found no still for this clip, but an earlier entry in this loop
                // may have made one just now, and it is shared.
                for (int i = players.size() - 1; i >= 0 && !record->player; --i) {
                    auto* still = qobject_cast<ImagePlayer*>(players.at(i));
                    if (still && still->clip() == record->clip)
                        record->player = still;
                }
            }
            if (!record->player) {
                auto* placeholder = new ImagePlayer(display, this);
                placeholder->setClip(record->clip);
                players.append(placeholder);
                record->player = placeholder;
            }
            changed = true;
        }
        // A player is left over when the entries that waited for it got another one while it was
        // being built. It was not added to the players list, so it can be deleted directly.
        for (const CreatedPlayer& wanted : qAsConst(collected)) {
            if (wanted.player && !wanted.used)
                unused.append(wanted.player);
        }
        // Loops over a copy, since players are removed from the list on the way. A still that was
        // swapped out above leaves here, as no record points to it any more.
        const QList<ControlInterface*> inUse = players;
        for (ControlInterface* candidate : inUse) {
            bool used = false;
            for (const EntryRecord* record : qAsConst(entries))
                used = used || record->player == candidate;
            if (used)
                continue;
            qCDebug(lcPlayers) << " - removing unused player:" << candidate;
            players.removeOne(candidate);
            retireLocked(candidate);
            changed = true;
        }
    }
    // Never seen by the clock.
    qDeleteAll(unused);
    QSet<const Quarn::Clip*> wantedClips;
    {
        QMutexLocker locker(&lock);
        if (players.size() > maximumPlayers)
            qCDebug(lcPlayers) << " - too many players.  removing oldest ones";
        // With a maximum of 10 and 12 players, the two least recently used are retired. This comes
        // after unused players have left, so that an entry does not lose its player to make room
        // for them.
        while (players.size() > maximumPlayers) {
            ControlInterface* oldest = findOldestLocked();
            for (EntryRecord* record : qAsConst(entries)) {
                if (record->player != oldest)
                    continue;
                record->player = nullptr;
                record->lastUsed = QDateTime();
                // Cleared along with the player, or the next round would build it again at once
                // and push out another. The next jump into the entry sets it again.
                record->requested = false;
            }
            players.removeOne(oldest);
            retireLocked(oldest);
            changed = true;
        }
        for (const EntryRecord* record : qAsConst(entries))
            wantedClips.insert(record->clip.data());
    }
    if (creation) {
        // Players built ahead count towards the maximum: past it, only the clips of entries played so
        // far keep theirs.
        QMutexLocker locker(&lock);
        // With a maximum of 10, 7 players in use and 4 built ahead make 11, so built players stay
        // just for entries that were requested.
        if (players.size() + creation->createdCount() > maximumPlayers) {
            wantedClips.clear();
            for (const EntryRecord* record : qAsConst(entries)) {
                if (record->requested)
                    wantedClips.insert(record->clip.data());
            }
        }
    }
    // Players built for clips that no entry uses any more.
    if (creation)
        qDeleteAll(creation->takeUnwanted(wantedClips));
    assigning = false;
    deleteRetired();
    return changed;
}

void SequencePlayer::SequencePlayerPrivate::buildAhead()
{
    if (!creation)
        return;
    QList<Quarn::ClipPtr> clips;
    {
        QMutexLocker locker(&lock);
        // Clips that have a player, placeholders included, through at least one entry. Clips
        // chosen below join them, so a clip used twice is asked for once.
        QSet<const Quarn::Clip*> held;
        for (const EntryRecord* record : qAsConst(entries)) {
            if (record->player)
                held.insert(record->clip.data());
        }
        // Players in use, built and queued all take a place: a maximum of 10 with 3, 2 and 1 of
        // them leaves room for 4. Entries are then served in sequence order.
        int room = maximumPlayers - players.size() - creation->createdCount() - creation->queuedCount();
        for (const EntryRecord* record : qAsConst(entries)) {
            if (room <= 0)
                break;
            if (!record->clip || held.contains(record->clip.data()) || !record->clip->hasVideo())
                continue;
            held.insert(record->clip.data());
            clips.append(record->clip);
            --room;
        }
    }
    if (clips.isEmpty())
        return;
    // Asked here, on the main thread, as for the builds an entry needs now.
    const HttpFileStreamer::FilesServer server = HttpFileStreamer::filesServer();
    for (const Quarn::ClipPtr& clip : qAsConst(clips))
        creation->request(clip, server, true);
}

void SequencePlayer::SequencePlayerPrivate::resetEntries()
{
    if (sequence)
        sequence->disconnect(this);
    QList<ControlInterface*> taken;
    QList<EntryRecord*> records;
    {
        QMutexLocker locker(&lock);
        taken.swap(players);
        records.swap(entries);
        position = 0;
        // The next sequence starts as if nothing had been played, so loading it does not restore a
        // position from this one.
        positioned = false;
        for (ControlInterface* subPlayer : qAsConst(taken))
            retireLocked(subPlayer);
    }
    // The records were taken out of the list under the lock, so the clock can no longer reach them
    // and they can be deleted without it.
    for (EntryRecord* record : qAsConst(records)) {
        if (record->clip)
            record->clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
        delete record;
    }
    deleteRetired();
}

void SequencePlayer::SequencePlayerPrivate::trimmed(const Quarn::SequenceEntry& entry, bool setFrame, bool outPoint)
{
    {
        QMutexLocker locker(&lock);
        // An entry without a record changes nothing: no queued jump is marked stale and the
        // position is not touched.
        if (!recordForKeyLocked(entry.key()))
            return;
    }
    markQueuedJumpsStale();
    if (!setFrame)
        storeCurrentPos();
    {
        QMutexLocker locker(&lock);
        // Looked up again, because the lock was released since the first search.
        if (EntryRecord* record = recordForKeyLocked(entry.key()))
            updateRecordLocked(record, entry);
    }
    // Without `setFrame` the picture shown is kept, as far as the trim leaves it in the entry.
    // With it the position goes to the trimmed point.
    if (!setFrame) {
        qCDebug(lcPlayers) << "restoreCurrentPos >>>";
        const Placement placement = placeStoredPos();
        updateFrameCounts();
        sendToPlacement(placement);
        qCDebug(lcPlayers) << "restoreCurrentPos <<<";
        return;
    }
    updateFrameCounts();
    {
        QMutexLocker locker(&lock);
        int passed = 0;
        for (const EntryRecord* record : qAsConst(entries)) {
            if (record->key == entry.key()) {
                // With 50 frames before the entry and a length of 30, an out point gives 79, the
                // entry's last frame, and an in point gives 50.
                position = outPoint ? passed + record->length() - 1 : passed;
                break;
            }
            passed += record->length();
        }
    }
    emit player->durationChanged();
}

void SequencePlayer::SequencePlayerPrivate::onNewPlayerNeeded()
{
    qCDebug(lcPlayers) << "SequencePlayer::needNewPlayer" << QThread::currentThread();
    // Stored before the players change, so that a player swapped in can be sent to the frame its
    // predecessor showed.
    storeCurrentPos();
    if (assignPlayers())
        restoreCurrentPos();
}

void SequencePlayer::SequencePlayerPrivate::customEvent(QEvent* event)
{
    if (event->type() != Playback::eventType(Playback::EventType::PlayerCreated))
        return;
    qCDebug(lcPlayers) << "player created";
    storeCurrentPos();
    if (assignPlayers())
        restoreCurrentPos();
}

void SequencePlayer::SequencePlayerPrivate::onEntryAdded(Quarn::SequenceEntry db_entry, int pos)
{
    qCDebug(lcPlayers) << "SequencePlayer::onEntryAdded" << db_entry.key() << pos;
    markQueuedJumpsStale();
    storeCurrentPos();
    int count = 0;
    {
        QMutexLocker locker(&lock);
        addEntryLocked(db_entry, pos);
        count = entries.size();
    }
    qCDebug(lcPlayers) << "restoreCurrentPos >>>";
    const Placement placement = placeStoredPos();
    updateFrameCounts();
    sendToPlacement(placement);
    qCDebug(lcPlayers) << "restoreCurrentPos <<<";
    qCDebug(lcPlayers) << "There are" << count;
    buildAhead();
    emit player->stateChanged(player->state());
}

void SequencePlayer::SequencePlayerPrivate::onEntryRemoved(Quarn::SequenceEntry db_entry, int pos)
{
    qCDebug(lcPlayers) << "SequencePlayer::onEntryRemoved" << db_entry.key() << pos;
    markQueuedJumpsStale();
    storeCurrentPos();
    {
        QMutexLocker locker(&lock);
        // By its key alone: the position may not be the record's in this list.
        if (EntryRecord* record = recordForKeyLocked(db_entry.key())) {
            entries.removeOne(record);
            // After the record has left the list, so that it does not count as a user, and before
            // it is deleted, as its clip pointer is used here.
            releaseClipLocked(record->clip);
            delete record;
        }
    }
    qCDebug(lcPlayers) << "restoreCurrentPos >>>";
    const Placement placement = placeStoredPos();
    updateFrameCounts();
    sendToPlacement(placement);
    qCDebug(lcPlayers) << "restoreCurrentPos <<<";
    emit player->stateChanged(player->state());
}

void SequencePlayer::SequencePlayerPrivate::onEntryMoved(Quarn::SequenceEntry db_entry, int from, int to)
{
    qCDebug(lcPlayers) << "SequencePlayer::onEntryMoved" << db_entry.key() << from << to;
    {
        QMutexLocker locker(&lock);
        // Checked before anything else, so a move that is refused neither drops queued jumps nor
        // moves the position.
        if (from < 0 || to < 0 || from >= entries.size() || to >= entries.size()) {
            qCWarning(lcPlayers) << "SequencePlayer::onEntryMoved: position out of range:" << from << to << "of"
                                 << entries.size();
            return;
        }
    }
    markQueuedJumpsStale();
    storeCurrentPos();
    {
        QMutexLocker locker(&lock);
        // The lock was released since the first check, so the list may be shorter by now.
        if (from < entries.size() && to < entries.size())
            entries.move(from, to);
    }
    restoreCurrentPos();
}

void SequencePlayer::SequencePlayerPrivate::onEntryInChanged(Quarn::SequenceEntry db_entry, bool setFrame)
{
    qCDebug(lcPlayers) << "SequencePlayer::onEntryInChanged" << db_entry.key();
    trimmed(db_entry, setFrame, false);
}

void SequencePlayer::SequencePlayerPrivate::onEntryOutChanged(Quarn::SequenceEntry db_entry, bool setFrame)
{
    qCDebug(lcPlayers) << "SequencePlayer::onEntryOutChanged" << db_entry.key();
    trimmed(db_entry, setFrame, true);
}

void SequencePlayer::SequencePlayerPrivate::initNewSequence()
{
    onSequenceEntriesChanged();
}

void SequencePlayer::SequencePlayerPrivate::onSequenceEntriesChanged()
{
    qCDebug(lcPlayers) << "SequencePlayer::onSequenceEntriesChanged";
    rebuilding = true;
    if (!sequence) {
        rebuilding = false;
        return;
    }
    markQueuedJumpsStale();
    storeCurrentPos();
    // Copied before the lock is taken, as the sequence answers under a lock of its own.
    const QList<Quarn::SequenceEntry> copy = sequence->entries();
    QList<EntryRecord*> taken;
    {
        QMutexLocker locker(&lock);
        taken.swap(entries);
        for (const Quarn::SequenceEntry& entry : copy) {
            EntryRecord* kept = nullptr;
            for (EntryRecord* record : qAsConst(taken)) {
                // An entry that is still there keeps its record, and with it its player and its
                // time of use, so reordering does not reopen media. The new list follows the order
                // of the copy.
                if (record->key == entry.key()) {
                    kept = record;
                    break;
                }
            }
            if (kept) {
                taken.removeAll(kept);
                entries.append(kept);
            } else {
                addEntryLocked(entry, -1);
            }
        }
    }
    qCDebug(lcPlayers) << "restoreCurrentPos >>>";
    const Placement placement = placeStoredPos();
    updateFrameCounts();
    if (!copy.isEmpty() && copy.first().clip() && copy.first().clip()->isValid()) {
        const Media::FrameSize size = copy.first().clip()->videoEssenceData().size();
        if (size.width() > 0 && size.height() > 0)
            updateBlank(size, blankPeriod);
    }
    bool firstWanted = false;
    {
        QMutexLocker locker(&lock);
        for (EntryRecord* record : qAsConst(taken)) {
            // Held in its own pointer, because the record is deleted before the clip is released.
            const Quarn::ClipPtr clip = record->clip;
            delete record;
            releaseClipLocked(clip);
        }
        // The first entry is treated as wanted before any jump, so its player or placeholder is
        // there when playback starts.
        if (!entries.isEmpty() && !entries.first()->player) {
            entries.first()->lastUsed = QDateTime::currentDateTime();
            entries.first()->requested = true;
            firstWanted = true;
        }
    }
    if (firstWanted)
        assignPlayers();
    buildAhead();
    // Cleared before the position is sent, or seekFrame would refuse the jump that follows from
    // it.
    rebuilding = false;
    sendToPlacement(placement);
    qCDebug(lcPlayers) << "restoreCurrentPos <<<";
}

void SequencePlayer::SequencePlayerPrivate::onClipChanged(Quarn::Field field)
{
    auto* clip = qobject_cast<Quarn::Clip*>(sender());
    if (!clip || !clip->isValid() || !sequence)
        return;
    if (field != Quarn::FieldMediaData && field != Quarn::FieldRecordingWaypoint)
        return;
    bool changed = false;
    {
        QMutexLocker locker(&lock);
        for (EntryRecord* record : qAsConst(entries)) {
            // The update stands before the || so that it runs for each entry of the clip; the
            // other way round, the first change would keep the later ones from being read.
            if (record->clip.data() == clip)
                changed = updateRecordLocked(record, sequence->entryForKey(record->key)) || changed;
        }
    }
    if (!changed)
        return;
    updateFrameCounts();
    emit player->durationChanged();
}

SequencePlayer::SequencePlayer(MediaPlayerWidget* display, QObject* parent)
    : FilePlayer(display, parent)
    , d(new SequencePlayerPrivate(this, display))
{}

SequencePlayer::~SequencePlayer()
{
    qCDebug(lcPlayers) << "SequencePlayer DTOR";
}

bool SequencePlayer::isOpen() const
{
    return d->onCurrent([](ControlInterface* current) { return current->isOpen(); });
}

bool SequencePlayer::frameToggle()
{
    // The answer changes once after the restores that came before the picture last taken, and holds
    // between restores: the clock shows the picture again whenever the answer differs from its last.
    // Answering true between restores would leave every second restore (a placeholder swapped for the
    // real player at the same frame) unshown.
    const qint64 seen = d->restoresBeforePicture.load();
    if (seen != d->toggledRestores) {
        d->toggledRestores = seen;
        // Flips once, however many restores happened since the last picture.
        d->toggleValue = !d->toggleValue;
    }
    return d->toggleValue;
}

void SequencePlayer::reset()
{
    d->resetEntries();
    FilePlayer::reset();
    QMutexLocker locker(&d->rateLock);
    d->rate = Media::FrameRate();
}

// Moves the position and passes the jump to the sub-player of the entry found there, asking for a
// player if it has none. Near the end of an entry it also lines up the next one. It returns false
// without moving when the jump is refused, and true also when just the blank could be set.
bool SequencePlayer::seekFrame(int position, bool relative)
{
    if (d->rebuilding.load() || d->assigning.load())
        return false;
    // A jump the clock took off its queue before entries changed would land on the wrong frame now;
    // the change has queued its own.
    if (!relative && d->applyingStaleJump()) {
        qCDebug(lcPlayers) << "SequencePlayer::seekFrame: dropping a jump queued before entries changed";
        return false;
    }
    d->positioned = true;
    int base = d->position.load();
    // Added in 64 bits, so a large step cannot overflow. From 95, a step of 10 in a sequence of
    // 100 frames gives 105, which is held at 99.
    qint64 target = relative ? qint64(base) + position : qint64(position);
    target = qMin(target, duration() - 1);
    // Never before the first entry's in point.
    target = qMax<qint64>(target, 0);
    // An entry change that moved the position meanwhile wins; its jump follows.
    if (!d->position.compare_exchange_strong(base, int(target)))
        return false;
    bool handled = false;
    QMutexLocker locker(&d->lock);
    int rest = int(target);
    bool queuing = false;
    for (int i = 0; i < d->entries.size(); ++i) {
        EntryRecord* record = d->entries.at(i);
        // Skips the entries before the target. Once the next entry is being lined up the test is
        // switched off, as that entry is wanted whatever the rest is.
        if (!queuing && record->length() <= rest) {
            rest -= record->length();
            continue;
        }
        record->lastUsed = QDateTime::currentDateTime();
        record->requested = true;
        if (!record->player) {
            record->player = d->findPlayerLocked(record->clip);
            if (record->player)
                qCDebug(lcPlayers) << " - re-using existing player";
            else
                emit d->newPlayerNeeded();
        }
        // The entry lined up is marked and its player looked up, but it is not moved, and no third
        // entry is considered.
        if (queuing)
            break;
        if (record->player) {
            record->player->seekFrame(record->frameAt(rest), false);
            handled = true;
        }
        if (!d->preroll)
            break;
        // Frames left in the entry's own rate, this one included. At 25 fps the limit is 50
        // frames, two seconds: with out 99 at frame 60, 40 are left and the next entry is lined
        // up. Without a clip the rate is 0, so the loop normally ends here.
        const int left = record->out - record->frameAt(rest) + 1;
        const int fps = record->clip ? record->clip->startTimecode().frameRate().roundedFps() : 0;
        if (left >= 2 * fps || i == d->entries.size() - 1)
            break;
        // A later frame of the same entry comes past here again; the next entry's player is then
        // there or on its way.
        if (d->entries.at(i + 1)->requested) {
            qCDebug(lcPlayers) << "queuing up next - already queued";
            break;
        }
        qCDebug(lcPlayers) << "queuing up next";
        queuing = true;
    }
    // Cheap (a still), and the blank may be replaced as soon as the lock is released.
    if (!handled)
        d->blank->seekFrame(int(target), false);
    return true;
}

const FrameInput* SequencePlayer::input() const
{
    return d->onCurrent([](const ControlInterface* current) { return current->input(); });
}

FrameInput* SequencePlayer::input()
{
    return d->onCurrent([](ControlInterface* current) { return current->input(); });
}

int SequencePlayer::position()
{
    return d->position.load();
}

void SequencePlayer::shutdown()
{
    QMutexLocker locker(&d->lock);
    for (ControlInterface* subPlayer : qAsConst(d->players))
        subPlayer->shutdown();
}

Media::Frame SequencePlayer::currentFrame()
{
    // A frame is a view of the sub-player's buffers, and a sub-player retired meanwhile is deleted as
    // soon as nothing is inside a call on it: the sub-player whose picture is shown is kept past that,
    // until a picture comes from another, and the sound is copied while it is held.
    struct Copied
    {
        ControlInterface* from = nullptr;
        Media::Picture picture;
        Media::OwnedInterleavedAudio audio;
        Media::InterleavedAudio emptyAudio;
    };
    d->restoresBeforePicture = d->restores.load();
    ControlInterface* const previous = d->shownFrom.load();
    const Copied copied = d->onCurrent([this](ControlInterface* current) {
        const Media::Frame frame = current->currentFrame();
        Copied result;
        if (frame.picture().isNull())
            return result;
        result.from = current;
        // Stored while the call is still counted as running, so deleteRetired cannot find the
        // count at zero with the pointer still naming the player before.
        d->shownFrom.store(current);
        result.picture = frame.picture();
        // Sound is copied into memory of its own, since the sub-player's buffer may be reused or
        // go away after the call. Without samples just the format is passed on.
        if (frame.audio().sampleCount() > 0)
            result.audio = Media::OwnedInterleavedAudio(frame.audio());
        else
            result.emptyAudio = Media::InterleavedAudio(frame.audio().spec(), 0, Mem::Section());
        return result;
    });
    if (copied.picture.isNull())
        return Media::Frame();
    if (copied.from != previous) {
        // The sub-player shown before may have been kept only for the clock.
        QMutexLocker locker(&d->lock);
        // Queued, because players are deleted on the private object's thread rather than the
        // clock's, and because deleteRetired takes the lock held here.
        if (d->retired.contains(previous))
            QMetaObject::invokeMethod(
                d.get(), [p = d.get()] { p->deleteRetired(); }, Qt::QueuedConnection);
    }
    // The clock reads the returned view until its next call.
    d->shownAudio = copied.audio;
    const Media::InterleavedAudio audio
        = copied.audio.block().isNull() ? copied.emptyAudio : d->shownAudio.toInterleavedAudio();
    return Media::Frame(copied.picture, audio, {});
}

void SequencePlayer::setInputSpeed(double speed)
{
    QMutexLocker locker(&d->lock);
    for (ControlInterface* subPlayer : qAsConst(d->players))
        subPlayer->setInputSpeed(speed);
}

Media::FrameRate SequencePlayer::frameRate()
{
    QMutexLocker locker(&d->rateLock);
    return d->rate;
}

Media::Timecode SequencePlayer::currentTime()
{
    if (!isOpen())
        return {};
    return Media::Timecode::fromFrameCount(startFrame() + position(), frameRate());
}

Quarn::SequencePtr SequencePlayer::sequence() const
{
    return d->sequence;
}

QList<SequencePlayer::EntryState> SequencePlayer::entryStates() const
{
    QList<EntryState> states;
    // A snapshot: the player pointers in it are not kept alive by it and may be retired once the
    // lock is released.
    QMutexLocker locker(&d->lock);
    for (const EntryRecord* record : qAsConst(d->entries))
        states.append(EntryState{record->key, record->id, record->in, record->out, record->requested, record->lastUsed,
                                 record->player});
    return states;
}

QList<ControlInterface*> SequencePlayer::subPlayers() const
{
    QMutexLocker locker(&d->lock);
    return d->players;
}

ControlInterface* SequencePlayer::blankPlayer() const
{
    QMutexLocker locker(&d->lock);
    return d->blank;
}

int SequencePlayer::retiredCount() const
{
    QMutexLocker locker(&d->lock);
    return d->retired.size();
}

void SequencePlayer::setSequence(Quarn::SequencePtr sequence)
{
    if (sequence == d->sequence)
        return;
    // Comes before the new sequence is set, since it disconnects the signals of the one still
    // stored.
    reset();
    d->sequence = sequence;
    {
        QMutexLocker locker(&d->lock);
        // Forgotten so that an entry of the new sequence with the same key or id is not taken for
        // the one played before.
        d->storedKey = d->storedId = d->storedFrame = -1;
        d->storedSpeed = 0;
    }
    if (!sequence || !sequence->isValid()) {
        emit stateChanged(Closed);
        return;
    }
    // Set before the entries are read, because updateFrameCounts builds the in and out frames on
    // it.
    setStart(sequence->startTimecode().toFrameCount());
    SequencePlayerPrivate* p = d.get();
    connect(sequence.data(), &Quarn::Sequence::entryAdded, p, &SequencePlayerPrivate::onEntryAdded);
    connect(sequence.data(), &Quarn::Sequence::entryRemoved, p, &SequencePlayerPrivate::onEntryRemoved);
    connect(sequence.data(), &Quarn::Sequence::entryMoved, p, &SequencePlayerPrivate::onEntryMoved);
    connect(sequence.data(), &Quarn::Sequence::entryInChanged, p, &SequencePlayerPrivate::onEntryInChanged);
    connect(sequence.data(), &Quarn::Sequence::entryOutChanged, p, &SequencePlayerPrivate::onEntryOutChanged);
    connect(sequence.data(), &Quarn::Sequence::entriesChanged, p, &SequencePlayerPrivate::onSequenceEntriesChanged);
    // The first load takes the same path as a later change of the whole list, called directly once
    // the signals are connected.
    d->onSequenceEntriesChanged();
}

#include "SequencePlayer.moc"
