/*
 * Takes what was picked, dropped or activated and hands it to the playback object, with the modes
 * object deciding whether the window may show it. Slots for chosen and dropped assets may ask for
 * a mode switch first, and when the switch returns false they leave the player as it is. Slots for
 * activated and closed ones, apart from onTrayVaulkJobEntryActivated, act on the current mode and
 * ask for no switch. Nothing about the shown asset is kept here: each slot asks the playback
 * object afresh. Where a position matters, the asset is set first and the seek comes last.
 */
#include "browser/shell/DozorodRouting.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPlayback.h"
#include "browser/shell/DozorodRoutingSupport.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/PlayerDragData.h"
#include "browser/shell/SidePanel.h"
#include "ingest/queue/FileQueue.h"
#include "playback/PreviewInterface.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QPixmap>

namespace {

// The log entry's time: the in time of its first record without a capture, else of its first record.
Media::Timecode dozorodLogEntryTime(const Logging::LogListEntry& entry)
{
    // A capture ID of zero or below counts as no capture. Records with capture IDs 7 and 0 give
    // the second one's in time; 7 and 9 give the first one's.
    for (const Quarn::LogEntryData& record : entry.records())
        if (record.captureID() <= 0)
            return record.inTime();
    // constFirst() must not be called on an empty list, so an entry without records yields a
    // default timecode.
    return entry.records().isEmpty() ? Media::Timecode() : entry.records().constFirst().inTime();
}

} // namespace

// Keeps its own copy of the parts, but the modes and playback objects are plain pointers that it
// does not delete, so both must outlive the slots' use of them.
class DozorodRouting::DozorodRoutingPrivate
{
public:
    DozorodRoutingPrivate(const DozorodParts& given, DozorodModes* switches, DozorodPlayback* shown)
        : parts(given)
        , modes(switches)
        , playback(shown)
    {}

    // Asked anew on each call, so a slot that runs after a switch sees the new mode.
    DozorodMode mode() const { return modes->mode(); }
    // May be null; callers test the result before they seek or take a picture.
    PreviewInterface* preview() const { return parts.playout->previewInterface(); }

    DozorodParts parts;
    DozorodModes* modes;
    DozorodPlayback* playback;
};

DozorodRouting::DozorodRouting(const DozorodParts& parts, DozorodModes* modes, DozorodPlayback* playback,
                               QObject* parent)
    : QObject(parent)
    , d(std::make_unique<DozorodRoutingPrivate>(parts, modes, playback))
{
    connect(playback, &DozorodPlayback::clipMediaChanged, this, &DozorodRouting::onClipMediaChanged);
    connect(playback, &DozorodPlayback::sequenceInvalidated, this, &DozorodRouting::onSequenceInvalidated);
}

// Defaulted here, where the private class is complete, because unique_ptr needs the full type to
// delete it.
DozorodRouting::~DozorodRouting() = default;

void DozorodRouting::onClipMediaChanged()
{
    if (d->mode() == DozorodMode::PreviewMode)
        d->playback->setPreviewClip(d->playback->clip());
}

void DozorodRouting::onSequenceInvalidated()
{
    if (d->mode() == DozorodMode::PreviewMode)
        d->playback->setPlaybackSequence(Quarn::SequencePtr());
}

void DozorodRouting::onEntryChosen(AssetEntry entry)
{
    // The order decides which asset wins when an entry carries several: sequence, then clip, image
    // and file. An entry with none that qualifies is ignored.
    if (entry.sequence) {
        onSequenceChosen(entry.sequence);
        return;
    }
    if (entry.clip && entry.clip->isValid()) {
        // A log entry ID of -1 means the clip was chosen by itself. Otherwise the clip of the
        // chunk group picked for the entry's in time is shown in place of the entry's own clip;
        // when there is none, the choice falls through to onClipChosen.
        if (entry.logEntryId != -1) {
            const Quarn::ClipPtr chunk = Shell::clipHoldingTimecode(entry.clip->chunkGroupClips(Quarn::Load::Queued),
                                                                    entry.clip->fileExtension(), entry.entryIn);
            if (chunk) {
                // A chunk the player already holds is not set again; only the seek and the panel
                // selection follow.
                if (chunk != d->playback->clip()) {
                    if (!d->modes->switchToPreviewMode())
                        return;
                    d->playback->setPreviewClip(chunk);
                }
                if (PreviewInterface* preview = d->preview())
                    preview->seek(entry.entryIn);
                if (Logging::Panel* panel = Logging::Panel::current())
                    panel->selectEntryByDatabaseID(entry.logEntryId);
                d->parts.sidePanel->setCurrentIndex(0);
                return;
            }
        }
        onClipChosen(entry.clip);
    } else if (entry.image && entry.image->isValid()) {
        onImageChosen(entry.image);
    } else if (entry.file && entry.file->isValid()) {
        onFileChosen(entry.file);
    }
}

void DozorodRouting::onClipChosen(Quarn::ClipPtr clip)
{
    // Device mode is kept only for a clip it allows; any other clip takes the window to preview
    // mode.
    if (d->mode() == DozorodMode::DeviceMode && DozorodModes::isAllowedDeviceFile(clip)) {
        d->parts.fileQueue->clearSelection();
        d->playback->setDeviceFile(clip);
        return;
    }
    if (d->modes->switchToPreviewMode())
        d->playback->setPreviewClip(clip);
}

void DozorodRouting::onSequenceChosen(Quarn::SequencePtr sequence)
{
    qCDebug(Browser::lcMainWindow) << "onSequenceChosen";
    if (d->mode() == DozorodMode::DeviceMode) {
        d->parts.fileQueue->clearSelection();
        d->playback->setDeviceSequence(sequence);
    } else if (d->modes->switchToPreviewMode()) {
        d->playback->setPlaybackSequence(sequence);
    }
}

void DozorodRouting::onSequencesChosen(Quarn::SequencePtrList list)
{
    qCDebug(Browser::lcMainWindow) << "onSequencesChosen";
    // The mode is tested first so that, in device mode, the short circuit keeps the switch from
    // being requested at all.
    if (d->mode() != DozorodMode::DeviceMode && d->modes->switchToPreviewMode())
        d->playback->setPlaybackSequences(list);
}

void DozorodRouting::onFileChosen(Quarn::FilePtr file)
{
    if (d->modes->switchToPreviewMode())
        d->playback->setPreviewFile(file);
}

void DozorodRouting::onImageChosen(Quarn::ImagePtr image)
{
    if (d->modes->switchToPreviewMode())
        d->playback->setPreviewImage(image);
}

void DozorodRouting::onOpenCaptures(QSet<int> ids)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::onOpenCaptures:" << ids;
    Quarn::SequencePtrList captures;
    // A QSet has no defined order, so neither has the resulting list. IDs 5, 0, -1 and 8 give two
    // sequences, for 5 and 8, in either order.
    for (int id : ids)
        if (id > 0)
            captures.append(Quarn::SequencePtr(new Quarn::Sequence(1, id)));
    onSequencesChosen(captures);
}

void DozorodRouting::onVaulkJobChanged(Vaulk::VaulkJobPtr job)
{
    qCDebug(Browser::lcMainWindow) << "onVaulkJobChanged:" << bool(job);
    if (!d->modes->switchToPreviewMode())
        return;
    qCDebug(Browser::lcMainWindow) << "RESTORE SET SEQUENCE";
    d->playback->setVaulkJob(job);
}

void DozorodRouting::onFileDropped(QString path)
{
    // When device mode is refused, a device file is not lost: it goes on to the preview attempt
    // below.
    if (Shell::isDeviceMediaFile(path) && d->modes->switchToDeviceMode()) {
        d->playback->setDeviceFile(Quarn::Clip::createClip(QFileInfo(path)));
        return;
    }
    if (d->modes->switchToPreviewMode())
        d->playback->setPreviewClip(Quarn::Clip::createClip(QFileInfo(path)));
}

void DozorodRouting::onClipDropped(int clipId)
{
    if (clipId <= 0)
        return;
    const Quarn::ClipPtr clip = Quarn::Clip::clipForId(clipId, Quarn::Load::Queued);
    // The switch stands last in the condition, so an unknown or invalid clip leaves the mode
    // untouched.
    if (clip && clip->isValid() && d->modes->switchToPreviewMode())
        d->playback->setPreviewClip(clip);
}

void DozorodRouting::onLogEntryDropped(int clipId, int logEntryDbId)
{
    if (clipId <= 0 || logEntryDbId <= 0)
        return;
    const Quarn::ClipPtr clip = Quarn::Clip::clipForId(clipId, Quarn::Load::Queued);
    if (!clip || !clip->isValid() || !d->modes->switchToPreviewMode())
        return;
    // onLogEntryActivated returns at once outside preview mode and looks for the entry's time in
    // what the player shows, so the switch and the clip have to come before it.
    d->playback->setPreviewClip(clip);
    onLogEntryActivated(Shell::droppedLogEntry(clip, logEntryDbId));
}

void DozorodRouting::onDragStarted(QPointF relPos)
{
    const Quarn::ClipPtr clip = d->playback->clip();
    if (d->mode() != DozorodMode::PreviewMode || !clip || !clip->isValid())
        return;
    PreviewInterface* preview = d->preview();
    std::unique_ptr<QMimeData> mime = Shell::playerDragMimeData(clip, preview);
    auto* drag = new QDrag(d->parts.window);
    if (preview) {
        const QImage picture = preview->getImage();
        if (!picture.isNull()) {
            // The height follows the width: a 400x200 picture becomes 100x50.
            const QPixmap pixmap = QPixmap::fromImage(picture.scaledToWidth(100, Qt::SmoothTransformation));
            drag->setPixmap(pixmap);
            // The position is a fraction of the picture, so (0.25, 0.5) on a 100x50 pixmap puts
            // the hot spot at (25, 25). A null point leaves the drag's default.
            if (!relPos.isNull())
                drag->setHotSpot(QPoint(int(pixmap.width() * relPos.x()), int(pixmap.height() * relPos.y())));
        }
    }
    // The drag takes ownership of the data, hence release(); it must be set before exec(), which
    // returns only when the drag has ended.
    drag->setMimeData(mime.release());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void DozorodRouting::onLogEntryActivated(Logging::LogListEntry entry)
{
    if (d->mode() != DozorodMode::PreviewMode)
        return;
    qCDebug(Browser::lcMainWindow) << "entry activated:" << entry;
    const Media::Timecode time = dozorodLogEntryTime(entry);
    // The capture comes from the first record, though the time may come from a later one: with
    // capture IDs 7 and 0, capture 7 is tried and the second record's in time is sought.
    const int captureId = entry.records().isEmpty() ? -1 : entry.records().constFirst().captureID();
    // The recording is searched only when no open capture was shown. If both fail, neither the
    // panel's selection nor the position changes.
    if (!d->playback->showOpenCapture(captureId) && !d->playback->showTimeInRecording(time))
        return;
    if (Logging::Panel* panel = Logging::Panel::current()) {
        // An entry not yet stored has no database ID to be found by, so its list ID is used.
        if (entry.isStored())
            panel->selectEntryByDatabaseID(entry.logEntryID());
        else
            panel->selectEntry(entry.id());
    }
    if (PreviewInterface* preview = d->preview())
        preview->seek(time);
}

void DozorodRouting::onMarkerEntryActivated(Markers::MarkerListEntry entry)
{
    if (d->mode() != DozorodMode::PreviewMode)
        return;
    qCDebug(Browser::lcMainWindow) << "sequence marker activated:" << entry.time << entry.databaseId;
    if (!d->playback->showTimeInRecording(entry.time))
        return;
    if (Markers::Panel* panel = Markers::Panel::current()) {
        // A database ID of -1 marks a marker that can only be found by its list ID.
        if (entry.databaseId == -1)
            panel->selectEntry(entry.id);
        else
            panel->selectEntryByDatabaseId(entry.databaseId);
    }
    if (PreviewInterface* preview = d->preview())
        preview->seek(entry.time);
}

void DozorodRouting::onTrayFileActivated(Quarn::ClipPtr clip)
{
    if (d->mode() == DozorodMode::PreviewMode) {
        // Activating the clip already in the preview does not set it again.
        if (clip != d->playback->clip())
            d->playback->setPreviewClip(clip);
    } else if (d->mode() == DozorodMode::DeviceMode) {
        d->playback->setDeviceFile(clip);
    }
}

void DozorodRouting::onTrayAssetClosed(AssetEntry entry)
{
    const Quarn::SequencePtr sequence = d->playback->sequence();
    // Another valid sequence in the player means the closed asset is not what is showing, so the
    // player is left alone.
    if (sequence && sequence->isValid() && sequence != entry.sequence)
        return;
    if (d->mode() == DozorodMode::PreviewMode) {
        d->modes->clearMode(DozorodModes::Clearing::Configurations);
        d->playback->setPreviewClip(Quarn::ClipPtr());
    } else if (d->mode() == DozorodMode::DeviceMode) {
        d->modes->clearMode({});
        d->playback->setDeviceFile(Quarn::ClipPtr());
    }
}

void DozorodRouting::onTraySequenceActivated(Quarn::SequencePtr sequence)
{
    if (d->mode() == DozorodMode::DeviceMode) {
        d->playback->setDeviceSequence(sequence);
        return;
    }
    // A sequence already shown as a whole needs nothing. If one of its entries with a valid clip
    // is current, the sequence is set again to return from that entry to the whole.
    if (sequence == d->playback->sequence() && !d->playback->sequenceEntry().hasValidClip())
        return;
    if (d->mode() == DozorodMode::PreviewMode)
        d->playback->setPlaybackSequence(sequence);
}

void DozorodRouting::onTraySequenceClosed(Quarn::SequencePtr sequence)
{
    if (sequence != d->playback->sequence())
        return;
    if (d->mode() == DozorodMode::PreviewMode) {
        d->modes->clearMode(DozorodModes::Clearing::Configurations);
        // Closing the shown sequence falls back to the clip the playback object still holds,
        // whereas device mode is left without a sequence.
        d->playback->setPreviewClip(d->playback->clip());
    } else if (d->mode() == DozorodMode::DeviceMode) {
        d->playback->setDeviceSequence(Quarn::SequencePtr());
    }
}

void DozorodRouting::onTraySequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry)
{
    if (d->mode() == DozorodMode::PreviewMode)
        d->playback->setPlaybackSequenceEntry(sequence, entry);
}

void DozorodRouting::onTrayVaulkJobClosed(Vaulk::VaulkJobPtr job)
{
    // Only closing the job now in the player matters; the preview then returns to the held clip.
    if (d->mode() == DozorodMode::PreviewMode && job == d->playback->vaulkJob())
        d->playback->setPreviewClip(d->playback->clip());
}

void DozorodRouting::onTrayVaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry)
{
    d->playback->setPlaybackVaulkJobEntry(job, entry);
}
