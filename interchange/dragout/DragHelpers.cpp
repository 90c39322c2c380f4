/*
 * Gathers what a drag needs beside the clip itself: markers, custom metadata pairs, media paths,
 * master clip offsets and stored AAF files. The marker functions fill two lists in one pass, frame
 * numbers for the metadata service and timecodes for the XML writers, so a caller can choose its
 * route later. The metadata functions append to a shared pair list, in which appendUniquePair lets
 * the earlier entry of a name win. The only state kept here is the installed marker reader.
 */
#include "interchange/dragout/DragHelpers.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomField.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "database/capture/CaptureRows.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/files/InterchangeFiles.h"
#include "records/log/LogEntryData.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QMimeData>

#include <algorithm>

namespace DragOut {

namespace {

// A function-local static is built on first use, so the reader can be installed during start-up
// whatever the order of static initialisation. Nothing locks it: install it before sequenceMarkers
// runs on another thread.
SequenceMarkerReader& markerReader()
{
    static SequenceMarkerReader reader;
    return reader;
}

// Compares frames only; with stable_sort, markers on the same frame keep the order in which they
// were appended.
bool markerBefore(const InterchangeMarker& a, const InterchangeMarker& b)
{
    return a.frame < b.frame;
}

void appendFieldValues(const QVariantMap& values, const QList<Quarn::CustomMetaDataFieldData>& fields,
                       const char* label, MetadataPairs& pairs)
{
    // All or nothing: three fields with only two values add no pair at all, so the output never
    // holds part of a template.
    if (values.size() != fields.size())
        return;
    for (const Quarn::CustomMetaDataFieldData& field : fields) {
        const QString text = CustomField::toSimpleString(field, values.value(field.dbKey()));
        qCDebug(Interchange::lcInterchange) << label << field.name() << text;
        pairs.append(qMakePair(field.name(), text));
    }
}

} // namespace

void setSequenceMarkerReader(SequenceMarkerReader reader)
{
    markerReader() = std::move(reader);
}

// Works in steps that each end in false: ask for the name, check it, fetch the bytes, write the
// temporary file. The name is checked before it goes into the request, and out is assigned only
// after the last step.
bool getStoredSequenceAaf(int sequenceId, QFileInfo& out)
{
    QString name = QuarnAPI::client()->getSequence(sequenceId).aaf();
    qCDebug(Interchange::lcInterchange) << "getStoredSequenceAaf: " << name;
    if (name.isEmpty())
        return false;
    // The name comes from the server and becomes part of a path on the files server.
    if (!Interchange::isSafeResourceName(name)) {
        qCWarning(Interchange::lcInterchange) << "getStoredSequenceAaf: refused resource name" << name;
        return false;
    }
    if (!name.endsWith(QLatin1String(".aaf")))
        name += QLatin1String(".aaf");
    const QByteArray bytes = QuarnAPI::client()->getAafData(name);
    if (bytes.isEmpty()) {
        qCDebug(Interchange::lcInterchange) << "getStoredSequenceAaf: empty data";
        return false;
    }
    const QString path = createAaf(QStringLiteral("quarn-sequence"), bytes);
    if (path.isEmpty()) {
        qCDebug(Interchange::lcInterchange) << "getStoredSequenceAaf: Call to createAafFile failed";
        return false;
    }
    qCDebug(Interchange::lcInterchange) << "getStoredSequenceAaf: created an aaf file:" << path;
    out = QFileInfo(path);
    return true;
}

QList<int> intListFromMimeData(const QMimeData* mime, const QString& format)
{
    QList<int> ids;
    if (!mime || format.isEmpty())
        return ids;
    QByteArray bytes = mime->data(format);
    // QDataStream reads big-endian unless told otherwise, which fixes the format for whoever
    // writes the mime data: bytes 00 00 00 07 give the id 7.
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        qint32 value = 0;
        stream >> value;
        ids.append(value);
    }
    return ids;
}

// A null clip gives an empty record, and an audio-only clip one without a file id. The audio paths
// depend on the video path: when that file cannot be reached, neither is filled and only the id
// travels.
InterchangeFile angleFile(const Quarn::ClipPtr& clip, int preferredNle)
{
    InterchangeFile file;
    if (!clip)
        return file;
    if (clip->hasVideo())
        file.fileID = clip->videoEssenceData().fileIDOrFileRecord();
    else
        qCDebug(Interchange::lcInterchange) << "Clip::videoEssenceData() - called on audio only Clip";
    if (preferredNle != 4 && preferredNle != 8)
        return file;
    qCDebug(Interchange::lcInterchange) << "inserting file paths";
    const MountUtils::MountedFilePaths paths = MountUtils::mountedFilePaths(clip);
    if (!paths.path.isEmpty() && MountUtils::fileExists(paths.path)) {
        file.videoFilePath = paths.path;
        file.audioFilePaths = paths.audioPaths;
    } else {
        qCWarning(Interchange::lcInterchange) << "could not resolve local file paths";
    }
    return file;
}

int offsetInMasterClip(const Quarn::ClipPtr& clip)
{
    if (!clip || !SQL::Capture::chunksShareMasterMobID(clip->captureData()))
        return 0;
    return clip->offsetInCapture();
}

// The clip must not be null: offsetInMasterClip accepts that, but the start is read here first. A
// clip at 10:00:10:00 that lies 250 frames into its capture at 25 fps has its master start at
// 10:00:00:00.
Media::Timecode masterClipStart(const Quarn::ClipPtr& clip)
{
    return clip->startTimecode().subtractFrames(offsetInMasterClip(clip));
}

QString plainTimecodeText(const Media::Timecode& time)
{
    return QString::asprintf("%02d:%02d:%02d:%02d", time.hours(), time.minutes(), time.seconds(), time.frames());
}

// A non-null clip never gives a null result, so callers use the returned clip without a check. The
// first match wins, and it is returned by value because the list holding it ends with this call.
Quarn::ClipPtr swapToCoveringClip(const Quarn::ClipPtr& clip, const Media::TimecodePeriod& period)
{
    if (!clip)
        return clip;
    const Quarn::ClipPtrList covering = clip->clipsContainingPeriod(period);
    if (covering.isEmpty() || !covering.first())
        return clip;
    const Quarn::ClipPtr& found = covering.first();
    if (found != clip)
        qCDebug(Interchange::lcInterchange) << "swapping drag of clip" << clip->name() << "with" << found->name();
    return found;
}

void sequenceMarkers(const Quarn::SequencePtr& sequence, QList<InterchangeMarker>& server,
                     QList<FCPMarkerData>& interchange)
{
    if (!sequence || !markerReader())
        return;
    const qint64 start = sequence->startTimecode().toFrameCount();
    for (const SequenceMarkerItem& item : markerReader()(sequence)) {
        InterchangeMarker marker;
        // The service counts from the sequence start: at 25 fps a start of 01:00:00:00 is frame
        // 90000, so a marker at 01:00:02:00, frame 90050, becomes 50. The record for the writers
        // keeps the absolute timecode.
        marker.frame = int(item.time.toFrameCount() - start);
        marker.color = item.color;
        marker.text = item.comment;
        qCDebug(Interchange::lcInterchange) << marker.frame << item.color.name() << item.comment;
        server.append(marker);
        FCPMarkerData data;
        data.in = item.time;
        data.color = item.color;
        data.name = item.comment;
        interchange.append(data);
    }
    std::stable_sort(server.begin(), server.end(), markerBefore);
}

// An entry is chosen by its in time alone, so one that starts inside the range and ends after it
// is kept with its full out time. An id of 0 or less asks the service nothing.
void captureLogEntryMarkers(int captureId, const Media::TimecodePeriod& range, const Media::Timecode& offset,
                            QList<InterchangeMarker>& server, QList<FCPMarkerData>& interchange)
{
    if (captureId <= 0)
        return;
    const qint64 offsetFrames = offset.toFrameCount();
    for (const Quarn::LogEntryData& entry : QuarnAPI::client()->getLogEntriesForCapture(captureId, 0)) {
        if (!range.containsTimecode(entry.inTime()))
            continue;
        InterchangeMarker marker;
        // With a range start of 10:00:00:00 at 25 fps, an entry at 10:00:04:00 lies at frame 100,
        // plus the offset's frames.
        marker.frame = int(range.start().framesTo(entry.inTime()) + offsetFrames);
        marker.color = entry.color();
        marker.text = entry.comment();
        qCDebug(Interchange::lcInterchange) << marker.frame << entry.color().name() << entry.comment();
        server.append(marker);
        interchange.append(
            FCPMarkerData{entry.inTime(), entry.outTime(), entry.color(), entry.name(), entry.comment()});
    }
    std::stable_sort(server.begin(), server.end(), markerBefore);
}

// Needs a metadata id above 0 even though the values are then read by asset id.
void clipCustomMetadata(const Quarn::ClipPtr& clip, const QList<Quarn::CustomMetaDataFieldData>& fields,
                        MetadataPairs& pairs)
{
    if (!clip || clip->metaData().metadataID() <= 0 || fields.isEmpty())
        return;
    appendFieldValues(Quarn::CustomField::assetValues(clip->assetData().assetID(), fields), fields,
                      "Clip data:", pairs);
}

void logEntryCustomMetadata(int logEntryId, const QList<Quarn::CustomMetaDataFieldData>& fields, MetadataPairs& pairs)
{
    if (logEntryId <= 0 || fields.isEmpty())
        return;
    appendFieldValues(Quarn::CustomField::logEntryValues(logEntryId, fields), fields, "Log entry data:", pairs);
}

// The first pair of a name wins, so the order of calls sets the priority. Names are compared with
// case.
void appendUniquePair(MetadataPairs& pairs, const QString& name, const QString& value)
{
    if (value.isEmpty())
        return;
    for (const auto& pair : qAsConst(pairs))
        if (pair.first == name)
            return;
    pairs.append(qMakePair(name, value));
}

// Compares the record's present code, not the essence's, so a code that was already swapped is not
// swapped again by a test for the old one.
void swapFourCC(FCPClipData& clip, const QString& text, const FourCC& code)
{
    if (clip.fourcc != FourCC(text))
        return;
    qCDebug(Interchange::lcInterchange) << "swapped" << text << "with" << code;
    clip.fourcc = code;
}

QString mediaFileName(const Quarn::ClipPtr& clip)
{
    if (!clip)
        return QString();
    if (clip->hasVideo())
        return clip->videoEssenceData().fileLocation().fileName();
    if (clip->audioEssenceCount() > 0)
        return clip->audioEssences().first().fileLocation().fileName();
    return QString();
}

// Only the last suffix goes: A001.cam.mxf gives A001.cam. A clip without media gives an empty
// name.
QString mediaBaseName(const Quarn::ClipPtr& clip)
{
    return QFileInfo(mediaFileName(clip)).completeBaseName();
}

Media::FrameRate videoFrameRate(const Quarn::ClipPtr& clip)
{
    return clip && clip->hasVideo() ? clip->videoEssenceData().frameRate() : Media::FrameRate();
}

} // namespace DragOut
