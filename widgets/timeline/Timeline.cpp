/*
 * Links a timeline widget to the item being played: a clip, a sequence, one entry of a sequence or
 * one entry of a restore job. A setter such as setSequence drops the old item through resetItem,
 * stores and connects the new one, then gives the timeline its period, entries and ranges. Trim
 * handles dragged in the timeline reach the item through dragTrim, and the item's own signals come
 * back to handlers that update the timeline. mode() tells these paths which kind of item is set.
 * Log entries and markers are a second layer, with their own lists and undoable edits.
 */
#include "widgets/timeline/Timeline.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "logentries/list/LogList.h"
#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "records/clip/ClipMetaData.h"
#include "widgets/timeline/AbstractTimelineInterface.h"
#include "widgets/timeline/AbstractTrimInterface.h"
#include "widgets/timeline/TimelineEditCommands.h"
#include "widgets/timeline/TimelinePrivate.h"

#include <QtWidgets/QUndoCommand>

namespace {

// Bits tested in a clip's statusFlags(). They can occur together: 0x82 is archived and has child
// clips, so both tests match.
const int timelineOnlineFlag = 1;
const int timelineArchivedFlag = 2;
const int timelineChildClipsFlag = 0x80;

// A null clip gives an empty period, so callers can pass the clip of an entry on without testing
// it first.
Media::TimecodePeriod timelineClipPeriod(const Quarn::ClipPtr& clip)
{
    return clip ? Media::TimecodePeriod(clip->startTimecode(), clip->endTimecode()) : Media::TimecodePeriod();
}

} // namespace

Timeline::TimelinePrivate::TimelinePrivate(Timeline* owner, AbstractTimelineInterface* timeline)
    : q(owner)
    , timeline(timeline)
{}

// The order of the tests is the rule: a clip wins over a sequence, and a sequence with a playable
// entry counts as Entry before Sequence. A clip counts as soon as it is set, while a sequence or
// restore entry must also be valid. The result is worked out on each call, so it follows a
// sequence that turns invalid while it is shown.
Timeline::TimelinePrivate::Mode Timeline::TimelinePrivate::mode() const
{
    if (clip)
        return Mode::Clip;
    if (sequenceValid() && entry.hasValidClip())
        return Mode::Entry;
    if (sequenceValid())
        return Mode::Sequence;
    if (restoreJob && restoreJob->isEntryValid(restoreEntry))
        return Mode::Restore;
    return Mode::None;
}

bool Timeline::TimelinePrivate::sequenceValid() const
{
    return sequence && sequence->isValid();
}

int Timeline::TimelinePrivate::sequenceKind() const
{
    return sequence ? sequence->type() : 0;
}

// Without a preview the result is a null timecode, which callers pass on as it is.
Media::Timecode Timeline::TimelinePrivate::currentTime() const
{
    return preview ? preview->currentTime() : Media::Timecode();
}

QImage Timeline::TimelinePrivate::thumbnailNow() const
{
    if (!preview)
        return QImage();
    const QImage image = preview->getImage();
    // A null image is handed back unscaled. Otherwise the height follows the width: 1200 by 800
    // becomes 300 by 200.
    return image.isNull() ? image : image.scaledToWidth(300, Qt::FastTransformation);
}

// Null means there is nothing to do, so callers can pass on what a command builder returns without
// a test of their own.
void Timeline::TimelinePrivate::push(QUndoCommand* command)
{
    if (command)
        QuarnUndoStack::instance()->push(command);
}

// Keeps three places in step: the period that the trim checks use, the one the timeline draws, and
// the start time of the preview. onEntriesChanged sets the first two by itself and leaves the
// preview's start time alone.
void Timeline::TimelinePrivate::setPeriod(const Media::TimecodePeriod& newPeriod)
{
    period = newPeriod;
    timeline->setPeriod(newPeriod);
    if (preview)
        preview->setStartTime(newPeriod.start());
}

// Either reason is enough to lock: the flag from setReadOnly or a valid sequence that is read-only
// itself. It has to run again after the item or one of these states changes, as the setters and
// onSequenceReadOnlyChanged do.
void Timeline::TimelinePrivate::refreshLock()
{
    if (timeline)
        timeline->setLocked(readOnly || (sequenceValid() && sequence->isReadOnly()));
}

// An active timer means that dragTrim has changed the clip locally and the write is still due.
// This does the write at once; with no timer running it does nothing. It needs the clip still in
// place, so it must come before the clip is let go.
void Timeline::TimelinePrivate::flushPendingClipWrite()
{
    if (!writeTimer.isActive())
        return;
    writeTimer.stop();
    if (clip)
        clip->lockedUpdate();
}

void Timeline::TimelinePrivate::resetItem()
{
    // A dragged trim still waiting for its write belongs to the clip it was made on.
    flushPendingClipWrite();
    // The old item must be disconnected while its pointer is still held. A signal from it arriving
    // later would otherwise put its times on the timeline of the next item.
    if (clip)
        disconnect(clip.data(), &Quarn::Asset::valueChanged, this, &TimelinePrivate::onClipChanged);
    if (sequence)
        sequence->disconnect(this);
    if (restoreJob)
        disconnect(restoreJob.data(), &AbstractRestoreJobInterface::entryChanged, this,
                   &TimelinePrivate::onRestoreEntryChanged);
    // Clearing all the kinds of item brings mode() to None, so the setter that follows can fill in
    // one kind without a leftover of higher rank hiding it.
    clip.reset();
    sequence.reset();
    entry = Quarn::SequenceEntry();
    restoreJob = nullptr;
    restoreEntry = -1;
}

// Entries are listed in Sequence mode alone. In the other modes the two lists stay empty, which
// clears what the timeline showed before. The update flag goes straight to setEntries: true after
// a change within an entry, false after entries were added, moved or replaced as a whole.
void Timeline::TimelinePrivate::refreshEntries(bool update)
{
    QList<TimelineEntry> records;
    QList<QImage> thumbnails;
    if (mode() == Mode::Sequence) {
        for (Quarn::SequenceEntry item : sequence->entries()) {
            const Quarn::ClipPtr entryClip = item.clip();
            TimelineEntry record;
            record.id = item.key();
            record.clipPeriod = timelineClipPeriod(entryClip);
            Media::Timecode in = item.inTime();
            Media::Timecode out = item.outTime();
            // An entry without its own in or out uses that end of its clip. With in null, out at
            // frame 50 and a clip from 0 to 100, the period shown is 0 to 50.
            if (in.isNull() && entryClip)
                in = entryClip->startTimecode();
            if (out.isNull() && entryClip)
                out = entryClip->endTimecode();
            record.entryPeriod = Media::TimecodePeriod(in, out);
            records << record;
            // Records and thumbnails are parallel lists, so each record needs a picture at the
            // same index, appended in the same pass.
            thumbnails << item.thumbnail();
        }
    }
    timeline->setEntries(records, thumbnails, update);
}

// Collects the stretches of the period that are online or archived. A single clip, playlist entry
// or restore entry uses the clip's own timecodes; a whole sequence is laid out entry by entry from
// its start timecode. With no usable item both lists stay empty, and passing them on removes the
// old ranges.
void Timeline::TimelinePrivate::refreshRanges()
{
    QList<Media::TimecodePeriod> online;
    QList<Media::TimecodePeriod> archived;
    Quarn::ClipPtr media;
    if (clip && clip->isValid())
        media = clip;
    else if (sequenceValid() && entry.hasValidClip())
        media = entry.clip();
    else if (restoreJob && restoreJob->isEntryValid(restoreEntry))
        media = restoreJob->entryClip(restoreEntry);

    if (media && media->isValid()) {
        const int flags = media->statusFlags();
        // A clip that is not online itself but has child clips is shown by the parts its children
        // cover. Here a child counts once, with online before archived.
        if (!(flags & timelineOnlineFlag) && (flags & timelineChildClipsFlag)) {
            for (const Quarn::ClipPtr& child : media->childClips()) {
                const int childFlags = child->statusFlags();
                if (childFlags & timelineOnlineFlag)
                    online << timelineClipPeriod(child);
                else if (childFlags & timelineArchivedFlag)
                    archived << timelineClipPeriod(child);
            }
        } else if (flags & timelineOnlineFlag) {
            online << timelineClipPeriod(media);
        }
        // Tested apart from the online case, so one clip can appear in both lists. With flags 0x82
        // the children are listed first and then the whole clip is added as archived.
        if (flags & timelineArchivedFlag)
            archived << timelineClipPeriod(media);
    } else if (sequenceValid()) {
        // Running place of the current entry in sequence time. The entries carry times of their
        // own clips, so ranges have to be moved here before they can be drawn.
        Media::Timecode position = sequence->startTimecode();
        for (const Quarn::SequenceEntry& item : sequence->entries()) {
            const Quarn::ClipPtr entryClip = item.clip();
            const Media::TimecodePeriod used = item.period();
            const qint64 length = Media::TimecodePeriod::framesBetween(item.inTime(), item.outTime());
            if (entryClip && entryClip->isValid()) {
                const int flags = entryClip->statusFlags();
                if (!(flags & timelineOnlineFlag) && (flags & timelineChildClipsFlag)) {
                    for (const Quarn::ClipPtr& child : entryClip->childClips()) {
                        const int childFlags = child->statusFlags();
                        if (!(childFlags & (timelineOnlineFlag | timelineArchivedFlag)))
                            continue;
                        // A child may reach beyond the part of the clip that the entry uses, so it
                        // is cut to that part first. A child wholly outside it adds nothing.
                        const Media::TimecodePeriod overlap = used.intersected(timelineClipPeriod(child));
                        if (!overlap.isValid())
                            continue;
                        // Turns clip time into sequence time by distance from the start of the
                        // used part. With 100 to 199 used and a child from 150 to 300, the overlap
                        // is 150 to 199, so from is 50, to is 99, and the range runs from position
                        // + 50 to position + 99.
                        const qint64 from = Media::TimecodePeriod::framesBetween(used.start(), overlap.start());
                        const qint64 to = Media::TimecodePeriod::framesBetween(used.start(), overlap.end());
                        const Media::TimecodePeriod range(position.addFrames(from), position.addFrames(to));
                        if (childFlags & timelineOnlineFlag)
                            online << range;
                        if (childFlags & timelineArchivedFlag)
                            archived << range;
                    }
                } else if ((flags & (timelineOnlineFlag | timelineArchivedFlag))
                           && timelineClipPeriod(entryClip).isValid()) {
                    // Without child ranges to show, the entry gets one range over its full length.
                    // Online wins here when both bits are set.
                    const Media::TimecodePeriod range(position, position.addFrames(length));
                    if (flags & timelineOnlineFlag)
                        online << range;
                    else
                        archived << range;
                }
            }
            // Every entry moves the position on, so later ranges stay in place even when an
            // entry's clip has no valid period.
            position = position.addFrames(length + 1);
        }
    }
    timeline->setRanges(online, archived);
}

// Puts the timeline in the state for no usable item. The stored period is emptied too, which
// switches off the range checks in setTrimPoint. Entries and ranges are not touched here; the item
// setters refresh them afterwards.
void Timeline::TimelinePrivate::hideAll()
{
    timeline->setMarksVisible(false);
    timeline->setTrimMarksVisible(false);
    timeline->setRangesVisible(false);
    setPeriod(Media::TimecodePeriod());
    timeline->setTrimInOut(Media::Timecode(), Media::Timecode());
}

// Looks the selection up afresh on each call, so the values are current after an undo command has
// changed the list. With no list or no selection the result is a default entry, and with several
// selected it is the first.
Logging::LogListEntry Timeline::TimelinePrivate::selectedLogEntry() const
{
    if (!logList)
        return Logging::LogListEntry();
    const Logging::LogListEntryList selected = logList->selectedEntries();
    return selected.isEmpty() ? Logging::LogListEntry() : selected.first();
}

// Shows one log entry in the player and the timeline. A default entry serves as the empty case:
// its null times clear the player's in and out points.
void Timeline::TimelinePrivate::showLogEntry(const Logging::LogListEntry& shown)
{
    if (preview) {
        preview->setOutTime(shown.outTime());
        preview->setInTime(shown.inTime());
    }
    // The range is announced only when both points are set. The id is kept for onLogRemoved, which
    // has to know whether the entry taken away is the one whose range was last announced.
    if (!shown.inTime().isNull() && !shown.outTime().isNull()) {
        shownLogId = shown.id();
        emit q->inChanged(shown.inTime());
        emit q->outChanged(shown.outTime());
    }
    timeline->selectMark(shown.id());
}

// ---- trims ----

void Timeline::TimelinePrivate::resetTrims()
{
    const Media::Timecode start = period.start();
    const Media::Timecode end = period.end();
    if (!trimTarget) {
        if (clip) {
            if (clip->metaData().timecodeIn() != start)
                clip->setTimecodeIn(start, Quarn::SourceUser);
        } else if (sequenceValid() && entry.hasValidClip()) {
            if (entry.inTime() != start)
                sequence->setEntryIn(entry, start, false);
        } else if (restoreJob && restoreJob->isEntryValid(restoreEntry)) {
            if (restoreJob->entryInPoint(restoreEntry) != start)
                restoreJob->setEntryStart(restoreEntry, start);
        }
    }
    if (start != timeline->trimIn())
        timeline->setTrimIn(start);
    emit q->trimInChanged(start);
    if (!trimTarget) {
        if (clip) {
            if (clip->metaData().timecodeOut() != end)
                clip->setTimecodeOut(end, Quarn::SourceUser);
        } else if (sequenceValid() && entry.hasValidClip()) {
            if (entry.outTime() != end)
                sequence->setEntryOut(entry, end, false);
        } else if (restoreJob && restoreJob->isEntryValid(restoreEntry)) {
            if (restoreJob->entryOutPoint(restoreEntry) != end)
                restoreJob->setEntryEnd(restoreEntry, end);
        }
    }
    if (end != timeline->trimOut())
        timeline->setTrimOut(end);
    emit q->trimOutChanged(end);
    // With a trim target the item was left alone above; the target gets both ends in a single call
    // instead.
    if (trimTarget)
        trimTarget->setTrimPeriod(period);
}

// Sets a trim from a command, as opposed to a drag in the timeline. It may move the other point
// too, so that in does not end up behind out. A null timecode skips those checks and clears the
// point.
void Timeline::TimelinePrivate::setTrimPoint(const Media::Timecode& t, bool in)
{
    // A whole sequence takes trims only when its type is 1, the same rule by which setSequence
    // shows the trim marks. A trim target lifts this, since the sequence is then not the one
    // written to.
    if (mode() == Mode::Sequence && sequenceKind() != 1 && !trimTarget)
        return;
    if (readOnly)
        return;
    // Unlike the flag from setReadOnly, which ends the call silently, a read-only sequence is
    // reported by a signal so that the refusal can be shown.
    if (sequenceValid() && sequence->isReadOnly()) {
        emit q->sequenceEditRefused(sequence);
        return;
    }
    const auto other = [this, in]() { return in ? timeline->trimOut() : timeline->trimIn(); };
    if (!t.isNull()) {
        Media::Timecode opposite = other();
        if (!opposite.isNull() && period.isValid()) {
            // A point outside the period makes the old trims useless as a reference. Both are
            // reset to the full period, and the opposite one must then be read again because
            // resetTrims may have moved it.
            if (!period.contains(t) || !period.contains(opposite)) {
                resetTrims();
                opposite = other();
            }
            if (t == opposite)
                return;
            // Past the other point: that point moves on, keeping the trimmed length inside the period.
            if (!(in ? period.compare(t, opposite) : period.compare(opposite, t))) {
                // With trims at 20 and 50 in a period of 0 to 100, an in point at 70 keeps the
                // length of 30 and moves out to 100. An in point at 90 would need 120, which is
                // outside, so out stops at the period's end, 100.
                const qint64 length = Media::TimecodePeriod::framesBetween(timeline->trimIn(), timeline->trimOut());
                Media::Timecode moved = in ? t.addFrames(length) : t.subtractFrames(length);
                if (!period.contains(moved))
                    moved = in ? period.end() : period.start();
                // The other point is moved first. The nested call therefore still sees the old
                // value of this side, which lies on the correct side of the moved point, and does
                // not push back.
                setTrimPoint(moved, !in);
            }
        }
    }
    // Must be read before the handle is set below, or the two values would always match and
    // nothing would be written or announced.
    const bool differs = t != (in ? timeline->trimIn() : timeline->trimOut());
    if (in)
        timeline->setTrimIn(t);
    else
        timeline->setTrimOut(t);
    if (!differs)
        return;
    writeTrim(t, in);
    if (in)
        emit q->trimInChanged(t);
    else
        emit q->trimOutChanged(t);
}

// Sends one trim point to the trim target if there is one, else to the current item. An item that
// already has the value is not written again: its branch is skipped, and the later ones do not
// match because they test for another kind of item.
void Timeline::TimelinePrivate::writeTrim(const Media::Timecode& t, bool in)
{
    if (trimTarget) {
        // The target takes a whole period, so the end that is not being moved is read back and
        // passed along unchanged.
        const Media::TimecodePeriod current = trimTarget->trimPeriod();
        trimTarget->setTrimPeriod(in ? Media::TimecodePeriod(t, current.end())
                                     : Media::TimecodePeriod(current.start(), t));
    } else if (clip && (in ? clip->metaData().timecodeIn() : clip->metaData().timecodeOut()) != t) {
        // Set with SourceUser here, while dragTrim uses SourceLocal and leaves the sending to the
        // write timer.
        if (in)
            clip->setTimecodeIn(t, Quarn::SourceUser);
        else
            clip->setTimecodeOut(t, Quarn::SourceUser);
    } else if (!clip && sequenceValid() && entry.hasValidClip() && (in ? entry.inTime() : entry.outTime()) != t) {
        if (in)
            sequence->setEntryIn(entry, t, false);
        else
            sequence->setEntryOut(entry, t, false);
    } else if (mode() == Mode::Restore
               && (in ? restoreJob->entryInPoint(restoreEntry) : restoreJob->entryOutPoint(restoreEntry)) != t) {
        if (in)
            restoreJob->setEntryStart(restoreEntry, t);
        else
            restoreJob->setEntryEnd(restoreEntry, t);
    } else if (mode() == Mode::Sequence) {
        if (in)
            sequence->setTrimIn(t);
        else
            sequence->setTrimOut(t);
    }
}

// Handles the stream of values while a trim handle is dragged, and the two clear calls as well. It
// does not set the timeline's handle itself. With a trim target, only the target changes: the item
// keeps its trims and no trim signal is sent.
void Timeline::TimelinePrivate::dragTrim(const Media::Timecode& t, bool in)
{
    if (trimTarget) {
        const Media::TimecodePeriod current = trimTarget->trimPeriod();
        trimTarget->setTrimPeriod(in ? Media::TimecodePeriod(t, current.end())
                                     : Media::TimecodePeriod(current.start(), t));
        return;
    }
    auto announce = [this, in, &t]() {
        if (in)
            emit q->trimInChanged(t);
        else
            emit q->trimOutChanged(t);
    };
    switch (mode()) {
    case Mode::Clip:
        if ((in ? clip->metaData().timecodeIn() : clip->metaData().timecodeOut()) != t) {
            // Held in the clip; the write timer sends it at most once a second.
            if (in)
                clip->setTimecodeIn(t, Quarn::SourceLocal);
            else
                clip->setTimecodeOut(t, Quarn::SourceLocal);
            // A running timer is not restarted, so a long drag still writes once a second. Moves
            // at 0, 200 and 900 ms lead to one write at 1000 ms, with the value from 900 ms.
            if (!writeTimer.isActive())
                writeTimer.start(1000);
        }
        announce();
        break;
    case Mode::Entry:
        announce();
        if (in)
            sequence->setEntryIn(entry, t, false);
        else
            sequence->setEntryOut(entry, t, false);
        break;
    case Mode::Restore:
        announce();
        if (in)
            restoreJob->setEntryStart(restoreEntry, t);
        else
            restoreJob->setEntryEnd(restoreEntry, t);
        break;
    case Mode::Sequence:
        // For a sequence of another type the drag has no effect and is not announced.
        if (sequenceKind() != 1)
            break;
        announce();
        if (in)
            sequence->setTrimIn(t);
        else
            sequence->setTrimOut(t);
        break;
    case Mode::None:
        break;
    }
}

void Timeline::TimelinePrivate::onTimelineSetTrimInTime(const Media::Timecode& in)
{
    dragTrim(in, true);
}

void Timeline::TimelinePrivate::onTimelineSetTrimOutTime(const Media::Timecode& out)
{
    dragTrim(out, false);
}

// Stopping the timer ends this round; the next drag finds it inactive and starts a new wait of one
// second.
void Timeline::TimelinePrivate::onTimeout()
{
    writeTimer.stop();
    if (clip)
        clip->lockedUpdate();
}

// Trims an entry by frame counts, where positive values shorten it at that end. With in 100, out
// 200, a head of 5 and a tail of 3, the entry becomes 105 to 197. A delta of 0 leaves that end
// alone.
void Timeline::TimelinePrivate::onTimelineSetBreak(int deltaHead, int deltaTail, int id, bool showFrame)
{
    if (!sequenceValid())
        return;
    const Quarn::SequenceEntry changed = sequence->entryForKey(id);
    // The out time is taken before the head is changed, so the tail is counted from the original
    // out point whatever the first edit does.
    const Media::Timecode out = changed.outTime();
    if (deltaHead != 0)
        sequence->setEntryIn(changed, changed.inTime().addFrames(deltaHead), showFrame);
    // The entry is fetched again by its key, because the copy in changed dates from before the
    // head edit.
    if (deltaTail != 0)
        sequence->setEntryOut(sequence->entryForKey(id), out.subtractFrames(deltaTail), showFrame);
}

// ---- log entries and markers ----

void Timeline::TimelinePrivate::onLogEntriesSelected(const Logging::LogListEntryList& entries)
{
    showLogEntry(entries.size() == 1 ? entries.first() : Logging::LogListEntry());
}

// A marker has a single time and no range, so selecting one highlights its mark and leaves the
// player's in and out alone. Any other number of markers clears them.
void Timeline::TimelinePrivate::onMarkersSelected(const Markers::MarkerListEntryList& markers)
{
    if (markers.size() == 1)
        timeline->selectMark(markers.first().id);
    else
        showLogEntry(Logging::LogListEntry());
}

// The mark is updated for any changed entry, but the player and the range signals follow only when
// the changed entry is the selected one.
void Timeline::TimelinePrivate::onLogChanged(int id)
{
    if (!logList)
        return;
    Logging::LogListEntry changed = logList->entry(id);
    const Logging::LogListEntry selected = selectedLogEntry();
    if (preview && id == selected.id()) {
        preview->setOutTime(selected.outTime());
        preview->setInTime(selected.inTime());
    }
    timeline->updateMark(id, changed.inTime(), changed.outTime(), changed.thumbnail(), changed.comment(),
                         changed.color());
    if (id == selected.id() && !selected.inTime().isNull() && !selected.outTime().isNull()) {
        shownLogId = id;
        emit q->inChanged(selected.inTime());
        emit q->outChanged(selected.outTime());
    }
}

void Timeline::TimelinePrivate::onMarkerChanged(int id)
{
    if (!markerList)
        return;
    const Markers::MarkerListEntry changed = markerList->entry(id);
    const Logging::LogListEntry selected = selectedLogEntry();
    if (preview && id == selected.id()) {
        preview->setOutTime(selected.outTime());
        preview->setInTime(selected.inTime());
    }
    // The null timecode stands in for the out time that a marker does not have.
    timeline->updateMark(id, changed.time, Media::Timecode(), changed.thumbnail, changed.comment, changed.colour);
    if (id == selected.id() && !selected.inTime().isNull() && !selected.outTime().isNull()) {
        emit q->inChanged(selected.inTime());
        emit q->outChanged(selected.outTime());
    }
}

void Timeline::TimelinePrivate::onLogAdded(int id)
{
    if (!logList)
        return;
    Logging::LogListEntry added = logList->entry(id);
    timeline->addMark(id, added.inTime(), added.outTime(), added.thumbnail(), added.comment(), added.color());
    // The new entry may already be the selected one. Running the change handler after the mark
    // exists gives the player its points in that case.
    onLogChanged(id);
}

void Timeline::TimelinePrivate::onMarkerAdded(int id)
{
    if (!markerList)
        return;
    const Markers::MarkerListEntry added = markerList->entry(id);
    timeline->addMark(added.id, added.time, Media::Timecode(), added.thumbnail, added.comment, added.colour);
}

void Timeline::TimelinePrivate::onLogRemoved(int id)
{
    if (!logList)
        return;
    timeline->removeMark(id);
    if (id != shownLogId)
        return;
    // An entry taken away (deleted, or its adding undone) leaves the player showing the item's own in
    // and out again, not times that no longer exist.
    shownLogId = -1;
    if (preview) {
        preview->setOutTime(Media::Timecode());
        preview->setInTime(Media::Timecode());
    }
    emit q->trimInChanged(timeline->trimIn());
    emit q->trimOutChanged(timeline->trimOut());
}

void Timeline::TimelinePrivate::onMarkerRemoved(int id)
{
    if (markerList)
        timeline->removeMark(id);
}

// For a log entry the in point brings a new picture with it, taken from the frame now in the
// preview. A marker's only time is moved by this same handle.
void Timeline::TimelinePrivate::onTimelineSetInTime(const Media::Timecode& time, int id)
{
    if (logList && commands)
        push(commands->updateLog(id, time, logList->entry(id).outTime(), thumbnailNow()));
    if (markerList && commands) {
        const Markers::MarkerListEntry marker = markerList->entry(id);
        push(commands->updateSequenceMarker(id, time, marker.colour, marker.comment));
    }
}

// Keeps the stored picture, which belongs to the in point. Markers have no out time, so there is
// nothing to do for them.
void Timeline::TimelinePrivate::onTimelineSetOutTime(const Media::Timecode& time, int id)
{
    if (logList && commands) {
        Logging::LogListEntry entry = logList->entry(id);
        push(commands->updateLog(id, entry.inTime(), time, entry.thumbnail()));
    }
}

void Timeline::TimelinePrivate::onTimelineSetMarkerTime(const Media::Timecode&, int)
{}

void Timeline::TimelinePrivate::onTimelineSetMarkerColor(const QColor& color, int id)
{
    if (logList && commands)
        push(commands->updateLog(id, logList->entry(id).rating(), color));
    if (markerList && commands) {
        const Markers::MarkerListEntry marker = markerList->entry(id);
        push(commands->updateSequenceMarker(id, marker.time, color, marker.comment));
    }
}

void Timeline::TimelinePrivate::onTimelineSetMarkerComment(const QString& comment, int id)
{
    if (logList && commands)
        push(commands->updateLog(id, comment));
    if (markerList && commands) {
        const Markers::MarkerListEntry marker = markerList->entry(id);
        push(commands->updateSequenceMarker(id, marker.time, marker.colour, comment));
    }
}

void Timeline::TimelinePrivate::onTimelineDeletedMarker(int)
{}

void Timeline::TimelinePrivate::onTimelineSelectedMarker(int)
{}

void Timeline::TimelinePrivate::onTimelineSelectedLog(int id)
{
    if (logList)
        logList->selectEntry(id);
    if (markerList)
        markerList->selectEntry(id);
}

// Rebuilds all marks from the lists. The old ones are cleared first, even when marks are switched
// off, so a repeated call cannot double them and switching off empties the timeline.
void Timeline::TimelinePrivate::onTemplateChanged()
{
    timeline->clearMarks();
    if (logList && timeline->marksEnabled()) {
        for (int row = 0; row < logList->entryCount(); ++row) {
            Logging::LogListEntry item = logList->entryAt(row);
            timeline->addMark(item.id(), item.inTime(), item.outTime(), item.thumbnail(), item.comment(), item.color());
        }
    }
    if (markerList && timeline->marksEnabled()) {
        for (int row = 0; row < markerList->entryCount(); ++row) {
            const Markers::MarkerListEntry marker = markerList->entryAt(row);
            timeline->addMark(marker.id, marker.time, Media::Timecode(), marker.thumbnail, marker.comment,
                              marker.colour);
        }
    }
}

// ---- changes of the item ----

void Timeline::TimelinePrivate::onSequenceReadOnlyChanged(bool)
{
    refreshLock();
}

void Timeline::TimelinePrivate::onSequenceValidChanged(bool)
{
    onEntriesChanged();
}

void Timeline::TimelinePrivate::onSequenceSelectionChanged(const QList<int>& ids)
{
    timeline->selectEntries(ids);
}

// Serves both a replaced entry list and a change of validity. When the sequence has become
// invalid, mode() no longer reports it, so the period, entries and ranges all come out empty.
void Timeline::TimelinePrivate::onEntriesChanged()
{
    Media::TimecodePeriod newPeriod;
    if (mode() == Mode::Entry)
        newPeriod = timelineClipPeriod(entry.clip());
    else if (mode() == Mode::Sequence)
        newPeriod = Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode());
    period = newPeriod;
    timeline->setPeriod(newPeriod);
    const bool valid = sequenceValid();
    // The selection is saved before the entries are replaced and set again at the end, once the
    // new entries are there to be selected.
    const QList<int> selected = valid ? timeline->selectedEntryIds() : QList<int>();
    refreshEntries(false);
    refreshRanges();
    onTemplateChanged();
    if (valid)
        timeline->selectEntries(selected);
}

void Timeline::TimelinePrivate::onEntryChanged(const Quarn::SequenceEntry& changed)
{
    QList<int> selected;
    if (sequenceValid()) {
        // When one entry is played alone, a change to another entry must not move its period or
        // trims. For a whole sequence any entry can alter the total length, so the period is read
        // again.
        if (mode() == Mode::Entry && changed.key() == entry.key()) {
            setPeriod(timelineClipPeriod(changed.clip()));
            timeline->setTrimInOut(changed.inTime(), changed.outTime());
            emit q->trimInChanged(changed.inTime());
            emit q->trimOutChanged(changed.outTime());
        } else if (mode() == Mode::Sequence) {
            setPeriod(Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()));
            emit q->inChanged(sequence->startTimecode());
            emit q->outChanged(sequence->endTimecode());
        }
        selected = timeline->selectedEntryIds();
    }
    refreshEntries(true);
    refreshRanges();
    timeline->setCurrentTimecode(currentTime());
    onTemplateChanged();
    if (sequenceValid())
        timeline->selectEntries(selected);
}

// A change to a different entry of the job only refreshes the display; the trims shown belong to
// restoreEntry.
void Timeline::TimelinePrivate::onRestoreEntryChanged(int entryId)
{
    if (restoreJob && restoreJob->isEntryValid(restoreEntry) && entryId == restoreEntry) {
        setPeriod(timelineClipPeriod(restoreJob->entryClip(entryId)));
        const Media::Timecode in = restoreJob->entryInPoint(entryId);
        const Media::Timecode out = restoreJob->entryOutPoint(entryId);
        timeline->setTrimInOut(in, out);
        emit q->trimInChanged(in);
        emit q->trimOutChanged(out);
    }
    refreshEntries(true);
    refreshRanges();
    timeline->setCurrentTimecode(currentTime());
}

// The period is set before the entries are drawn, because adding one can move the end of the
// sequence.
void Timeline::TimelinePrivate::onEntryAdded(const Quarn::SequenceEntry& added, int position)
{
    if (mode() == Mode::Sequence) {
        setPeriod(Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()));
        emit q->inChanged(sequence->startTimecode());
        emit q->outChanged(sequence->endTimecode());
    }
    onEntryMoved(added, position, position);
}

// Removal needs the same steps as adding. The entry itself is not looked at on this path, so it
// does not matter that it has left the sequence.
void Timeline::TimelinePrivate::onEntryRemoved(const Quarn::SequenceEntry& removed, int position)
{
    onEntryAdded(removed, position);
}

void Timeline::TimelinePrivate::onEntryMoved(const Quarn::SequenceEntry&, int, int)
{
    refreshEntries(false);
    refreshRanges();
    timeline->setCurrentTimecode(currentTime());
    onTemplateChanged();
}

void Timeline::TimelinePrivate::onDurationChanged()
{
    timeline->setCurrentTimecode(currentTime());
}

void Timeline::TimelinePrivate::onClipChanged(Quarn::Field field)
{
    // The listed fields can affect the period or the points. Others return early, so an unrelated
    // edit to the clip leaves the handles where they are.
    switch (field) {
    case Quarn::FieldEndTimecode:
    case Quarn::FieldInPoint:
    case Quarn::FieldOutPoint:
    case Quarn::FieldMediaData:
        break;
    default:
        return;
    }
    if (!clip || !clip->isValid())
        return;
    setPeriod(timelineClipPeriod(clip));
    const Media::TimecodePeriod inOut = clip->inOutPeriod();
    timeline->setTrimInOut(inOut.start(), inOut.end());
    emit q->inChanged(inOut.start());
    emit q->outChanged(inOut.end());
    refreshRanges();
    // A point the clip does not set stays at the clip's end: a null one would take the handle away.
    const Media::Timecode rawIn
        = clip->metaData().timecodeIn().isNull() ? inOut.start() : clip->metaData().timecodeIn();
    const Media::Timecode rawOut
        = clip->metaData().timecodeOut().isNull() ? inOut.end() : clip->metaData().timecodeOut();
    // Replaces the values set by setTrimInOut above with the clip's own points where it has them,
    // so this has to come after that call.
    timeline->setTrimIn(rawIn);
    timeline->setTrimOut(rawOut);
    emit q->trimInChanged(rawIn);
    emit q->trimOutChanged(rawOut);
}

// ---- public object ----

Timeline::Timeline(AbstractTimelineInterface* timeline, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<TimelinePrivate>(this, timeline))
{
    // The private object is the receiver of these connections, so Qt drops them when it is
    // destroyed. From the timeline, inChanged and outChanged edit log entries and markers, while
    // trimInChanged and trimOutChanged edit the item.
    TimelinePrivate* p = d.get();
    connect(&p->writeTimer, &QTimer::timeout, p, &TimelinePrivate::onTimeout);
    connect(timeline, &AbstractTimelineInterface::inChanged, p, &TimelinePrivate::onTimelineSetInTime);
    connect(timeline, &AbstractTimelineInterface::outChanged, p, &TimelinePrivate::onTimelineSetOutTime);
    connect(timeline, &AbstractTimelineInterface::trimInChanged, p, &TimelinePrivate::onTimelineSetTrimInTime);
    connect(timeline, &AbstractTimelineInterface::trimOutChanged, p, &TimelinePrivate::onTimelineSetTrimOutTime);
    connect(timeline, &AbstractTimelineInterface::breakChanged, p, &TimelinePrivate::onTimelineSetBreak);
    connect(timeline, &AbstractTimelineInterface::markerChanged, p, &TimelinePrivate::onTimelineSetMarkerTime);
    connect(timeline, &AbstractTimelineInterface::markerCommentChanged, p,
            &TimelinePrivate::onTimelineSetMarkerComment);
    connect(timeline, &AbstractTimelineInterface::markerColorChanged, p, &TimelinePrivate::onTimelineSetMarkerColor);
    connect(timeline, &AbstractTimelineInterface::markerDeleted, p, &TimelinePrivate::onTimelineDeletedMarker);
    connect(timeline, &AbstractTimelineInterface::markerSelected, p, &TimelinePrivate::onTimelineSelectedMarker);
    connect(timeline, &AbstractTimelineInterface::logSelected, p, &TimelinePrivate::onTimelineSelectedLog);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, p, &TimelinePrivate::onTemplateChanged);
}

// A drag made less than a second ago may still wait for the timer. The timer goes away with the
// private object, so the write has to happen here.
Timeline::~Timeline()
{
    d->flushPendingClipWrite();
}

void Timeline::setPreviewInterface(PreviewInterface* preview)
{
    // The old preview is disconnected first, so its duration changes no longer update a timeline
    // that now follows another player.
    if (d->preview)
        disconnect(d->preview.data(), &PreviewInterface::durationChanged, d.get(), &TimelinePrivate::onDurationChanged);
    d->preview = preview;
    if (preview)
        connect(preview, &PreviewInterface::durationChanged, d.get(), &TimelinePrivate::onDurationChanged);
}

// While a target is set, trims go to it instead of the clip, sequence or restore entry. Null sends
// them to the item again.
void Timeline::setTrimInterface(AbstractTrimInterface* target)
{
    d->trimTarget = target;
}

void Timeline::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    d->refreshLock();
}

void Timeline::setEditCommands(TimelineEditCommands* commands)
{
    d->commands = commands;
}

// Setting the same clip again changes nothing, so zoom and handles stay. This also holds for null
// when no clip is set: a sequence shown at that moment remains.
void Timeline::setClip(const Quarn::ClipPtr& clip)
{
    if (clip == d->clip)
        return;
    d->resetItem();
    d->clip = clip;
    AbstractTimelineInterface* timeline = d->timeline;
    if (clip) {
        connect(clip.data(), &Quarn::Asset::valueChanged, d.get(), &TimelinePrivate::onClipChanged);
        timeline->setTrimMarksVisible(true);
        timeline->setMarksVisible(true);
        timeline->setRangesVisible(true);
        d->setPeriod(timelineClipPeriod(clip));
        // The handles start at the clip's in and out points, while the period set above covers the
        // whole clip.
        const Media::TimecodePeriod inOut = clip->inOutPeriod();
        timeline->setTrimInOut(inOut.start(), inOut.end());
        timeline->setZoom(1.0);
        emit inChanged(inOut.start());
        emit outChanged(inOut.end());
    } else {
        d->hideAll();
        emit inChanged(Media::Timecode());
        emit outChanged(Media::Timecode());
    }
    d->refreshLock();
    d->refreshEntries(false);
    d->refreshRanges();
}

// With a playable entry this shows that entry's clip alone; otherwise it shows the whole sequence.
// The early return compares entry keys, so choosing another entry of the same sequence still goes
// through. A null sequence is not caught by it and always resets the item, a clip included.
void Timeline::setSequence(const Quarn::SequencePtr& sequence, const Quarn::SequenceEntry& entry)
{
    if (sequence && sequence == d->sequence && entry.key() == d->entry.key())
        return;
    d->resetItem();
    d->sequence = sequence;
    d->entry = entry;
    AbstractTimelineInterface* timeline = d->timeline;
    TimelinePrivate* p = d.get();
    if (d->sequenceValid()) {
        Media::Timecode in;
        Media::Timecode out;
        if (entry.hasValidClip()) {
            timeline->setMarksVisible(false);
            timeline->setTrimMarksVisible(true);
            timeline->setRangesVisible(true);
            d->setPeriod(timelineClipPeriod(entry.clip()));
            in = entry.inTime().isNull() ? entry.clip()->startTimecode() : entry.inTime();
            // A missing out point falls back to the end of the clip, so the trim handle has a
            // place to stand.
            out = entry.outTime().isNull() ? entry.clip()->endTimecode() : entry.outTime();
        } else {
            const int kind = sequence->type();
            // Types 1 to 3 show marks, but only type 1 gets trim handles, in line with the checks
            // in setTrimPoint and dragTrim.
            timeline->setMarksVisible(kind >= 1 && kind <= 3);
            timeline->setTrimMarksVisible(kind == 1);
            timeline->setRangesVisible(true);
            d->setPeriod(Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()));
            in = sequence->trimIn();
            out = sequence->trimOut();
        }
        timeline->setTrimInOut(in, out);
        timeline->setZoom(1.0);
        Quarn::Sequence* s = sequence.data();
        connect(s, &Quarn::Sequence::entryChanged, p, &TimelinePrivate::onEntryChanged);
        connect(s, &Quarn::Sequence::entriesChanged, p, &TimelinePrivate::onEntriesChanged);
        connect(s, &Quarn::Sequence::entryAdded, p, &TimelinePrivate::onEntryAdded);
        connect(s, &Quarn::Sequence::entryRemoved, p, &TimelinePrivate::onEntryRemoved);
        connect(s, &Quarn::Sequence::entryMoved, p, &TimelinePrivate::onEntryMoved);
        connect(s, &Quarn::Sequence::readOnlyChanged, p, &TimelinePrivate::onSequenceReadOnlyChanged);
        connect(s, &Quarn::Sequence::validChanged, p, &TimelinePrivate::onSequenceValidChanged);
        // resetItem drops the connections from the sequence but not this one from the shared
        // signal hub. The unique connection keeps a second sequence from adding a duplicate, which
        // would run the handler twice for each selection.
        connect(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged, p,
                &TimelinePrivate::onSequenceSelectionChanged, Qt::UniqueConnection);
        // An entry played alone shows its own range, as its later trims do.
        if (entry.hasValidClip()) {
            emit trimInChanged(in);
            emit trimOutChanged(out);
        }
    } else {
        d->hideAll();
        disconnect(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged, p,
                   &TimelinePrivate::onSequenceSelectionChanged);
    }
    d->refreshLock();
    d->refreshEntries(false);
    d->refreshRanges();
}

// Follows the same steps as the other setters. Marks stay hidden for a restore entry, and the
// job's signal is connected only when the entry is valid.
void Timeline::setRestoreJobEntry(AbstractRestoreJobInterface* job, int entryId)
{
    if (job && job == d->restoreJob && entryId == d->restoreEntry)
        return;
    d->resetItem();
    d->restoreJob = job;
    d->restoreEntry = entryId;
    AbstractTimelineInterface* timeline = d->timeline;
    if (job && job->isEntryValid(entryId)) {
        timeline->setMarksVisible(false);
        timeline->setTrimMarksVisible(true);
        timeline->setRangesVisible(true);
        d->setPeriod(timelineClipPeriod(job->entryClip(entryId)));
        timeline->setTrimInOut(job->entryInPoint(entryId), job->entryOutPoint(entryId));
        connect(job, &AbstractRestoreJobInterface::entryChanged, d.get(), &TimelinePrivate::onRestoreEntryChanged);
    } else {
        d->hideAll();
    }
    d->refreshLock();
    d->refreshEntries(false);
    d->refreshRanges();
}

void Timeline::clear()
{
    // Comes first so that a waiting trim is still written to its clip and the later calls already
    // find no item.
    d->resetItem();
    d->hideAll();
    emit inChanged(Media::Timecode());
    emit outChanged(Media::Timecode());
    setMarkerList(nullptr);
    // Through showLogEntry this also clears the in and out points of the player.
    setLogList(nullptr);
}

// The add, remove and update signals come from the shared hub and not from the list. They are
// connected only while a list is set, and are dropped before a new list is taken so that each
// change is handled once.
void Timeline::setLogList(Logging::LogList* list)
{
    TimelinePrivate* p = d.get();
    QuarnSignals* hub = QuarnSignals::instance();
    if (d->logList) {
        disconnect(d->logList.data(), &Logging::LogList::entriesSelected, p, &TimelinePrivate::onLogEntriesSelected);
        disconnect(hub, &QuarnSignals::signalLogAdded, p, &TimelinePrivate::onLogAdded);
        disconnect(hub, &QuarnSignals::signalLogRemoved, p, &TimelinePrivate::onLogRemoved);
        disconnect(hub, &QuarnSignals::signalLogUpdated, p, &TimelinePrivate::onLogChanged);
    }
    d->logList = list;
    if (list) {
        connect(list, &Logging::LogList::entriesSelected, p, &TimelinePrivate::onLogEntriesSelected);
        connect(hub, &QuarnSignals::signalLogAdded, p, &TimelinePrivate::onLogAdded);
        connect(hub, &QuarnSignals::signalLogRemoved, p, &TimelinePrivate::onLogRemoved);
        connect(hub, &QuarnSignals::signalLogUpdated, p, &TimelinePrivate::onLogChanged);
        // A list may arrive with a selection already made, for which no signal will follow, so the
        // current one is applied by hand.
        p->onLogEntriesSelected(list->selectedEntries());
    } else {
        p->showLogEntry(Logging::LogListEntry());
    }
    p->onTemplateChanged();
}

void Timeline::reloadMarks()
{
    d->onTemplateChanged();
}

// Handles the hub signals as setLogList does, but takes over no existing selection; the marks are
// rebuilt in either case.
void Timeline::setMarkerList(Markers::MarkerList* list)
{
    TimelinePrivate* p = d.get();
    QuarnSignals* hub = QuarnSignals::instance();
    if (d->markerList) {
        disconnect(hub, &QuarnSignals::signalMarkerAdded, p, &TimelinePrivate::onMarkerAdded);
        disconnect(hub, &QuarnSignals::signalMarkerRemoved, p, &TimelinePrivate::onMarkerRemoved);
        disconnect(hub, &QuarnSignals::signalMarkerUpdated, p, &TimelinePrivate::onMarkerChanged);
        disconnect(d->markerList.data(), &Markers::MarkerList::markersSelected, p, &TimelinePrivate::onMarkersSelected);
    }
    d->markerList = list;
    if (list) {
        connect(hub, &QuarnSignals::signalMarkerAdded, p, &TimelinePrivate::onMarkerAdded);
        connect(hub, &QuarnSignals::signalMarkerRemoved, p, &TimelinePrivate::onMarkerRemoved);
        connect(hub, &QuarnSignals::signalMarkerUpdated, p, &TimelinePrivate::onMarkerChanged);
        connect(list, &Markers::MarkerList::markersSelected, p, &TimelinePrivate::onMarkersSelected);
    }
    p->onTemplateChanged();
}

// Changes the selected entry through the undo stack. An equal time is ignored, so no undo step
// without effect is created. A null time is accepted and is how clearInPoint removes the point.
void Timeline::setInPoint(const Media::Timecode& t)
{
    if (!d->logList || !d->commands)
        return;
    Logging::LogListEntry selected = d->selectedLogEntry();
    if (selected.isValid() && selected.inTime() != t)
        d->push(d->commands->updateLog(selected.id(), t, selected.outTime(), d->thumbnailNow()));
}

void Timeline::setOutPoint(const Media::Timecode& t)
{
    if (!d->logList || !d->commands)
        return;
    Logging::LogListEntry selected = d->selectedLogEntry();
    if (selected.isValid() && selected.outTime() != t)
        d->push(d->commands->updateLog(selected.id(), selected.inTime(), t, selected.thumbnail()));
}

void Timeline::createInPoint()
{
    if (d->logList && d->commands)
        d->push(d->commands->addLog(d->currentTime()));
}

void Timeline::setInPoint()
{
    if (!d->logList || !d->commands)
        return;
    const Logging::LogListEntry taken = d->selectedLogEntry();
    if (!taken.isValid())
        d->push(d->commands->addLog(d->currentTime()));
    const Media::Timecode now = d->currentTime();
    const Logging::LogListEntry selected = d->selectedLogEntry();
    if (selected.inTime() == now)
        return;
    const Media::Timecode out = selected.outTime();
    // The new in point is dropped when the period's compare turns it down against the entry's out
    // point. With no out point or no valid period there is nothing to compare with, and the test
    // is skipped.
    if (!out.isNull() && d->period.isValid() && !d->period.compare(now, out))
        return;
    d->push(d->commands->updateLog(taken.id(), now, taken.outTime(), d->thumbnailNow()));
}

void Timeline::setOutPoint()
{
    if (!d->logList)
        return;
    const Media::Timecode now = d->currentTime();
    const Logging::LogListEntry selected = d->selectedLogEntry();
    if (selected.outTime() == now)
        return;
    const Media::Timecode in = selected.inTime();
    if (!in.isNull() && d->period.isValid() && !d->period.compare(in, now))
        return;
    // The overload checks that an entry is really selected. Setting an out point therefore never
    // creates an entry.
    setOutPoint(now);
}

void Timeline::clearInPoint()
{
    if (d->logList)
        setInPoint(Media::Timecode());
}

void Timeline::clearOutPoint()
{
    if (d->logList)
        setOutPoint(Media::Timecode());
}

// Removes the whole entry as one undo step, while clearInPoint and clearOutPoint keep the entry
// and empty one of its times.
void Timeline::clearInOutPoints()
{
    if (d->logList && d->commands)
        d->push(d->commands->removeLog(d->selectedLogEntry().id()));
}

void Timeline::setPosterFrame()
{
    if (!d->preview)
        return;
    // Shown on a sequence the server would not change, the picture would be lost without a word.
    if (!d->clip && d->sequenceValid() && d->sequence->isReadOnly()) {
        emit sequenceEditRefused(d->sequence);
        return;
    }
    // The picture is taken at full size; the reduction to 300 pixels in thumbnailNow is for log
    // entries.
    const QImage picture = d->preview->getImage();
    // No picture to show: the item keeps its thumbnail.
    if (picture.isNull())
        return;
    if (d->clip) {
        d->clip->setThumbnail(picture, Quarn::SourceUser);
    } else if (d->sequence) {
        // In Entry mode the picture goes to that entry and not to the sequence. An invalid
        // sequence matches neither mode, so nothing is stored.
        if (d->mode() == TimelinePrivate::Mode::Entry)
            d->sequence->setEntryThumbnail(d->entry, picture);
        else if (d->mode() == TimelinePrivate::Mode::Sequence)
            d->sequence->setThumbnail(picture, Quarn::SourceUser);
    }
}

void Timeline::setTrimInPoint()
{
    setTrimInPoint(d->currentTime());
}

void Timeline::setTrimInPoint(const Media::Timecode& timecode)
{
    d->setTrimPoint(timecode, true);
}

void Timeline::setTrimOutPoint()
{
    setTrimOutPoint(d->currentTime());
}

void Timeline::setTrimOutPoint(const Media::Timecode& timecode)
{
    d->setTrimPoint(timecode, false);
}

// Clearing means going back to the edge of the period, not to a null time. Through dragTrim, a
// clip holds the change locally until the write timer sends it.
void Timeline::clearTrimInPoint()
{
    d->dragTrim(d->period.start(), true);
}

void Timeline::clearTrimOutPoint()
{
    d->dragTrim(d->period.end(), false);
}

// Trims are read from the timeline, which holds the handle positions for whatever item is set.
Media::Timecode Timeline::trimInPoint() const
{
    return d->timeline->trimIn();
}

Media::Timecode Timeline::trimOutPoint() const
{
    return d->timeline->trimOut();
}

void Timeline::addMarker()
{
    if (!d->commands)
        return;
    // Log list and marker list are served independently. If both are set, two commands are pushed,
    // and each is its own undo step. The new marker starts with an empty comment and an invalid
    // QColor, meaning no colour chosen.
    if (d->logList)
        d->push(d->commands->addLog(d->currentTime()));
    if (d->markerList)
        d->push(d->commands->addSequenceMarker(Markers::MarkerListEntry(d->currentTime(), QString(), QColor())));
}

void Timeline::addMarker(const Logging::LogListEntry& entry)
{
    if (d->commands)
        d->push(d->commands->addLog(entry));
}

void Timeline::clearMarker()
{}

// Only the selection in the lists is moved here. The player and the marks follow through
// entriesSelected and markersSelected, which are connected in setLogList and setMarkerList.
void Timeline::goToNextMarker()
{
    if (d->logList)
        d->logList->selectNext(true);
    if (d->markerList)
        d->markerList->selectNextEntry();
}

void Timeline::goToPreviousMarker()
{
    if (d->logList)
        d->logList->selectPrevious();
    if (d->markerList)
        d->markerList->selectPreviousEntry();
}
