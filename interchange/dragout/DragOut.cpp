/*
 * Makes the file that a drag hands to an editing application, from a clip, a sub-clip, a multicam
 * group, a sequence or a folder. Each entry point first checks that external drags are allowed,
 * then picks a route by preferred kind and media wrapper: the media file itself, an AAF file made
 * by the metadata service, or an XML document written here from the records of ClipRecords. An
 * empty QFileInfo means that there is nothing to drag. Calls to the service block, and its
 * refusals are reported to the user.
 */
#include "interchange/dragout/DragOut.h"

#include "assets/clip/Clip.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "database/aaf/AafRows.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/dragout/ClipRecords.h"
#include "interchange/dragout/DragHelpers.h"
#include "interchange/dragout/SequenceChecks.h"
#include "interchange/dragout/SequenceGroups.h"
#include "interchange/files/InterchangeFiles.h"
#include "interchange/files/RefusedDocuments.h"
#include "media/values/Wrapper.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QHash>

using namespace DragOut;

namespace {

const char* const dragDisabled = "...NLE drag disabled";

bool dragAllowed()
{
    if (allowExternalDrags())
        return true;
    qCDebug(Interchange::lcInterchange) << dragDisabled;
    return false;
}

// Names the unnamed AAF sub-clips of each clip name; kept until the process ends.
int nextSubClipNumber(const QString& clipName)
{
    static QHash<QString, int> counters;
    // operator[] inserts 0 for a new name and the old value is returned, so the unnamed sub-clips
    // of Interview become Interview_0, Interview_1 and so on.
    return counters[clipName]++;
}

// Turns a writer's empty path into the empty QFileInfo that callers read as no file, and logs the
// path only on success.
QFileInfo fileOrNothing(const QString& path, const char* made)
{
    if (path.isEmpty())
        return QFileInfo();
    qCDebug(Interchange::lcInterchange) << made << path;
    return QFileInfo(path);
}

// Tells the user that the metadata service made no AAF file for what was dragged ("the clip "A"");
// the service's own words stay in the log.
void reportNoAaf(const QString& what)
{
    Interchange::RefusedDocuments::report(
        QCoreApplication::translate("DragOut", "%1 cannot be handed over: the metadata service made no AAF file for it")
            .arg(what),
        QCoreApplication::translate("DragOut",
                                    "Drag it again in a moment; if it keeps failing, ask your administrator to look "
                                    "at the metadata service."));
}

// Translates at run time a text that its caller marked with QT_TRANSLATE_NOOP. The context must be
// DragOut in both places or the translation is not found, and the text needs a %1 for the name.
QString named(const char* what, const QString& name)
{
    return QCoreApplication::translate("DragOut", what).arg(name);
}

// The AAF file of a reply under the name; an empty reply logs the warning with the client's last error
// and tells the user about what (see reportNoAaf).
QFileInfo aafOfReply(const InterchangeFileData& reply, const QString& name, const QString& what, const char* failed,
                     const char* made)
{
    if (reply.data.isEmpty()) {
        qCWarning(Interchange::lcInterchange) << failed << Util::JSONClient::lastErrorMessage();
        reportNoAaf(what);
        return QFileInfo();
    }
    // A reply with data whose temporary file cannot be written also ends as an empty result, but
    // without reportNoAaf, since the service did its part.
    return fileOrNothing(createAaf(name, reply.data), made);
}

// Runs after the custom metadata is in the list, so a custom field named Comments, Take or Scene
// keeps its value and the clip's own is dropped. The proxy file name is appended without that
// test.
void appendClipPairs(const Quarn::ClipPtr& clip, const QString& comment, MetadataPairs& fields)
{
    appendUniquePair(fields, QStringLiteral("Comments"), comment);
    appendUniquePair(fields, QStringLiteral("Take"), clip->metaData().take());
    appendUniquePair(fields, QStringLiteral("Scene"), clip->metaData().scene());
    const QString proxy = clip->proxyFilename();
    if (!proxy.isEmpty())
        fields.append(qMakePair(QStringLiteral("Proxy File"), proxy));
}

QString clipDisplayName(const Quarn::ClipPtr& clip)
{
    const QString name = clip->name();
    return name.isEmpty() ? mediaBaseName(clip) : name;
}

// Kinds 8 and 0 share the premiereStyle records and, for sequences, the project document that
// holds the master clips beside the sequence.
bool premiereOrAny()
{
    return preferredNle() == 8 || preferredNle() == 0;
}

// The writer behind both sub-clip entry points; -1 for no log entry.
QFileInfo writeSubClipFile(Quarn::ClipPtr clip, int logEntryId, const Media::Timecode& in, const Media::Timecode& out,
                           const QString& name, const QString& comment)
{
    // Checked before anything else, since the period that picks the covering clip and the markers
    // is built from both times.
    if (in.isNull() || out.isNull()) {
        qCDebug(Interchange::lcInterchange) << "invalid in or out times - can't create subclip";
        return QFileInfo();
    }
    const Media::TimecodePeriod period(in, out);
    clip = swapToCoveringClip(clip, period);
    const int preferred = preferredNle();
    bool forceAaf = false;
    // Kind 4 gets OP-Atom clips as AAF and any other clip as its media file. That return comes
    // before the marker and metadata queries, so no service call is spent on it, and the range,
    // name and comment do not travel with the file.
    if (preferred == 4) {
        if (!clip->isOpAtom())
            return QFileInfo(MountUtils::mountedFilePath(clip));
        forceAaf = true;
    }
    // Both marker forms are collected because the route is chosen further down: the AAF request
    // takes the server's frames, the XML record the timecodes.
    QList<InterchangeMarker> serverMarkers;
    QList<FCPMarkerData> markers;
    captureLogEntryMarkers(clip->captureData().captureID(), period, Media::Timecode(videoFrameRate(clip)),
                           serverMarkers, markers);
    QList<Quarn::CustomMetaDataFieldData> fields = templateFields(0);
    MetadataPairs pairs;
    clipCustomMetadata(clip, fields, pairs);
    if (logEntryId > 0) {
        const QList<Quarn::CustomMetaDataFieldData> logFields = templateFields(1);
        logEntryCustomMetadata(logEntryId, logFields, pairs);
        // The widened list serves the XML route, where createSubClip maps the fields; the pairs
        // above serve the AAF request.
        fields += logFields;
    }
    // A P2 clip dragged to kind 8 takes the XML route even when it is OP-Atom. For other kinds an
    // OP-Atom clip goes to the service.
    const bool contentsFolder = preferred == 8 && clip->isP2Clip();
    if ((forceAaf || clip->isOpAtom()) && !contentsFolder) {
        // This name is for the sub-clip inside the AAF. The temporary file is named after the
        // media, and messages to the user use the given name or the clip's display name, without
        // the counter.
        const QString requestName
            = name.isEmpty() ? QStringLiteral("%1_%2").arg(clip->name()).arg(nextSubClipNumber(clip->name())) : name;
        InterchangeClip request;
        request.file = angleFile(clip, preferred);
        // The master start may lie before the clip's own start when the clip is a later chunk of
        // its capture; in and out stay as the absolute timecodes of the drag.
        request.start = masterClipStart(clip);
        request.in = in;
        request.out = out;
        appendClipPairs(clip, comment, pairs);
        const InterchangeFileData reply = QuarnAPI::client()->createSubClip(request, requestName, serverMarkers, pairs);
        return aafOfReply(
            reply, mediaBaseName(clip),
            named(QT_TRANSLATE_NOOP("DragOut", "the clip \"%1\""), name.isEmpty() ? clipDisplayName(clip) : name),
            "createSubClipFile: no sub clip data returned from server", "createSubClipFile: created an aaf file:");
    }
    FCPClipData data = createSubClip(clip, fields);
    if (!name.isEmpty())
        data.name = name;
    // These assignments must follow createSubClip, which leaves the range unset and may have put a
    // mapped custom value into the log note. The given comment replaces that value even when it is
    // empty.
    data.inPoint = in;
    data.outPoint = out;
    data.logNote = comment;
    data.markers = markers;
    // createSubClip sets the flag for kind 8 only; here kind 0 gets it too.
    data.premiereStyle = premiereOrAny();
    return fileOrNothing(writeClipInterchangeFile(data), "createSubClipFile: created an FCP interchange format file:");
}

} // namespace

// Hands over a whole clip. OP-Atom clips go to the service as AAF, except for kind 8, and fall
// back to an AAF stored in the database; the rest become an XML record flagged as a master clip.
// Kind 4 gets the media file itself for clips that are not OP-Atom.
QFileInfo createMasterClipFile(const Quarn::ClipPtr& original)
{
    if (!original)
        return QFileInfo();
    qCDebug(Interchange::lcInterchange) << "createMasterClipFile:" << original->name();
    if (!dragAllowed())
        return QFileInfo();
    const Quarn::ClipPtr clip = swapToCoveringClip(original, original->timecodePeriod());
    const int preferred = preferredNle();
    bool forceAaf = false;
    if (preferred == 4) {
        if (!clip->isOpAtom())
            return QFileInfo(MountUtils::mountedFilePath(clip));
        forceAaf = true;
    }
    // A clip without video files is dragged as its media file. The code below relies on this: it
    // reads the video essence for the stored AAF.
    if (clip->videoFileLocations().isEmpty())
        return QFileInfo(MountUtils::mountedFilePath(clip));
    QList<InterchangeMarker> serverMarkers;
    QList<FCPMarkerData> markers;
    captureLogEntryMarkers(clip->captureData().captureID(), clip->timecodePeriod(),
                           Media::Timecode(videoFrameRate(clip)), serverMarkers, markers);
    const QList<Quarn::CustomMetaDataFieldData> fields = templateFields(0);
    if (forceAaf || (clip->isOpAtom() && preferred != 8)) {
        MetadataPairs pairs;
        clipCustomMetadata(clip, fields, pairs);
        appendClipPairs(clip, clip->assetData().comment(), pairs);
        InterchangeClip request;
        // Only the file is set. The request is for the whole clip, so start, in and out keep their
        // defaults.
        request.file = angleFile(clip, preferred);
        const InterchangeFileData reply = QuarnAPI::client()->createMasterClip(request, serverMarkers, pairs);
        // Two failures lead on to the stored AAF: a reply without data, and data whose temporary
        // file could not be written. Only the first is logged as a service failure.
        if (!reply.data.isEmpty()) {
            const QString path = createAaf(mediaBaseName(clip), reply.data);
            if (!path.isEmpty())
                return fileOrNothing(path, "createMarkersClip: created an aaf file:");
        } else {
            qCWarning(Interchange::lcInterchange)
                << "createMasterClip: no master clip data returned from server" << Util::JSONClient::lastErrorMessage();
        }
        const int fileId = clip->videoEssenceData().fileIDOrFileRecord();
        const QString stored = Aaf::hasAafData(fileId) ? Aaf::createAafFile(mediaBaseName(clip), fileId) : QString();
        if (stored.isEmpty()) {
            // A request that failed and no stored file to fall back to; a temporary file that could not
            // be made has told of itself.
            if (reply.data.isEmpty())
                reportNoAaf(named(QT_TRANSLATE_NOOP("DragOut", "the clip \"%1\""), clipDisplayName(clip)));
            return QFileInfo();
        }
        qCDebug(Interchange::lcInterchange) << "createMasterClipFile: created an AAF file:" << stored;
        return QFileInfo(stored);
    }
    FCPClipData data = createSubClip(clip, fields);
    // Replaces the display name that createSubClip took from the asset with the clip's name or,
    // when that is empty, the base name of its media file.
    data.name = clipDisplayName(clip);
    data.isMasterClip = true;
    data.markers = markers;
    data.premiereStyle = premiereOrAny();
    return fileOrNothing(writeClipInterchangeFile(data),
                         "createMasterClipFile: created an FCP interchange format file:");
}

QFileInfo createSubClipFile(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                            const QString& name, const QString& comment)
{
    if (!clip)
        return QFileInfo();
    qCDebug(Interchange::lcInterchange) << "createSubClipFile:" << clip->name() << in.toString() << out.toString();
    if (!dragAllowed())
        return QFileInfo();
    // The -1 stands for no log entry, so writeSubClipFile leaves out the log entry fields.
    return writeSubClipFile(clip, -1, in, out, name, comment);
}

// The same route as createSubClipFile with the log entry's custom values added, which is why an id
// of 0 or less is refused here instead of passing as a plain sub-clip.
QFileInfo createLogClipFile(const Quarn::ClipPtr& clip, int logEntryId, const Media::Timecode& in,
                            const Media::Timecode& out, const QString& name, const QString& comment)
{
    if (!clip)
        return QFileInfo();
    qCDebug(Interchange::lcInterchange) << "createLogClipFile:" << clip->name() << name << logEntryId << in.toString()
                                        << out.toString() << comment;
    if (logEntryId <= 0) {
        qCWarning(Interchange::lcInterchange) << "invalid log entry id";
        return QFileInfo();
    }
    if (!dragAllowed())
        return QFileInfo();
    return writeSubClipFile(clip, logEntryId, in, out, name, comment);
}

// Joins clips that start at the same timecode into one multicam clip. Null clips are dropped
// first, so at least two real ones are needed. Lengths may differ; one different start refuses the
// whole group and tells the user which clip it was.
QFileInfo createMulticamFile(const Quarn::ClipPtrList& given)
{
    qCDebug(Interchange::lcInterchange) << "createMulticamFile:" << given.size();
    Quarn::ClipPtrList clips = given;
    clips.removeAll(Quarn::ClipPtr());
    if (clips.size() < 2 || !dragAllowed())
        return QFileInfo();
    const Media::TimecodePeriod period = clips.first()->timecodePeriod();
    qCDebug(Interchange::lcInterchange) << "  period:" << period.toString();
    QSet<int> wrappers;
    for (const Quarn::ClipPtr& clip : qAsConst(clips)) {
        if (clip->startTimecode() != period.start()) {
            qCWarning(Interchange::lcInterchange)
                << "clip" << clip->name() << "does not match time period:" << clip->timecodePeriod().toString();
            Interchange::RefusedDocuments::report(
                QCoreApplication::translate("DragOut",
                                            "the clips cannot be handed over as one multicam clip: \"%1\" starts at "
                                            "%2, the first of them, \"%3\", at %4")
                    .arg(clipDisplayName(clip), clip->startTimecode().toString(), clipDisplayName(clips.first()),
                         period.start().toString()),
                QCoreApplication::translate("DragOut",
                                            "They are handed over one by one instead. For a multicam clip, drag clips "
                                            "that start at the same timecode."));
            return QFileInfo();
        }
        const int wrapper = clip->wrapper();
        // OP1a clips carry the plain MXF wrapper, so they are entered as a kind of their own. A
        // group of OP1a clips then gives the set {MXFOp1a}, fails the test for AAF below and goes
        // out as XML.
        wrappers.insert(wrapper == int(Wrapper::MXF) && clip->isOp1a() ? int(Wrapper::MXFOp1a) : wrapper);
    }
    // Sorting can change which clip comes first, and the name, length and frame rate below are
    // taken from the new first one. The starts were found equal above, so the common start still
    // holds.
    sortClipsBySource(clips);
    const bool aaf
        = wrappers.size() == 1 && (wrappers.contains(int(Wrapper::MXF)) || wrappers.contains(int(Wrapper::MXFOpAtom)));
    if (!aaf)
        return fileOrNothing(writeMultiClipInterchangeFile(multiClipDataForClips(clips)),
                             "createSequenceFile: created an fcp interchange format file:");
    const QString name = clips.first()->name() + QStringLiteral(" - multi");
    const Media::TimecodePeriod first = clips.first()->timecodePeriod();
    const int preferred = preferredNle();
    QList<InterchangeClip> angles;
    QSet<int> captures;
    // The loop variable is a copy because the clip is swapped. The capture id is read before the
    // swap, so the set describes the clips as they were dragged.
    for (Quarn::ClipPtr clip : qAsConst(clips)) {
        captures.insert(clip->captureData().captureID());
        clip = swapToCoveringClip(clip, clip->timecodePeriod());
        InterchangeClip angle;
        angle.file = angleFile(clip, preferred);
        angle.start = masterClipStart(clip);
        angle.in = angle.start;
        // All angles get the length of the first sorted clip: if that has 500 frames, each out
        // point lies 500 frames after its angle's start.
        angle.out = angle.start.addFrames(first.frameCount());
        angles.append(angle);
    }
    QList<InterchangeMarker> markers;
    // Log entries belong to a capture. Clips from several captures have no common set of entries,
    // so the multicam clip then goes without markers.
    if (captures.size() == 1) {
        QList<FCPMarkerData> unused;
        captureLogEntryMarkers(*captures.constBegin(), first, Media::Timecode(videoFrameRate(clips.first())), markers,
                               unused);
    }
    const InterchangeFileData reply = QuarnAPI::client()->createMulticam(angles, name, markers, {});
    return aafOfReply(reply, name, named(QT_TRANSLATE_NOOP("DragOut", "the multicam clip \"%1\""), name),
                      "createMulticamFile: no multicam data returned from server",
                      "createMulticamFile: created an aaf file:");
}

// Tries the routes in a fixed order: the AAF already stored for the sequence, a project document
// for kinds 8 and 0, XML when no clip is MXF, and last an AAF from the service when there are
// OP-Atom clips. A stored AAF wins for every kind, before the entries are even prepared.
QFileInfo createSequenceFile(const Quarn::SequencePtr& sequence)
{
    if (!dragAllowed() || !doSequenceChecks(sequence))
        return QFileInfo();
    QFileInfo stored;
    if (getStoredSequenceAaf(sequence->sequenceId(), stored))
        return stored;
    const PreparedSequence prepared = prepareSequence(sequence);
    if (prepared.isEmpty())
        return QFileInfo();
    const char* const made = "createSequenceFile: created an fcp interchange format file:";
    if (premiereOrAny()) {
        FCPSequenceData data = sequenceDataForSequence(prepared);
        // Set after the call because sequenceDataForSequence writes false.
        data.premiereStyle = true;
        FCPFolderData folder;
        folder.name = sequence->baseName();
        FCPFolderItemData first;
        first.sequence = data;
        // The sequence is the first item of the folder, and the master clips its entries refer to
        // follow it.
        folder.items.append(first);
        for (const FCPClipData& clip : sequenceMasterClips(prepared)) {
            FCPFolderItemData item;
            item.clip = clip;
            folder.items.append(item);
        }
        return fileOrNothing(writeProjectInterchangeFile(folder), made);
    }
    if (hasNoMxfClips(prepared))
        return fileOrNothing(writeSequenceInterchangeFile(sequenceDataForSequence(prepared)), made);
    if (!hasOpAtomClips(prepared)) {
        // MXF OP1a clips and no OP-Atom: neither an XML document nor an AAF file of the service.
        Interchange::RefusedDocuments::report(
            QCoreApplication::translate("DragOut",
                                        "the sequence \"%1\" cannot be handed over to the preferred editing "
                                        "application: it holds MXF OP1a clips, which that application takes neither "
                                        "in an XML document nor in an AAF file")
                .arg(sequence->baseName()),
            QCoreApplication::translate("DragOut",
                                        "Choose \"No preference\" or \"Adobe Premiere Pro\" as the editing "
                                        "application in the settings, or make the sequence of OP-Atom or QuickTime "
                                        "copies of its clips, then drag again."));
        return QFileInfo();
    }
    const int preferred = preferredNle();
    QList<InterchangeClip> clips;
    for (const PreparedEntry& entry : prepared.entries) {
        // An entry without a clip has no media to name, so the service gets no place for it; the
        // XML routes keep such entries as records without a path.
        if (!entry.clip)
            continue;
        InterchangeClip clip;
        clip.file = angleFile(entry.clip, preferred);
        clip.start = masterClipStart(entry.clip);
        clip.in = entry.in;
        clip.out = entry.out;
        clips.append(clip);
    }
    QList<InterchangeMarker> markers;
    // The service takes only the frame-based markers. The second list is there because
    // sequenceMarkers fills both.
    QList<FCPMarkerData> unused;
    sequenceMarkers(sequence, markers, unused);
    const QString name = sequence->baseName();
    const InterchangeFileData reply = QuarnAPI::client()->createSequence(clips, name, markers, {});
    return aafOfReply(reply, name, named(QT_TRANSLATE_NOOP("DragOut", "the sequence \"%1\""), name),
                      "createSequenceFile: no sequence data returned from server",
                      "createSequenceFile: created an aaf file:");
}

// Unlike createSequenceFile, this does not look for a stored AAF. Kinds 8 and 0 get the XML group
// whatever the wrappers; for other kinds OP-Atom clips lead to the AAF group, and sequences free
// of MXF to the XML group.
QFileInfo createSequenceGroupFile(const Quarn::SequencePtr& sequence)
{
    if (!dragAllowed() || !doSequenceChecks(sequence))
        return QFileInfo();
    const PreparedSequence prepared = prepareSequence(sequence);
    if (prepared.isEmpty())
        return QFileInfo();
    if (premiereOrAny())
        return createFCPSequenceGroupFile(sequence);
    if (hasOpAtomClips(prepared))
        return createAvidSequenceGroupFile(prepared);
    if (hasNoMxfClips(prepared))
        return createFCPSequenceGroupFile(sequence);
    // What is left holds MXF clips but no OP-Atom ones, which neither group form takes for these
    // kinds.
    return QFileInfo();
}

// Writes XML for every preferred kind: the kind shapes the clip records inside createFCPFolderData
// but does not change the route.
QFileInfo createProjectFile(const ExportFolder& folder)
{
    if (!dragAllowed())
        return QFileInfo();
    return fileOrNothing(writeProjectInterchangeFile(createFCPFolderData(folder)),
                         "createProjectFile: created an fcp interchange format file:");
}
