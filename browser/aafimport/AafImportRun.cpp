// The import half of the AAF import dialog: writes the checked parts of the parse result into the
// system through the dialog's own client, one step per zero-delay timer so the dialog keeps painting.
#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportDialogPrivate.h"
#include "browser/aafimport/AafImportPlan.h"
#include "browser/aafimport/AafImportSettings.h"
#include "database/capture/CaptureRows.h"
#include "database/clip/ClipRows.h"
#include "records/project/ProjectEntryData.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "records/sequence/SequenceMarkerData.h"
#include "services/json/FailureWords.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtGui/QStandardItem>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// The kinds of failure that do not stop an import. finishImport prints these words as they stand,
// so two lost markers show up as "not all saved: markers: 2".
const QString aafFailureLogEntries = QStringLiteral("log entries");
const QString aafFailureMarkers = QStringLiteral("markers");
const QString aafFailureAafBytes = QStringLiteral("AAF bytes");
const QString aafFailureUpdates = QStringLiteral("record updates");
const QString aafFailureSequences = QStringLiteral("sequences without a name");

// Sets a custom value of every field of that name (of the kind, or of every kind for -1).
void setAafCustomValue(Quarn::CustomSystemData& record, const QList<Quarn::CustomMetaDataFieldData>& fields,
                       int extends, const QString& key, const QString& value)
{
    // The loop goes on after a match, because fields of different kinds can share a name and every
    // one that matches gets the value.
    for (const Quarn::CustomMetaDataFieldData& field : fields) {
        if (field.name() != key || (extends >= 0 && field.extends() != extends))
            continue;
        // Each field starts again from the text, so a conversion to one field's type cannot carry
        // over to the next field of the same name.
        QVariant converted(value);
        if (Quarn::convertCustomValue(converted, field.type()))
            record.setCustomValue(field.dbKey(), converted);
        else
            qCWarning(Browser::lcAafImport) << "Couldn't set custom metadata value " << key;
    }
}

} // namespace

// A missing item counts as wanted: callers pass the result of a map lookup, which is null for
// anything the summary has no item for. A partly checked item counts as wanted too.
bool AafImportDialog::AafImportDialogPrivate::isUnchecked(const QStandardItem* item) const
{
    return item && item->checkState() == Qt::Unchecked;
}

void AafImportDialog::AafImportDialogPrivate::showProgress(int value)
{
    progressBar->setValue(value);
}

// Records a failure the import can live with; the steps go on and finishImport reports the totals.
// A kind not seen before starts from 0.
void AafImportDialog::AafImportDialogPrivate::countFailure(const QString& kind)
{
    ++m_failures[kind];
}

// Resets the state of the run and queues its steps without running any: the work starts once
// control is back in the event loop. The checkboxes for log entries, sequences and clips are read
// here, while the finer options are read when their step runs.
void AafImportDialog::AafImportDialogPrivate::onImportToQuarn()
{
    // State of an earlier run must go first. A mob left in m_mobsDone, for example, would have its
    // markers and metadata skipped this time.
    m_importSteps.clear();
    m_failures.clear();
    m_mobsDone.clear();
    m_folderId = -1;
    m_folderMade = false;
    m_progress = 0;
    if (!aafData) {
        finishImportWithError(tr("No data returned from Aaf Parser"));
        return;
    }
    // The steps capture raw pointers to subclips, sequences and mobs taken from this data, so
    // aafData must stay alive and unchanged until the last step has run.
    const AafQuarnData* data = aafData.get();
    m_importSteps.emplace_back([this] { showProgress(0); });
    m_importSteps.emplace_back([this] { importFolder(); });
    m_importSteps.emplace_back([this] { showProgress(20); });
    if (showLogEntriesCheckBox->isChecked()) {
        const QList<AafQuarnComponent*> subClips = data->subClips();
        for (const AafQuarnComponent* subclip : subClips)
            m_importSteps.emplace_back([this, subclip] { importSubClip(subclip); });
    }
    const QMap<QString, AafQuarnSequence*> sequences = data->sequences();
    if (showSequencesCheckBox->isChecked() && !sequences.isEmpty()) {
        // Matches the 20 shown by the step queued above. importSequence adds to this running value
        // later, when its own step runs.
        m_progress = 20;
        // importSequence adds this step four times for a sequence that goes through. With 4
        // sequences the step is 20 / 4 = 5, so the bar moves 4 * 4 * 5 = 80, from 20 to 100. Above
        // 20 sequences the step is 0 and the bar waits at 20 for finishImport.
        const int progressStep = AafImport::sequenceProgressStep(sequences.size());
        for (auto it = sequences.constBegin(); it != sequences.constEnd(); ++it) {
            const QString key = it.key();
            const AafQuarnSequence* sequence = it.value();
            m_importSteps.emplace_back(
                [this, key, sequence, progressStep] { importSequence(key, sequence, progressStep); });
        }
        // Importing sequences also brings markers and metadata to the relinked clips, even when
        // the clips themselves are not imported. If they are, importClip reaches the same mobs
        // later and m_mobsDone keeps the work from being done twice.
        const QList<AafQuarnMob*> mobs = data->clips();
        for (const AafQuarnMob* mob : mobs) {
            m_importSteps.emplace_back([this, mob] {
                Quarn::ClipData clip = relink.relinkedClips.value(mob->mobid);
                if (clip.isValid())
                    importClipMarkersAndMetadata(mob, clip,
                                                 addToClipCheckBox->isChecked() && showMarkersCheckBox->isChecked(),
                                                 showMetadataCheckBox->isChecked());
            });
        }
    }
    if (showClipsCheckBox->isChecked()) {
        const QList<AafQuarnMob*> mobs = data->clips();
        for (const AafQuarnMob* mob : mobs)
            m_importSteps.emplace_back([this, mob] { importClip(mob); });
    }
    // Has to be queued last, since it reports the failures counted by all the steps before it.
    m_importSteps.emplace_back([this] { finishImport(); });
    QTimer::singleShot(0, this, &AafImportDialogPrivate::runImportStep);
}

// Runs one step and hands control back to the event loop before the next, so a single slow step
// still blocks the dialog but the whole import does not.
void AafImportDialog::AafImportDialogPrivate::runImportStep()
{
    if (m_importSteps.empty())
        return;
    // The step is moved into a local and taken off the queue before it runs. It can then change or
    // clear the queue without destroying the function that is being executed.
    const std::function<void()> next = std::move(m_importSteps.front());
    m_importSteps.pop_front();
    next();
    // Checked again after the call, because the step that just ran may have been the last one or
    // may have changed the queue.
    if (!m_importSteps.empty())
        QTimer::singleShot(0, this, &AafImportDialogPrivate::runImportStep);
}

// Ends a run that got through its queue. Counted failures do not turn it into an error: the text
// still says finished, followed by a list such as "log entries: 1, markers: 2" with the number for
// each kind.
void AafImportDialog::AafImportDialogPrivate::finishImport()
{
    QString text = QStringLiteral("Finished import of %1").arg(filePath);
    if (!m_failures.isEmpty()) {
        QStringList parts;
        for (auto it = m_failures.constBegin(); it != m_failures.constEnd(); ++it)
            parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
        text += QStringLiteral(", not all saved: %1").arg(parts.join(QStringLiteral(", ")));
        qCWarning(Browser::lcAafImport) << "AafImportDialog: import of" << filePath << "ended with failures:" << parts;
    }
    progress_label->setText(text);
    progressBar->setValue(100);
    ok_button->setEnabled(true);
    ok_button->setText(tr("Done"));
}

// Runs before the sequence and clip steps because they read m_folderId and m_folderMade. When no
// folder is wanted or creating it fails, these keep -1 and false, and the import goes on without a
// folder.
void AafImportDialog::AafImportDialogPrivate::importFolder()
{
    showProgress(10);
    if (!newfolder_checkBox->isChecked())
        return;
    Quarn::FolderData folder;
    QString name = folder_lineEdit->text();
    if (name.isEmpty())
        name = QDateTime::currentDateTime().toString(Qt::TextDate);
    folder.setName(name);
    folder.setProjectID(project.projectID());
    m_folderMade = client.createProjectFolder(folder);
    // The id is read from the same object after the call, so it is meaningful only when the
    // creation succeeded.
    if (m_folderMade)
        m_folderId = folder.projectFolderID();
    else
        qCWarning(Browser::lcAafImport) << "Failed to add Project Folder: " << name;
}

// Makes one log entry on the capture of the clip that the subclip's mob was relinked to. A failure
// here is counted and the import continues.
void AafImportDialog::AafImportDialogPrivate::importSubClip(const AafQuarnComponent* subclip)
{
    const QStandardItem* period = summary.subClipPeriodItems.value(subclip);
    // Stricter than isUnchecked: the period item must exist and be fully checked, so a subclip
    // without one is left out.
    if (!subclip->clip || !summary.subClipItems.contains(subclip) || !period || period->checkState() != Qt::Checked)
        return;
    if (!AafImport::isUsableComponent(subclip))
        return;
    // Times are counted in frames at the AAF's edit rate. With a mob base of 86400, a start of 100
    // and a length of 50, the entry runs from 86500 to 86550.
    const Media::Timecode zero(aafData->editRate());
    const Quarn::ClipData clip = relink.relinkedClips.value(subclip->clip->mobid);
    const qint64 baseFrames = AafImport::mobBase(*aafData, relink, subclip->clip).toFrameCount();
    const Media::Timecode in = zero.addFrames(subclip->starttime + baseFrames);
    const Media::Timecode out = in.addFrames(subclip->length);
    Quarn::LogEntryData entry;
    entry.setName(subclip->name);
    entry.setInTime(in);
    entry.setOutTime(out);
    entry.setComment(subclip->comments.value(QStringLiteral("Comments")).toString());
    entry.setRating(3);
    entry.setCaptureID(clip.capture().captureID());
    // Comes after setComment, so a ticked metadata key that maps to the comment field replaces the
    // text taken from "Comments".
    if (showMetadataCheckBox->isChecked())
        importSubClipMetadata(subclip, entry);
    // Replacing removes only entries whose in and out times both equal the new ones; an entry that
    // merely overlaps stays. It happens before the new entry is created, which would otherwise
    // match and be deleted as well.
    if (logreplace_radioButton->isChecked()) {
        const QList<Quarn::LogEntryData> existing = client.getLogEntriesForCapture(entry.captureID(), 0);
        for (const Quarn::LogEntryData& old : existing) {
            if (old.inTime() == in && old.outTime() == out && !client.deleteLogEntry(old.logEntryID()))
                countFailure(aafFailureLogEntries);
        }
    }
    if (!client.createLogEntry(entry)) {
        qCWarning(Browser::lcAafImport) << "Failed to add log entry for subclip" << subclip->name;
        countFailure(aafFailureLogEntries);
    }
}

// Creates the sequence record, prepares its markers, stores the AAF bytes where that applies and
// then makes the entries. The record comes first because the markers, the bytes and the entries
// all need its id.
void AafImportDialog::AafImportDialogPrivate::importSequence(const QString& key, const AafQuarnSequence* sequence,
                                                             int progressStep)
{
    if (isUnchecked(summary.sequenceItems.value(sequence)))
        return;
    const QString name = createUniqueSequenceName(project.projectID(), project.name(), sequence->name);
    if (name.isEmpty()) {
        // Without a sequence there is nothing for its entries and markers to belong to.
        qCWarning(Browser::lcAafImport) << "AafImportDialog: sequence without a name left out:" << key;
        // A sequence without a name is counted and skipped, while a refused creation further down
        // ends the import with an error.
        countFailure(aafFailureSequences);
        m_progress += progressStep;
        showProgress(m_progress);
        return;
    }
    Quarn::SequenceData record;
    record.setName(name);
    record.setProjectID(project.projectID());
    record.assetData().setComment(QStringLiteral("aaf import"));
    const Core::Result<Quarn::SequenceData> created = client.createSequence(record, m_folderId);
    if (!created) {
        qCWarning(Browser::lcAafImport) << "Failed to add Sequence: " << name << "-" << created.reason();
        finishImportWithError(Services::withReason(tr("Failed to add sequence '%1'").arg(name), created.reason()));
        return;
    }
    // From here on the record is the one returned by the service; its sequence id is used for
    // everything that follows.
    record = created.value();
    m_progress += progressStep;
    showProgress(m_progress);

    bool addMarkers = addToSeqCheckBox->isChecked();
    // Marker templates by frame position. They are not saved here, since each still needs the id
    // of the entry it falls on, which importEntries fills in.
    QMap<qint64, QList<Quarn::SequenceMarkerData>> markers;
    if (addMarkers) {
        const QList<AafQuarnMarker*> list = aafData->markers(key);
        // The item of the first marker stands for the whole list: unticking it drops all markers
        // of this sequence.
        if (!list.isEmpty() && isUnchecked(summary.markerItems.value(list.first()))) {
            addMarkers = false;
        } else {
            const Media::Timecode zero(aafData->editRate());
            for (const AafQuarnMarker* marker : list) {
                if (!AafImport::isUsableMarker(marker))
                    continue;
                Quarn::SequenceMarkerData made;
                made.setName(marker->name);
                made.setComment(marker->comment);
                made.setUser(marker->user);
                // Sequence markers count from zero on the AAF timeline, unlike clip markers, which
                // are added to the base of their mob.
                made.setInTime(zero.addFrames(marker->position));
                if (marker->color.isValid())
                    made.setColor(marker->color);
                made.setSequenceID(record.sequenceID());
                // Every marker of one position is kept, in list order.
                markers[marker->position].append(made);
            }
        }
    }

    // The file is stored only when the parse result holds exactly one sequence, so its bytes
    // belong to that sequence alone. The count covers all parsed sequences, ticked or not. Failing
    // to read or send the bytes is counted and leaves the new sequence in place.
    if (aafData->sequences().size() == 1 && !filePath.isEmpty() && !relinkToMasterCheckBox->isChecked()) {
        QByteArray bytes;
        QString why;
        if (!AafImport::readAafFile(filePath, AafImport::maxFileBytes(), &bytes, &why)) {
            qCWarning(Browser::lcAafImport)
                << "AafImportDialog: the AAF bytes of" << filePath << "were not stored:" << why;
            countFailure(aafFailureAafBytes);
        } else if (!client.setSequenceAAF(record.sequenceID(), bytes)) {
            qCWarning(Browser::lcAafImport)
                << "Failed to send aaf data to database. Sequence id:" << record.sequenceID();
            countFailure(aafFailureAafBytes);
        }
    }
    m_progress += progressStep;
    showProgress(m_progress);
    m_progress += progressStep;
    showProgress(m_progress);

    if (const QList<AafQuarnComponent*>* track = AafImport::entryTrack(sequence))
        importEntries(*track, record.sequenceID(), markers, addMarkers);
    m_progress += progressStep;
    showProgress(m_progress);
}

// Turns the components of one track into sequence entries, in track order, and attaches the
// markers that fall on each. The order matters because MarkerTimeline only moves forward.
void AafImportDialog::AafImportDialogPrivate::importEntries(
    const QList<AafQuarnComponent*>& track, int sequenceId,
    const QMap<qint64, QList<Quarn::SequenceMarkerData>>& markers, bool addMarkers)
{
    // Two parallel lists: the marker number in a Placement indexes both. Markers A and B at 10 and
    // C at 40 give positions 10, 10, 40, so number 1 is B. The pointers in placed refer into the
    // markers map, which must not change while they are used.
    QList<qint64> positions;
    QList<const Quarn::SequenceMarkerData*> placed;
    for (auto it = markers.constBegin(); it != markers.constEnd(); ++it) {
        for (const Quarn::SequenceMarkerData& marker : it.value()) {
            positions.append(it.key());
            placed.append(&marker);
        }
    }
    AafImport::MarkerTimeline timeline(positions);
    int index = 0;
    for (const AafQuarnComponent* component : track) {
        const Quarn::ClipData clip
            = component->clip ? relink.relinkedClips.value(component->clip->mobid) : Quarn::ClipData();
        // A component that gives no entry still uses up an index, so later entries keep their
        // place in the track. The timeline is not told about it, so the component takes no room
        // there.
        if (!clip.isValid() || !AafImport::isUsableComponent(component)) {
            ++index;
            continue;
        }
        // Both ends are inclusive: a base of 1000, a start of 20 and a length of 5 give 1020 to
        // 1024.
        const Media::TimecodePeriod period
            = AafImport::componentPeriod(AafImport::mobBase(*aafData, relink, component->clip), component);
        qCDebug(Browser::lcAafImport) << "subclip period:" << period.toString();

        QList<Quarn::ClipData> candidates;
        // A capture with an R3D locator can consist of several clips. The component then becomes
        // one entry for each clip it overlaps, instead of a single entry on the relinked clip.
        if (AafImport::hasR3DLocator(component->clip)) {
            QList<Quarn::ClipData> clips;
            const QList<int> chain = SQL::Capture::clipIDsForCapture(clip.capture().captureID());
            for (int chainId : chain) {
                const Quarn::ClipData chainClip = chainId > 0 ? client.getClip(chainId) : Quarn::ClipData();
                if (chainClip.isValid())
                    clips.append(chainClip);
            }
            if (clips.size() >= 2) {
                // Taken by value, because the in and out times and the name are changed for this
                // import only. With clips at 1000-1099 and 1100-1199, a period of 1090-1109 gives
                // two candidates, 1090-1099 and 1100-1109.
                for (Quarn::ClipData chainClip : clips) {
                    const Media::TimecodePeriod own(chainClip.timecodeStart(), chainClip.timecodeEnd());
                    qCDebug(Browser::lcAafImport) << "checking clip:" << own.toString();
                    if (!own.intersects(period))
                        continue;
                    const Media::TimecodePeriod overlap = own.intersected(period);
                    qCDebug(Browser::lcAafImport) << "intersection: " << overlap.toString();
                    chainClip.metadata().setTimecodeIn(overlap.start());
                    chainClip.metadata().setTimecodeOut(overlap.end());
                    if (!component->name.isEmpty())
                        chainClip.metadata().setClipName(component->name);
                    candidates.append(chainClip);
                }
            }
        }
        // The usual case, one entry over the full period. It also catches R3D captures with fewer
        // than two valid clips and those where no clip overlaps the period, so a usable component
        // always yields a candidate.
        if (candidates.isEmpty()) {
            Quarn::ClipData only = clip;
            only.metadata().setTimecodeIn(period.start());
            only.metadata().setTimecodeOut(period.end());
            if (!component->name.isEmpty())
                only.metadata().setClipName(component->name);
            candidates.append(only);
        }

        for (const Quarn::ClipData& candidate : candidates) {
            // The candidate's metadata carries the part of the clip to use, set by either branch
            // above; its own start and end timecodes still describe the whole clip.
            const Media::TimecodePeriod span(candidate.metadata().timecodeIn(), candidate.metadata().timecodeOut());
            Quarn::SequenceEntryData entry;
            entry.setClipID(candidate.clipID());
            entry.setStart(span.start());
            entry.setEnd(span.end());
            entry.setName(candidate.metadata().clipName());
            entry.setThumbnailPath(QString());
            entry.setComment(QStringLiteral("aaf import"));
            // All candidates of one component share its index.
            entry.setSequence(sequenceId, index);
            if (!client.createSequenceEntry(entry)) {
                qCWarning(Browser::lcAafImport)
                    << "Failed to add Sequence Entry for clip: " << candidate.metadata().clipName();
                // A missing entry would leave a hole in the sequence, so this ends the import,
                // while a marker that fails below is only counted.
                finishImportWithError(Services::withLastFailure(
                    tr("Failed to add sequence entry for clip '%1'").arg(candidate.metadata().clipName())));
                return;
            }
            // Called once for each entry, in order, because it moves the window on. The count
            // includes both ends: 1090-1099 is 10 frames. With markers turned off the result is
            // simply not used.
            const QList<AafImport::MarkerTimeline::Placement> onEntry = timeline.takeEntry(span.frameCountInclusive());
            if (!addMarkers)
                continue;
            for (const AafImport::MarkerTimeline::Placement& placement : onEntry) {
                // Works on a copy, so the template keeps no entry id or time from this entry.
                Quarn::SequenceMarkerData marker = *placed.at(placement.marker);
                marker.setSequenceEntryID(entry.entryID());
                // Moves the marker from the timeline into the clip's own time: an entry starting
                // at frame 1090 with an offset of 4 puts it at 1094.
                marker.setTimeInSequenceEntry(Media::Timecode::fromFrameCount(
                    entry.start().toFrameCount() + placement.offsetFrames, aafData->editRate()));
                if (!client.createSequenceMarker(marker)) {
                    qCWarning(Browser::lcAafImport) << "Failed to add SequenceMarker at " << marker.inTime().toString();
                    countFailure(aafFailureMarkers);
                }
            }
        }
        // Advances by the component's own length, not by the sum of its entries. Chain clips that
        // cover only part of the period therefore do not shift the markers of later components.
        timeline.endComponent(component->length);
        ++index;
    }
}

// Adds the relinked clip of a mob to the project, then its markers and metadata. Mobs that were
// not relinked are skipped without a message.
void AafImportDialog::AafImportDialogPrivate::importClip(const AafQuarnMob* mob)
{
    if (isUnchecked(summary.clipItems.value(mob)))
        return;
    Quarn::ClipData clip = relink.relinkedClips.value(mob->mobid);
    if (!clip.isValid())
        return;
    Quarn::ProjectEntryData projectEntry;
    projectEntry.setProjectID(project.projectID());
    if (m_folderMade)
        projectEntry.setParentFolderID(m_folderId);
    Quarn::ProjectClipEntryData clipEntry;
    clipEntry.setClipID(clip.clipID());
    clipEntry.setStart(clip.timecodeStart());
    clipEntry.setEnd(clip.timecodeEnd());
    clipEntry.setName(clip.metadata().clipName());
    clipEntry.setThumbnailPath(QString());
    clipEntry.setComment(QString());
    if (!client.createProjectClipEntry(clipEntry)) {
        qCWarning(Browser::lcAafImport) << "Failed to add Project Clip Entry";
        finishImportWithError(
            Services::withLastFailure(tr("Failed to add project entry for clip '%1'").arg(clipEntry.name())));
        return;
    }
    // The project entry refers to the clip entry by id, so the clip entry has to be created first.
    projectEntry.setProjectClipID(clipEntry.entryID());
    if (!client.createProjectEntry(projectEntry)) {
        qCWarning(Browser::lcAafImport) << "Failed to add Project Entry";
        finishImportWithError(
            Services::withLastFailure(tr("Failed to add project entry for clip '%1'").arg(clipEntry.name())));
        return;
    }
    importClipMarkersAndMetadata(mob, clip, addToClipCheckBox->isChecked() && showMarkersCheckBox->isChecked(),
                                 showMetadataCheckBox->isChecked());
}

// Writes the mob's markers as log entries on the clip's capture, then its metadata into the asset,
// clip metadata and capture records. The clip is changed through the reference, and failed saves
// are counted without stopping.
void AafImportDialog::AafImportDialogPrivate::importClipMarkersAndMetadata(const AafQuarnMob* mob,
                                                                           Quarn::ClipData& clip, bool addMarkers,
                                                                           bool importMetadata)
{
    // Sequences and clips both reach a mob's clip: its markers and metadata go there once.
    if (m_mobsDone.contains(mob->mobid))
        return;
    // Noted before the work is done, so a mob with failures is not tried again when it is reached
    // a second time.
    m_mobsDone.insert(mob->mobid);
    Quarn::AssetData asset = clip.assetData();
    const Media::Timecode base = AafImport::mobBase(*aafData, relink, mob);
    const int captureId = clip.capture().captureID();

    if (addMarkers) {
        const bool replacing = replace_radioButton->isChecked();
        // Old entries grouped by the text of their in time, fetched once for all markers. Only the
        // in time decides what is replaced; out times play no part, unlike for subclips.
        QMap<QString, QList<Quarn::LogEntryData>> byTime;
        if (replacing) {
            const QList<Quarn::LogEntryData> existing = client.getLogEntriesForCapture(captureId, 0);
            for (const Quarn::LogEntryData& old : existing)
                byTime[old.inTime().toString()].append(old);
        }
        const QList<AafQuarnMarker*> markers = aafData->markers(mob->sourcemobid);
        // As with sequences, the item of the first marker decides for the whole list, and a list
        // without an item is imported.
        if (markers.isEmpty() || !isUnchecked(summary.markerItems.value(markers.first()))) {
            for (const AafQuarnMarker* marker : markers) {
                if (!AafImport::isUsableMarker(marker))
                    continue;
                // Marker positions are relative to the mob: a base of 86400 and a position of 25
                // put the log entry at frame 86425.
                const Media::Timecode t = base.addFrames(marker->position);
                if (replacing) {
                    for (const Quarn::LogEntryData& old : byTime.value(t.toString())) {
                        if (!client.deleteLogEntry(old)) {
                            qCWarning(Browser::lcAafImport) << "Failed to delete capture marker at " << t.toString();
                            countFailure(aafFailureMarkers);
                        }
                    }
                    // Each old entry goes once, however many new markers share its time.
                    byTime.remove(t.toString());
                }
                Quarn::LogEntryData entry(t, QString(), marker->color);
                entry.setName(marker->name);
                entry.setCaptureID(captureId);
                if (!client.createLogEntry(entry)) {
                    qCWarning(Browser::lcAafImport) << "Failed to add marker at " << t.toString();
                    countFailure(aafFailureMarkers);
                }
            }
        }
    }

    if (!importMetadata)
        return;
    // References into the clip, so the setters below change the caller's clip. Asset changes are
    // gathered in the separate asset variable, and each of the three records is saved by its own
    // call.
    Quarn::ClipMetaData& metadata = clip.metadata();
    Quarn::CaptureData& capture = clip.capture();
    const QMap<QString, QStandardItem*> checked = summary.clipMetadataItems.value(mob);
    for (auto it = mob->metadata.constBegin(); it != mob->metadata.constEnd(); ++it) {
        if (isUnchecked(checked.value(it.key())) || !AafImport::isUsableMetadataValue(it.key(), it.value()))
            continue;
        // The key is lowered only for the lookup; custom fields are matched with its original
        // spelling. Keys that lead to no case here are logged and dropped.
        switch (SQL::Clip::fieldForKey(it.key().toLower())) {
        case 28:
            capture.setProject(it.value());
            break;
        case 31:
            capture.setTape(it.value());
            break;
        case 33:
            metadata.setClipName(it.value());
            break;
        case 34:
            metadata.setScene(it.value());
            break;
        case 35:
            metadata.setTake(it.value());
            break;
        case 39:
            asset.setComment(it.value());
            break;
        case 53:
            // -1 accepts custom fields of every kind; subclip metadata is limited to kind 1.
            setAafCustomValue(asset, customFields, -1, it.key(), it.value());
            break;
        default:
            qCWarning(Browser::lcAafImport) << "Unhandled Metadata field " << it.key();
            break;
        }
    }
    // Sent only when the record has an id and at least one field was set, so a mob without
    // matching metadata causes no update.
    if (asset.assetID() > 0 && asset.hasSetFields() && !client.updateAssetData(asset))
        countFailure(aafFailureUpdates);
    // For other asset types, values set on the clip metadata and capture above stay in memory and
    // only the asset update is sent.
    if (clip.assetData().assetType() == 3) {
        if (metadata.metadataID() > 0 && metadata.hasSetFields() && !client.updateClipMetaData(metadata))
            countFailure(aafFailureUpdates);
        if (capture.captureID() > 0 && capture.hasSetFields() && !client.updateCaptureData(capture))
            countFailure(aafFailureUpdates);
    }
}

// Only fills in the entry and saves nothing itself; importSubClip creates the entry afterwards, so
// it must be called before that.
void AafImportDialog::AafImportDialogPrivate::importSubClipMetadata(const AafQuarnComponent* subclip,
                                                                    Quarn::LogEntryData& entry)
{
    const QMap<QString, QStandardItem*> checked = summary.subClipMetadataItems.value(subclip);
    // The comment values are turned into text up front, so the loop below can check lengths and
    // set fields on plain strings.
    QMap<QString, QString> comments;
    for (auto it = subclip->comments.constBegin(); it != subclip->comments.constEnd(); ++it)
        comments.insert(it.key(), it.value().toString());
    for (auto it = comments.constBegin(); it != comments.constEnd(); ++it) {
        // "Proxy File" is never imported, whatever its item says. Other keys are skipped when
        // unticked or when their value is too long to send.
        if (it.key() == QLatin1String("Proxy File") || isUnchecked(checked.value(it.key()))
            || !AafImport::isUsableMetadataValue(it.key(), it.value()))
            continue;
        switch (SQL::Clip::fieldForKey(it.key().toLower())) {
        case 39:
            entry.setComment(it.value());
            break;
        case 53:
            setAafCustomValue(entry, customFields, 1, it.key(), it.value());
            break;
        default:
            qCWarning(Browser::lcAafImport) << "Unhandled Metadata field " << it.key();
            break;
        }
    }
}
