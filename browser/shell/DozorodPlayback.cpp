/*
 * Puts one item at a time in front of the user, be it a clip, a sequence or its entry, a file, an
 * image or a restore job's entry, and lines up the player, tray, timeline and panels with it. The
 * setters for these first call disconnectFromCurrent to drop the previous item, then store the new
 * one and load the widgets. Clip, sequence and job therefore exclude each other. In device mode
 * the item also goes to the channel bar's file configuration, which feeds tray, player and queue.
 * Changes in the shown item arrive at two slots and leave as signals.
 */
#include "browser/shell/DozorodPlayback.h"

#include "archive/restore/VaulkJobTimeline.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodRoutingSupport.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/Tray.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"
#include "records/clip/CaptureData.h"
#include "widgets/general/WaitCursor.h"
#include "widgets/timeline/Timeline.h"

#include <QtCore/QStringList>

namespace {

Logging::Panel* dozorodLogPanel()
{
    return Logging::Panel::current();
}

Markers::Panel* dozorodMarkerPanel()
{
    return Markers::Panel::current();
}

// Does nothing while no log panel exists; the two helpers below treat their panels the same way.
void dozorodSetLogSequence(const Quarn::SequencePtr& sequence)
{
    if (Logging::Panel* panel = dozorodLogPanel())
        panel->setSequence(sequence);
}

void dozorodSetLogInterface(PreviewInterface* preview)
{
    if (Logging::Panel* panel = dozorodLogPanel())
        panel->setInterface(preview);
}

void dozorodSetMarkerSequence(const Quarn::SequencePtr& sequence)
{
    if (Markers::Panel* panel = dozorodMarkerPanel())
        panel->setSequence(sequence);
}

// The timeline's log and marker lists: one of the two panels, or neither.
enum class DozorodTimelineLists { Log, Markers, None };

// Sets both lists on each call, so the one not chosen is cleared and cannot linger from the item
// before: Markers, for example, sets the log list to null.
void dozorodSetTimelineLists(Timeline* timeline, DozorodTimelineLists lists)
{
    timeline->setLogList(lists == DozorodTimelineLists::Log ? dozorodLogPanel() : nullptr);
    timeline->setMarkerList(lists == DozorodTimelineLists::Markers ? dozorodMarkerPanel() : nullptr);
}

// Null without a channel bar and also when its current configuration is not a file configuration,
// as long as the bar has not been switched to device mode, for instance.
Ingest::FileConfiguration* dozorodFileConfiguration(Ingest::Channels* channelBar)
{
    return qobject_cast<Ingest::FileConfiguration*>(channelBar ? channelBar->currentConfiguration() : nullptr);
}

} // namespace

class DozorodPlayback::DozorodPlaybackPrivate
{
public:
    explicit DozorodPlaybackPrivate(const DozorodParts& given)
        : parts(given)
    {}

    DozorodParts parts;
    Quarn::ClipPtr clip;
    Quarn::SequencePtr sequence;
    // Filled only when several sequences are opened together; a single one leaves it empty, and
    // showOpenCapture then finds nothing.
    Quarn::SequencePtrList openSequences;
    // Set only while one entry of a sequence is shown alone; the modes read it to tell that case
    // from a whole sequence.
    Quarn::SequenceEntry sequenceEntry;
    Vaulk::VaulkJobPtr vaulkJob;
};

DozorodPlayback::DozorodPlayback(const DozorodParts& parts, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<DozorodPlaybackPrivate>(parts))
{}

DozorodPlayback::~DozorodPlayback() = default;

Quarn::ClipPtr DozorodPlayback::clip() const
{
    return d->clip;
}

Quarn::SequencePtr DozorodPlayback::sequence() const
{
    return d->sequence;
}

Quarn::SequenceEntry DozorodPlayback::sequenceEntry() const
{
    return d->sequenceEntry;
}

Vaulk::VaulkJobPtr DozorodPlayback::vaulkJob() const
{
    return d->vaulkJob;
}

// Drops the pointer alone and leaves player and panels as they are. Its use is to make the next
// setPreviewClip load its clip even if it is the one held before.
void DozorodPlayback::forgetClip()
{
    d->clip.reset();
}

// Empties the whole state, so a caller must read what it needs from it beforehand and store the
// new item afterwards. The setters take their pointers by value, which keeps an item alive when it
// is the very one dropped here.
void DozorodPlayback::disconnectFromCurrent()
{
    if (d->sequence)
        disconnect(d->sequence.data(), &Quarn::Sequence::validChanged, this, &DozorodPlayback::onSequenceValidChanged);
    d->vaulkJob.reset();
    d->sequence.reset();
    d->sequenceEntry = Quarn::SequenceEntry();
    d->openSequences.clear();
    if (d->clip)
        d->clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    d->clip.reset();
}

// Empties the widgets but not the stored state, which callers reset through disconnectFromCurrent.
// The log panel keeps an interface, asked for after the player was cleared.
void DozorodPlayback::clearAllPreview()
{
    MediaPlayout* playout = d->parts.playout;
    QuarnUndoStack::instance()->clear();
    d->parts.tray->setPreviewClip(Quarn::ClipPtr());
    d->parts.tray->setPreviewSequence(Quarn::SequencePtr());
    playout->clear();
    playout->timeline()->clear();
    dozorodSetLogSequence(Quarn::SequencePtr());
    dozorodSetLogInterface(playout->previewInterface());
    dozorodSetMarkerSequence(Quarn::SequencePtr());
}

void DozorodPlayback::setPreviewClip(Quarn::ClipPtr clip, const Media::Timecode& at)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPreviewClip"
                                   << (clip ? clip->name() : QStringLiteral("(null clip)"));
    MediaPlayout* playout = d->parts.playout;
    // Has to be worked out before disconnectFromCurrent resets the held clip, or every clip would
    // count as different.
    const bool differs = clip != d->clip;
    disconnectFromCurrent();
    d->clip = clip;
    // SLOT passes the signature as text, so renaming onClipChanged would still compile; this line
    // and the one in disconnectFromCurrent have to follow by hand.
    if (clip)
        clip->connectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    // An invalid clip clears the widgets but stays stored and connected, and clip() still returns
    // it. A valid clip that was already held skips both branches, so playback is not interrupted.
    if (!clip || !clip->isValid()) {
        clearAllPreview();
    } else if (differs) {
        WaitCursor wait;
        QuarnUndoStack::instance()->clear();
        playout->setPlaybackClipAt(clip, at);
        d->parts.tray->setPreviewClip(clip);
        // A recording can consist of several chunks. The log then covers the whole group, not just
        // the chunk played; a clip with group id 0 stands alone in the list.
        const Quarn::ClipPtrList recording = clip->captureData().chunkGroupID() > 0
            ? clip->chunkGroupClips(Quarn::Load::Now)
            : Quarn::ClipPtrList{clip};
        const Quarn::SequencePtr capture(new Quarn::Sequence(recording, 1));
        dozorodSetLogSequence(capture);
        dozorodSetLogInterface(playout->previewInterface());
        dozorodSetMarkerSequence(Quarn::SequencePtr());
        playout->timeline()->setClip(clip);
        dozorodSetTimelineLists(playout->timeline(), DozorodTimelineLists::Log);
    }
    d->parts.sidePanel->setPageEnabled(d->parts.loggingPage, true);
    d->parts.sidePanel->setPageVisible(d->parts.markersPage, false);
}

// Files and images are not stored here: afterwards clip() and sequence() are both null, and only
// the player and tray know what is shown.
void DozorodPlayback::setPreviewFile(Quarn::FilePtr file)
{
    disconnectFromCurrent();
    clearAllPreview();
    if (file && file->isValid()) {
        d->parts.playout->setPreviewFile(file);
        d->parts.tray->setPreviewFile(file);
    }
}

void DozorodPlayback::setPreviewImage(Quarn::ImagePtr image)
{
    disconnectFromCurrent();
    clearAllPreview();
    if (image && image->isValid()) {
        d->parts.playout->setPreviewImage(image);
        d->parts.tray->setPreviewImage(image);
    }
}

void DozorodPlayback::setPlaybackSequence(Quarn::SequencePtr sequence)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackSequence" << bool(sequence);
    MediaPlayout* playout = d->parts.playout;
    Tray* tray = d->parts.tray;
    SidePanel* sidePanel = d->parts.sidePanel;
    disconnectFromCurrent();
    d->sequence = sequence;
    if (!sequence || !sequence->isValid()) {
        clearAllPreview();
        return;
    }
    WaitCursor wait;
    connect(sequence.data(), &Quarn::Sequence::validChanged, this, &DozorodPlayback::onSequenceValidChanged);
    // The type decides where the sequence goes: type 2 to the marker panel and page, type 1 to the
    // log panel. Any other type plays with both panels empty, the log page enabled and the tray's
    // clip cleared.
    const int kind = sequence->type();
    if (kind == 2) {
        tray->setPreviewSequence(sequence);
        sidePanel->setPageVisible(d->parts.loggingPage, false);
        sidePanel->setPageVisible(d->parts.markersPage, true);
    } else {
        if (kind == 1)
            tray->setPreviewSequence(sequence);
        else
            tray->setPreviewClip(Quarn::ClipPtr());
        sidePanel->setPageEnabled(d->parts.loggingPage, true);
        sidePanel->setPageVisible(d->parts.markersPage, false);
    }
    playout->setPlaybackSequence(sequence);
    dozorodSetLogSequence(kind == 1 ? sequence : Quarn::SequencePtr());
    dozorodSetMarkerSequence(kind == 2 ? sequence : Quarn::SequencePtr());
    dozorodSetLogInterface(playout->previewInterface());
    Timeline* timeline = playout->timeline();
    timeline->setSequence(sequence, Quarn::SequenceEntry());
    dozorodSetTimelineLists(timeline, kind == 2 ? DozorodTimelineLists::Markers : DozorodTimelineLists::Log);
    // Comes last, once player and timeline hold the sequence. A caller that wants another position
    // has to seek after this method returns.
    if (PreviewInterface* preview = playout->previewInterface())
        preview->toStart();
}

void DozorodPlayback::setPlaybackSequences(Quarn::SequencePtrList list)
{
    {
        QStringList given;
        for (const Quarn::SequencePtr& sequence : list)
            given << (sequence ? QStringLiteral("true") : QStringLiteral("false"));
        qCDebug(Browser::lcMainWindow).noquote()
            << "Dozorod::setPlaybackSequences" << QStringLiteral("(") + given.join(QStringLiteral(", ")) + ")";
    }
    // One sequence takes the ordinary path, with its tray and marker handling, and leaves the list
    // of open sequences empty.
    if (list.size() == 1) {
        setPlaybackSequence(list.constFirst());
        return;
    }
    disconnectFromCurrent();
    if (list.isEmpty()) {
        clearAllPreview();
        return;
    }
    MediaPlayout* playout = d->parts.playout;
    WaitCursor wait;
    // All of them go to the log panel, but only the first is played and drawn in the timeline;
    // showOpenCapture changes to another later.
    d->openSequences = list;
    d->sequence = list.constFirst();
    d->parts.tray->setPreviewClip(Quarn::ClipPtr());
    playout->setPlaybackSequence(d->sequence);
    dozorodSetMarkerSequence(Quarn::SequencePtr());
    if (Logging::Panel* panel = dozorodLogPanel())
        panel->setSequences(list);
    dozorodSetLogInterface(playout->previewInterface());
    Timeline* timeline = playout->timeline();
    timeline->setSequence(d->sequence, Quarn::SequenceEntry());
    dozorodSetTimelineLists(timeline, DozorodTimelineLists::Log);
    if (PreviewInterface* preview = playout->previewInterface())
        preview->toStart();
}

// Plays the entry's clip alone while the timeline shows it within its sequence, then seeks to the
// entry's in time. Both panels stay empty. A null or invalid sequence is stored all the same, and
// the widgets are not touched.
void DozorodPlayback::setPlaybackSequenceEntry(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackSequenceEntry" << bool(sequence);
    MediaPlayout* playout = d->parts.playout;
    disconnectFromCurrent();
    d->sequence = sequence;
    d->sequenceEntry = entry;
    if (!sequence || !sequence->isValid())
        return;
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    connect(sequence.data(), &Quarn::Sequence::validChanged, this, &DozorodPlayback::onSequenceValidChanged);
    playout->setPlaybackClip(entry.clip());
    dozorodSetLogSequence(Quarn::SequencePtr());
    dozorodSetMarkerSequence(Quarn::SequencePtr());
    dozorodSetLogInterface(nullptr);
    Timeline* timeline = playout->timeline();
    timeline->setSequence(sequence, entry);
    dozorodSetTimelineLists(timeline, DozorodTimelineLists::None);
    if (PreviewInterface* preview = playout->previewInterface())
        preview->seek(entry.inTime());
}

void DozorodPlayback::setPlaybackVaulkJobEntry(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackVaulkJobEntry" << bool(job);
    // An entry without a clip changes nothing, as this test precedes disconnectFromCurrent. A null
    // job comes after it, so the previous item is dropped from the state while the widgets stay as
    // they were.
    if (!entry.clip())
        return;
    disconnectFromCurrent();
    d->vaulkJob = job;
    if (!job)
        return;
    MediaPlayout* playout = d->parts.playout;
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    playout->setPlaybackClip(entry.clip());
    dozorodSetLogSequence(Quarn::SequencePtr());
    dozorodSetMarkerSequence(Quarn::SequencePtr());
    dozorodSetLogInterface(nullptr);
    Timeline* timeline = playout->timeline();
    // The timeline follows the job through a view of it that lives until the next job replaces it.
    const QList<Vaulk::VaulkJobTimeline*> previous = findChildren<Vaulk::VaulkJobTimeline*>();
    timeline->setRestoreJobEntry(new Vaulk::VaulkJobTimeline(job, this), entry.id());
    qDeleteAll(previous);
    dozorodSetTimelineLists(timeline, DozorodTimelineLists::None);
    if (PreviewInterface* preview = playout->previewInterface())
        preview->seek(entry.inPoint());
}

void DozorodPlayback::setVaulkJob(Vaulk::VaulkJobPtr job)
{
    d->parts.tray->setVaulkJob(job);
}

// Shared last step of setDeviceFile and setDeviceSequence. A null configuration is passed on to
// tray, player and queue and so detaches them; the panels are emptied in either case.
void DozorodPlayback::setFileConfiguration(Ingest::FileConfiguration* fc)
{
    MediaPlayout* playout = d->parts.playout;
    if (d->parts.tray)
        d->parts.tray->setFileIngestConfiguration(fc);
    if (playout)
        playout->setFileIngestConfiguration(fc);
    if (d->parts.fileQueue)
        d->parts.fileQueue->setConfiguration(fc);
    Logging::Panel* logPanel = Logging::Panel::current();
    if (logPanel) {
        logPanel->setSequence(Quarn::SequencePtr());
        logPanel->setInterface(nullptr);
    }
    if (Markers::Panel* markerPanel = Markers::Panel::current())
        markerPanel->setSequence(Quarn::SequencePtr());
    if (Timeline* timeline = playout ? playout->timeline() : nullptr) {
        timeline->setLogList(logPanel);
        timeline->setMarkerList(nullptr);
    }
    if (PreviewInterface* preview = playout ? playout->previewInterface() : nullptr)
        preview->toStart();
}

// The channel bar has to be in device mode by now, or no file configuration is found and null is
// handed on. The clip is not connected to onClipChanged, so clipMediaChanged does not come from a
// device file.
void DozorodPlayback::setDeviceFile(Quarn::ClipPtr clip)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::setDeviceFile"
                                  << (clip ? clip->videoFilePath() : QStringLiteral("null"));
    disconnectFromCurrent();
    d->clip = clip;
    Ingest::FileConfiguration* fc = dozorodFileConfiguration(d->parts.channelBar);
    if (fc)
        fc->setDeviceFile(clip);
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    if (Timeline* timeline = d->parts.playout ? d->parts.playout->timeline() : nullptr)
        timeline->setClip(clip);
    setFileConfiguration(fc);
}

void DozorodPlayback::setDeviceSequence(Quarn::SequencePtr sequence)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::setDeviceSequence";
    disconnectFromCurrent();
    d->sequence = sequence;
    Ingest::FileConfiguration* fc = dozorodFileConfiguration(d->parts.channelBar);
    // The configuration gets its sequence before setFileConfiguration hands it to the tray, the
    // player and the queue.
    if (fc)
        fc->setDeviceSequence(sequence);
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    if (Timeline* timeline = d->parts.playout ? d->parts.playout->timeline() : nullptr)
        timeline->setSequence(sequence, Quarn::SequenceEntry());
    setFileConfiguration(fc);
}

// Searches from the end, so of two sequences with the same id the later wins: with ids 7, 9, 7 a
// search for 7 stops at the third. True also when that one is already shown, in which case nothing
// is reloaded.
bool DozorodPlayback::showOpenCapture(int captureId)
{
    MediaPlayout* playout = d->parts.playout;
    for (int i = d->openSequences.size() - 1; i >= 0; --i) {
        const Quarn::SequencePtr sequence = d->openSequences.at(i);
        if (!sequence || sequence->logID() != captureId)
            continue;
        if (sequence != d->sequence) {
            qCDebug(Browser::lcMainWindow) << "switching to capture:" << sequence->baseName();
            // Assigned directly, because setPlaybackSequence would empty the list of open
            // sequences and end further switching between captures.
            d->sequence = sequence;
            playout->setPlaybackSequence(sequence);
            playout->timeline()->setSequence(sequence, Quarn::SequenceEntry());
            dozorodSetTimelineLists(playout->timeline(), DozorodTimelineLists::Log);
        }
        return true;
    }
    return false;
}

// True means that what is now shown holds the time; the method itself does not seek. For a clip it
// may change to another chunk of the same recording, and if the chunk is the one held,
// setPreviewClip leaves the player alone.
bool DozorodPlayback::showTimeInRecording(const Media::Timecode& time)
{
    if (d->clip) {
        const Quarn::ClipPtr chunk
            = Shell::clipHoldingTimecode(d->clip->chunkGroupClips(Quarn::Load::Queued), d->clip->fileExtension(), time);
        if (chunk) {
            setPreviewClip(chunk);
            return true;
        }
    }
    // A sequence is only checked, not loaded. One running from 10:00:00:00 to 10:30:00:00 gives
    // true for 10:15:00:00 and false for 11:00:00:00; types other than 1 and 2 give false whatever
    // the time.
    const Quarn::SequencePtr& sequence = d->sequence;
    return sequence && sequence->isValid() && (sequence->type() == 1 || sequence->type() == 2)
        && Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()).containsTimecode(time);
}

// Other fields are ignored, and so is a change that leaves the clip invalid.
void DozorodPlayback::onClipChanged(Quarn::Field field)
{
    if (field == Quarn::FieldMediaData && d->clip && d->clip->isValid())
        emit clipMediaChanged();
}

// Only the loss of validity is passed on; a sequence that becomes valid again raises no signal
// here.
void DozorodPlayback::onSequenceValidChanged(bool valid)
{
    if (!valid)
        emit sequenceInvalidated();
}
