#include "archive/restore/VaulkJobTimeline.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/DozorodRoutingSupport.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/PlayerDragData.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/Tray.h"
#include "ingest/queue/FileQueue.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"
#include "records/clip/CaptureData.h"
#include "widgets/general/WaitCursor.h"
#include "widgets/timeline/Timeline.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

namespace {

Logging::Panel* dozorodLogPanel()
{
    return Logging::Panel::current();
}

Markers::Panel* dozorodMarkerPanel()
{
    return Markers::Panel::current();
}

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

void dozorodSetTimelineLists(Timeline* timeline, DozorodTimelineLists lists)
{
    timeline->setLogList(lists == DozorodTimelineLists::Log ? dozorodLogPanel() : nullptr);
    timeline->setMarkerList(lists == DozorodTimelineLists::Markers ? dozorodMarkerPanel() : nullptr);
}

// The log entry's time: the in time of its first record without a capture, else of its first record.
Media::Timecode dozorodLogEntryTime(const Logging::LogListEntry& entry)
{
    for (const Quarn::LogEntryData& record : entry.records())
        if (record.captureID() <= 0)
            return record.inTime();
    return entry.records().isEmpty() ? Media::Timecode() : entry.records().constFirst().inTime();
}

// Shows the time within what is playing: a clip of the current clip's recording that holds it becomes
// the preview clip, or the current capture or stored sequence holds it; false when neither does.
bool dozorodShowTimeInRecording(Dozorod::DozorodPrivate* d, const Media::Timecode& time)
{
    if (d->currentClip) {
        const Quarn::ClipPtr chunk = Shell::clipHoldingTimecode(d->currentClip->chunkGroupClips(Quarn::Load::Queued),
                                                                d->currentClip->fileExtension(), time);
        if (chunk) {
            d->setPreviewClip(chunk);
            return true;
        }
    }
    const Quarn::SequencePtr& sequence = d->currentSequence;
    return sequence && sequence->isValid() && (sequence->type() == 1 || sequence->type() == 2)
        && Media::TimecodePeriod(sequence->startTimecode(), sequence->endTimecode()).containsTimecode(time);
}

} // namespace

void Dozorod::DozorodPrivate::disconnectFromCurrent()
{
    if (currentSequence)
        disconnect(currentSequence.data(), &Quarn::Sequence::validChanged, this,
                   &DozorodPrivate::onSequenceValidChanged);
    currentVaulkJob.reset();
    currentSequence.reset();
    currentSequenceEntry = Quarn::SequenceEntry();
    openSequences.clear();
    if (currentClip)
        currentClip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    currentClip.reset();
}

void Dozorod::DozorodPrivate::clearAllPreview()
{
    QuarnUndoStack::instance()->clear();
    tray->setPreviewClip(Quarn::ClipPtr());
    tray->setPreviewSequence(Quarn::SequencePtr());
    playout->clear();
    playout->timeline()->clear();
    dozorodSetLogSequence(Quarn::SequencePtr());
    dozorodSetLogInterface(playout->previewInterface());
    dozorodSetMarkerSequence(Quarn::SequencePtr());
}

void Dozorod::DozorodPrivate::setPreviewClip(Quarn::ClipPtr clip)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPreviewClip"
                                   << (clip ? clip->name() : QStringLiteral("(null clip)"));
    const bool differs = clip != currentClip;
    disconnectFromCurrent();
    currentClip = clip;
    if (clip)
        clip->connectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    if (!clip || !clip->isValid()) {
        clearAllPreview();
    } else if (differs) {
        WaitCursor wait;
        QuarnUndoStack::instance()->clear();
        playout->setPlaybackClip(clip);
        tray->setPreviewClip(clip);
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
    sidePanel->setPageEnabled(loggingContainer, true);
    sidePanel->setPageVisible(markersContainer, false);
}

void Dozorod::DozorodPrivate::setPreviewFile(Quarn::FilePtr file)
{
    disconnectFromCurrent();
    clearAllPreview();
    if (file && file->isValid()) {
        playout->setPreviewFile(file);
        tray->setPreviewFile(file);
    }
}

void Dozorod::DozorodPrivate::setPreviewImage(Quarn::ImagePtr image)
{
    disconnectFromCurrent();
    clearAllPreview();
    if (image && image->isValid()) {
        playout->setPreviewImage(image);
        tray->setPreviewImage(image);
    }
}

void Dozorod::DozorodPrivate::setPlaybackSequence(Quarn::SequencePtr sequence)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackSequence" << bool(sequence);
    disconnectFromCurrent();
    currentSequence = sequence;
    if (!sequence || !sequence->isValid()) {
        clearAllPreview();
        return;
    }
    WaitCursor wait;
    connect(sequence.data(), &Quarn::Sequence::validChanged, this, &DozorodPrivate::onSequenceValidChanged);
    const int kind = sequence->type();
    if (kind == 2) {
        tray->setPreviewSequence(sequence);
        sidePanel->setPageVisible(loggingContainer, false);
        sidePanel->setPageVisible(markersContainer, true);
    } else {
        if (kind == 1)
            tray->setPreviewSequence(sequence);
        else
            tray->setPreviewClip(Quarn::ClipPtr());
        sidePanel->setPageEnabled(loggingContainer, true);
        sidePanel->setPageVisible(markersContainer, false);
    }
    playout->setPlaybackSequence(sequence);
    dozorodSetLogSequence(kind == 1 ? sequence : Quarn::SequencePtr());
    dozorodSetMarkerSequence(kind == 2 ? sequence : Quarn::SequencePtr());
    dozorodSetLogInterface(playout->previewInterface());
    Timeline* timeline = playout->timeline();
    timeline->setSequence(sequence, Quarn::SequenceEntry());
    dozorodSetTimelineLists(timeline, kind == 2 ? DozorodTimelineLists::Markers : DozorodTimelineLists::Log);
    if (PreviewInterface* preview = playout->previewInterface())
        preview->toStart();
}

void Dozorod::DozorodPrivate::setPlaybackSequences(Quarn::SequencePtrList list)
{
    {
        QStringList given;
        for (const Quarn::SequencePtr& sequence : list)
            given << (sequence ? QStringLiteral("true") : QStringLiteral("false"));
        qCDebug(Browser::lcMainWindow).noquote()
            << "Dozorod::setPlaybackSequences" << QStringLiteral("(") + given.join(QStringLiteral(", ")) + ")";
    }
    if (list.size() == 1) {
        setPlaybackSequence(list.constFirst());
        return;
    }
    disconnectFromCurrent();
    if (list.isEmpty()) {
        clearAllPreview();
        return;
    }
    WaitCursor wait;
    openSequences = list;
    currentSequence = list.constFirst();
    tray->setPreviewClip(Quarn::ClipPtr());
    playout->setPlaybackSequence(currentSequence);
    dozorodSetMarkerSequence(Quarn::SequencePtr());
    if (Logging::Panel* panel = dozorodLogPanel())
        panel->setSequences(list);
    dozorodSetLogInterface(playout->previewInterface());
    Timeline* timeline = playout->timeline();
    timeline->setSequence(currentSequence, Quarn::SequenceEntry());
    dozorodSetTimelineLists(timeline, DozorodTimelineLists::Log);
    if (PreviewInterface* preview = playout->previewInterface())
        preview->toStart();
}

void Dozorod::DozorodPrivate::setPlaybackSequenceEntry(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackSequenceEntry" << bool(sequence);
    disconnectFromCurrent();
    currentSequence = sequence;
    currentSequenceEntry = entry;
    if (!sequence || !sequence->isValid())
        return;
    WaitCursor wait;
    QuarnUndoStack::instance()->clear();
    connect(sequence.data(), &Quarn::Sequence::validChanged, this, &DozorodPrivate::onSequenceValidChanged);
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

void Dozorod::DozorodPrivate::setPlaybackVaulkJobEntry(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::setPlaybackVaulkJobEntry" << bool(job);
    if (!entry.clip())
        return;
    disconnectFromCurrent();
    currentVaulkJob = job;
    if (!job)
        return;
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

void Dozorod::DozorodPrivate::setVaulkJob(Vaulk::VaulkJobPtr job)
{
    tray->setVaulkJob(job);
}

void Dozorod::DozorodPrivate::onClipChanged(Quarn::Field field)
{
    if (currentMode != DozorodMode::PreviewMode || field != Quarn::FieldMediaData || !currentClip
        || !currentClip->isValid())
        return;
    currentClip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    setPreviewClip(currentClip);
}

void Dozorod::DozorodPrivate::onSequenceValidChanged(bool valid)
{
    if (currentMode != DozorodMode::PreviewMode || valid)
        return;
    if (currentSequence)
        disconnect(currentSequence.data(), &Quarn::Sequence::validChanged, this,
                   &DozorodPrivate::onSequenceValidChanged);
    setPlaybackSequence(Quarn::SequencePtr());
}

void Dozorod::DozorodPrivate::onEntryChosen(AssetEntry entry)
{
    if (entry.sequence) {
        onSequenceChosen(entry.sequence);
        return;
    }
    if (entry.clip && entry.clip->isValid()) {
        if (entry.logEntryId != -1) {
            const Quarn::ClipPtr chunk = Shell::clipHoldingTimecode(entry.clip->chunkGroupClips(Quarn::Load::Queued),
                                                                    entry.clip->fileExtension(), entry.entryIn);
            if (chunk) {
                if (chunk != currentClip) {
                    if (!switchToPreviewMode())
                        return;
                    setPreviewClip(chunk);
                }
                if (PreviewInterface* preview = playout->previewInterface())
                    preview->seek(entry.entryIn);
                if (Logging::Panel* panel = dozorodLogPanel())
                    panel->selectEntryByDatabaseID(entry.logEntryId);
                sidePanel->setCurrentIndex(0);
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

void Dozorod::DozorodPrivate::onClipChosen(Quarn::ClipPtr clip)
{
    if (currentMode == DozorodMode::DeviceMode && isAllowedDeviceFile(clip)) {
        fileQueue->clearSelection();
        setDeviceFile(clip);
        return;
    }
    if (switchToPreviewMode())
        setPreviewClip(clip);
}

void Dozorod::DozorodPrivate::onSequenceChosen(Quarn::SequencePtr sequence)
{
    qCDebug(Browser::lcMainWindow) << "onSequenceChosen";
    if (currentMode == DozorodMode::DeviceMode) {
        fileQueue->clearSelection();
        setDeviceSequence(sequence);
    } else if (switchToPreviewMode()) {
        setPlaybackSequence(sequence);
    }
}

void Dozorod::DozorodPrivate::onSequenceaChosen(Quarn::SequencePtrList list)
{
    qCDebug(Browser::lcMainWindow) << "onSequenceChosen";
    if (currentMode != DozorodMode::DeviceMode && switchToPreviewMode())
        setPlaybackSequences(list);
}

void Dozorod::DozorodPrivate::onFileChosen(Quarn::FilePtr file)
{
    if (switchToPreviewMode())
        setPreviewFile(file);
}

void Dozorod::DozorodPrivate::onImageChosen(Quarn::ImagePtr image)
{
    if (switchToPreviewMode())
        setPreviewImage(image);
}

void Dozorod::DozorodPrivate::onOpenCaptures(QSet<int> ids)
{
    qCDebug(Browser::lcMainWindow) << "Dozorod::onOpenCaptures:" << ids;
    Quarn::SequencePtrList captures;
    for (int id : ids)
        if (id > 0)
            captures.append(Quarn::SequencePtr(new Quarn::Sequence(1, id)));
    setPlaybackSequences(captures);
}

void Dozorod::DozorodPrivate::onVaulkJobChanged(Vaulk::VaulkJobPtr job)
{
    qCDebug(Browser::lcMainWindow) << "onVaulkJobChanged:" << bool(job);
    if (!switchToPreviewMode())
        return;
    qCDebug(Browser::lcMainWindow) << "RESTORE SET SEQUENCE";
    setVaulkJob(job);
}

void Dozorod::DozorodPrivate::onFileDropped(QString path)
{
    if (Shell::isDeviceMediaFile(path) && switchToDeviceMode()) {
        setDeviceFile(Quarn::Clip::createClip(QFileInfo(path)));
        return;
    }
    if (switchToPreviewMode())
        setPreviewClip(Quarn::Clip::createClip(QFileInfo(path)));
}

void Dozorod::DozorodPrivate::onClipDropped(int clip_id)
{
    if (clip_id <= 0)
        return;
    const Quarn::ClipPtr clip = Quarn::Clip::clipForId(clip_id, Quarn::Load::Queued);
    if (clip && clip->isValid() && switchToPreviewMode())
        setPreviewClip(clip);
}

void Dozorod::DozorodPrivate::onLogEntryDropped(int clip_id, int log_entry_db_id)
{
    if (clip_id <= 0 || log_entry_db_id <= 0)
        return;
    const Quarn::ClipPtr clip = Quarn::Clip::clipForId(clip_id, Quarn::Load::Queued);
    if (!clip || !clip->isValid() || !switchToPreviewMode())
        return;
    setPreviewClip(clip);
    onLogEntryActivated(Shell::droppedLogEntry(clip, log_entry_db_id));
}

void Dozorod::DozorodPrivate::onDragStarted(QPointF relPos)
{
    if (currentMode != DozorodMode::PreviewMode || !currentClip || !currentClip->isValid())
        return;
    PreviewInterface* preview = playout->previewInterface();
    std::unique_ptr<QMimeData> mime = Shell::playerDragMimeData(currentClip, preview);
    auto* drag = new QDrag(window);
    if (preview) {
        const QImage picture = preview->getImage();
        if (!picture.isNull()) {
            const QPixmap pixmap = QPixmap::fromImage(picture.scaledToWidth(100, Qt::SmoothTransformation));
            drag->setPixmap(pixmap);
            if (!relPos.isNull())
                drag->setHotSpot(QPoint(int(pixmap.width() * relPos.x()), int(pixmap.height() * relPos.y())));
        }
    }
    drag->setMimeData(mime.release());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void Dozorod::DozorodPrivate::onLogEntryActivated(Logging::LogListEntry entry)
{
    if (currentMode != DozorodMode::PreviewMode)
        return;
    qCDebug(Browser::lcMainWindow) << "entry activated:" << entry;
    const Media::Timecode time = dozorodLogEntryTime(entry);
    bool shown = false;
    const int captureId = entry.records().isEmpty() ? -1 : entry.records().constFirst().captureID();
    for (int i = openSequences.size() - 1; i >= 0 && !shown; --i) {
        const Quarn::SequencePtr& sequence = openSequences.at(i);
        if (!sequence || sequence->logID() != captureId)
            continue;
        shown = true;
        if (sequence != currentSequence) {
            qCDebug(Browser::lcMainWindow) << "switching to capture:" << sequence->baseName();
            currentSequence = sequence;
            playout->setPlaybackSequence(sequence);
            playout->timeline()->setSequence(sequence, Quarn::SequenceEntry());
            dozorodSetTimelineLists(playout->timeline(), DozorodTimelineLists::Log);
        }
    }
    if (!shown)
        shown = dozorodShowTimeInRecording(this, time);
    if (!shown)
        return;
    if (Logging::Panel* panel = dozorodLogPanel()) {
        if (entry.isStored())
            panel->selectEntryByDatabaseID(entry.logEntryID());
        else
            panel->selectEntry(entry.id());
    }
    if (PreviewInterface* preview = playout->previewInterface())
        preview->seek(time);
}

void Dozorod::DozorodPrivate::onMarkerEntryActivated(Markers::MarkerListEntry entry)
{
    if (currentMode != DozorodMode::PreviewMode)
        return;
    qCDebug(Browser::lcMainWindow) << "sequence marker activated:" << entry.time << entry.databaseId;
    if (!dozorodShowTimeInRecording(this, entry.time))
        return;
    if (Markers::Panel* panel = dozorodMarkerPanel()) {
        if (entry.databaseId == -1)
            panel->selectEntry(entry.id);
        else
            panel->selectEntryByDatabaseId(entry.databaseId);
    }
    if (PreviewInterface* preview = playout->previewInterface())
        preview->seek(entry.time);
}

void Dozorod::DozorodPrivate::onTrayFileActivated(Quarn::ClipPtr clip)
{
    if (currentMode == DozorodMode::PreviewMode) {
        if (clip != currentClip)
            setPreviewClip(clip);
    } else if (currentMode == DozorodMode::DeviceMode) {
        setDeviceFile(clip);
    }
}

void Dozorod::DozorodPrivate::onTrayAssetClosed(AssetEntry entry)
{
    if (currentSequence && currentSequence->isValid() && currentSequence != entry.sequence)
        return;
    if (currentMode == DozorodMode::PreviewMode) {
        clearMode(true);
        setPreviewClip(Quarn::ClipPtr());
    } else if (currentMode == DozorodMode::DeviceMode) {
        clearMode(false);
        setDeviceFile(Quarn::ClipPtr());
    }
}

void Dozorod::DozorodPrivate::onTraySequenceActivated(Quarn::SequencePtr sequence)
{
    if (currentMode == DozorodMode::DeviceMode) {
        setDeviceSequence(sequence);
        return;
    }
    if (sequence == currentSequence && !currentSequenceEntry.hasValidClip())
        return;
    if (currentMode == DozorodMode::PreviewMode)
        setPlaybackSequence(sequence);
}

void Dozorod::DozorodPrivate::onTraySequenceClosed(Quarn::SequencePtr sequence)
{
    if (sequence != currentSequence)
        return;
    if (currentMode == DozorodMode::PreviewMode) {
        clearMode(true);
        setPreviewClip(currentClip);
    } else if (currentMode == DozorodMode::DeviceMode) {
        setDeviceSequence(Quarn::SequencePtr());
    }
}

void Dozorod::DozorodPrivate::onTraySequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry)
{
    if (currentMode == DozorodMode::PreviewMode)
        setPlaybackSequenceEntry(sequence, entry);
}

void Dozorod::DozorodPrivate::onTrayVaulkJobClosed(Vaulk::VaulkJobPtr job)
{
    if (currentMode == DozorodMode::PreviewMode && job == currentVaulkJob)
        setPreviewClip(currentClip);
}

void Dozorod::DozorodPrivate::onTrayVaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry)
{
    setPlaybackVaulkJobEntry(job, entry);
}
