/*
 * Reads and changes clips, captures, files, assets and log entries through JSON requests to the
 * metadata service. A request method records its errors in a JSONClientLastError tied to the
 * client, and reports failure by an empty result, -1 or false. Record updates send the fields
 * marked as changed and clear those marks after the service accepted them, so a refused update can
 * be repeated with the same object. Pictures travel in requests of their own, and their order
 * relative to the record's request matters.
 */
#include "core/util/Uuid.h"
#include "services/ServicesLogging.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"
#include "services/metadata/MetadataSupport.h"

using namespace Metadata::Support;

namespace Metadata {

namespace {

// Stands in as the picture name of a log entry whose picture is uploaded only after the entry's
// own request.
const QString pendingThumbnail = QStringLiteral("_pending_");

// Bit n of the mask selects names[n], so the table's order is part of the mask's meaning and an
// entry can't be moved without changing it. For example 5, bits 0 and 2, gives "user,ingest". Bits
// beyond the table are ignored.
QString sourceNames(int sources)
{
    static const char* const names[]
        = {"user", "qc", "ingest", "import", "audio_metadata", "video_metadata", "review_approve"};
    QStringList list;
    for (int bit = 0; bit < int(sizeof(names) / sizeof(names[0])); ++bit) {
        if (sources & (1 << bit))
            list << QString::fromLatin1(names[bit]);
    }
    return list.join(QLatin1Char(','));
}

} // namespace

Quarn::ClipData JSONClient::getClip(int id)
{
    Util::JSONClientLastError lastError(this);
    return getRecordById<Quarn::ClipData>(*this, QStringLiteral("/clips"), id, &lastError, variantAccept());
}

// Takes one request for the ids and then one per clip, so the cost grows with the capture's clip
// count. An empty list can mean no clips or a failed id request.
QList<Quarn::ClipData> JSONClient::getCaptureClips(int captureId)
{
    QList<int> ids;
    {
        // The inner scope ends this error record before getClip opens its own for each clip.
        Util::JSONClientLastError lastError(this);
        QByteArray reply;
        if (!doGetSimple(QStringLiteral("/captures/%1/clips").arg(captureId), &lastError, reply))
            return {};
        const QVariantList values = jsonToVariant(reply).toList();
        for (const QVariant& value : values)
            ids << value.toInt();
    }
    QList<Quarn::ClipData> clips;
    for (int id : qAsConst(ids)) {
        const Quarn::ClipData clip = getClip(id);
        // An id of -1 counts as nothing read. If the ids are 4, 5, 6 and clip 5 can't be read, the
        // result is clips 4 and 6, in that order.
        if (clip.clipID() != -1)
            clips.append(clip);
    }
    return clips;
}

int JSONClient::createSubClipOfClip(int clipId, const SubClipData& request)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(QStringLiteral("/clips/%1/subclip").arg(clipId), &lastError, variantToJson(request.toJSON()), reply))
        return -1;
    return replyToInt(reply);
}

bool JSONClient::deleteClipProxy(int clipId)
{
    Util::JSONClientLastError lastError(this);
    return doDeleteChecked(QStringLiteral("/clips/%1?proxy=true&metadata=false").arg(clipId), &lastError);
}

// The capture is addressed by its recording UUID, not by the numeric id that getCaptureClips
// takes. Without one there is no path to send to, so the call fails before any request.
bool JSONClient::updateCaptureData(Quarn::CaptureData& capture)
{
    Util::JSONClientLastError lastError(this);
    if (capture.recordingID().isNull()) {
        lastError.recordMessage(QStringLiteral("updateCaptureData: no recording id"));
        return false;
    }
    QByteArray reply;
    if (!doPut(QStringLiteral("/captures/%1").arg(uuidToString(capture.recordingID())), &lastError,
               changedFields(capture), reply))
        return false;
    // Reached only after a successful PUT; a failed one leaves the marks, and the next call sends
    // the same fields again.
    capture.clearSetFields();
    return true;
}

bool JSONClient::updateClipMetaData(Quarn::ClipMetaData& metadata)
{
    Util::JSONClientLastError lastError(this);
    if (metadata.uuid().isNull()) {
        lastError.recordMessage(QStringLiteral("updateClipMetaData: no metadata uuid"));
        return false;
    }
    QByteArray reply;
    if (!doPut(QStringLiteral("/metadata/%1").arg(uuidToString(metadata.uuid())), &lastError, changedFields(metadata),
               reply))
        return false;
    metadata.clearSetFields();
    return true;
}

Quarn::FileLocationData JSONClient::getFileLocations(int fileId)
{
    Util::JSONClientLastError lastError(this);
    Quarn::FileLocationData locations;
    if (fileId == -1)
        return locations;
    const QString accept = variantAccept();
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/files/%1").arg(fileId), &lastError, reply, accept))
        return locations;
    const QVariant value = replyToVariant(reply, accept);
    // A reply that is not a map leaves the default record, which looks the same to the caller as a
    // failed request.
    if (value.type() == QVariant::Map)
        locations.fromJSON(value);
    // Values just read are not changes, so no field may stay marked as set.
    locations.clearSetFields();
    return locations;
}

// File 7 at location 3 with both flags set gives
// "/files/7?location_id=3&online=true&preserve=true".
bool JSONClient::deleteFileLocation(const Quarn::LocationData& location, bool online, bool preserve)
{
    Util::JSONClientLastError lastError(this);
    QString path
        = QStringLiteral("/files/%1?location_id=%2").arg(location.fileID()).arg(location.mediaSpaceLocationID());
    if (online)
        path += QStringLiteral("&online=true");
    if (preserve)
        path += QStringLiteral("&preserve=true");
    return doDeleteChecked(path, &lastError);
}

bool JSONClient::updateAssetData(Quarn::AssetData& asset)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateAssetData", asset.assetID()))
        return false;
    // A poster frame the server did not keep fails the update before anything is sent, its field marked
    // still: the caller tells the user, rather than showing a picture that is stored nowhere.
    if (asset.isFieldSet(Quarn::AssetData::FieldThumbnail)) {
        if (!uploadMarkedThumbnail(asset, Quarn::AssetData::FieldThumbnail, AssetThumbnail, asset.assetID(),
                                   asset.thumbnailImage(),
                                   [&asset](const QString& name) { asset.setThumbnail(name); })) {
            asset.markFieldSet(Quarn::AssetData::FieldThumbnail);
            return false;
        }
        // The upload names the picture; the record's update does not send that name again.
        if (!asset.thumbnailImage().isNull())
            asset.unmarkFieldSet(Quarn::AssetData::FieldThumbnail);
        // If the picture was the only change, nothing is left to send. A null image is not
        // unmarked above, so its field can still go out with the PUT.
        if (!asset.hasSetFields())
            return true;
    }
    QByteArray reply;
    // A failure here comes after an uploaded picture is already stored. Its mark is gone by then,
    // so a repeated call sends just the remaining fields.
    if (!doPut(QStringLiteral("/assets/%1").arg(asset.assetID()), &lastError, changedFields(asset), reply))
        return false;
    asset.clearSetFields();
    return true;
}

bool JSONClient::createAssetEvent(Quarn::AssetEventData& event)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(QStringLiteral("/assets/%1/events").arg(event.assetID()), &lastError, variantToJson(event.toJSON()),
                reply))
        return false;
    Quarn::AssetEventData created;
    created.fromJSON(jsonToVariant(reply));
    // A failed POST leaves the caller's event untouched. After a successful one it holds what the
    // reply described, and the result tells whether that is a valid event.
    event = created;
    return event.isValid();
}

// Works in a fixed order: the entry is created first because the picture is uploaded under the id
// from the reply, and the read-back comes last so that it can show the picture's final name.
bool JSONClient::createLogEntry(Quarn::LogEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    const bool withThumbnail = entry.isFieldSet(Quarn::LogEntryData::FieldThumbnail);
    if (withThumbnail)
        entry.setThumbnailName(pendingThumbnail);
    QByteArray reply;
    if (!doPost(QStringLiteral("/log_entries"), &lastError, allFields(entry), reply)) {
        entry.setThumbnailName(QString());
        return false;
    }
    const int id = replyToInt(reply);
    if (id < 0)
        return false;
    entry.setLogEntryID(id);
    if (entry.isFieldSet(Quarn::LogEntryData::FieldThumbnail))
        entry.setThumbnailName(setThumbnail(LogEntryThumbnail, id, entry.thumbnailImage()));
    const Quarn::LogEntryData stored = getLogEntryWithCustomValues(id);
    // False here does not mean that nothing was created: the entry exists on the service and the
    // caller's object already carries its new id.
    if (readBackFailed(lastError, stored.logEntryID(), id))
        return false;
    entry = stored;
    return true;
}

namespace {

Quarn::LogEntryData readLogEntry(JSONClient& client, int id, bool custom)
{
    Util::JSONClientLastError lastError(&client);
    return getRecord<Quarn::LogEntryData>(
        client, QStringLiteral("/log_entries/%1?custom=%2").arg(id).arg(trueOrFalse(custom)), &lastError);
}

} // namespace

Quarn::LogEntryData JSONClient::getLogEntry(int id)
{
    return readLogEntry(*this, id, false);
}

Quarn::LogEntryData JSONClient::getLogEntryWithCustomValues(int id)
{
    return readLogEntry(*this, id, true);
}

// Capture 9 with sources 3 asks for "/log_entries?capture_id=9&source=user,qc". A mask of 0 leaves
// the source filter out, and a capture id of 0 or less returns an empty list without a request.
QList<Quarn::LogEntryData> JSONClient::getLogEntriesForCapture(int captureId, int sources)
{
    Util::JSONClientLastError lastError(this);
    if (captureId <= 0)
        return {};
    QString path = QStringLiteral("/log_entries?capture_id=%1").arg(captureId);
    if (sources != 0)
        path += QStringLiteral("&source=") + sourceNames(sources);
    return getRecordList<Quarn::LogEntryData>(*this, path, &lastError, variantAccept());
}

bool JSONClient::updateLogEntry(Quarn::LogEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateLogEntry", entry.logEntryID()))
        return false;
    // Runs once per update at most, either before the body is built or after the PUT succeeded,
    // depending on pending.
    const auto upload = [&] {
        uploadMarkedThumbnail(entry, Quarn::LogEntryData::FieldThumbnail, LogEntryThumbnail, entry.logEntryID(),
                              entry.thumbnailImage(), [&entry](const QString& name) { entry.setThumbnailName(name); });
    };
    // A moved in point's picture follows the update, as a new entry's follows its create: the service names
    // the entry after the upload, and an upload before the update would be named over by its "_pending_"
    // (the entry's picture lost, black in every list).
    const bool pending = entry.isFieldSet(Quarn::LogEntryData::FieldThumbnail)
        && entry.isFieldSet(Quarn::LogEntryData::FieldInTime) && !entry.thumbnailImage().isNull();
    if (!pending)
        upload();
    // Taken after a possible early upload, so it is the name the entry should hold while the
    // request runs.
    const QString kept = entry.thumbnailName();
    if (pending)
        entry.setThumbnailName(pendingThumbnail);
    // The body must be built between the two name changes. With a current name "a.jpg" it carries
    // "_pending_", while the entry is back to "a.jpg" before the PUT, so a failed request doesn't
    // leave the placeholder in the caller's object.
    const QByteArray body = changedFields(entry);
    if (pending)
        entry.setThumbnailName(kept);
    QByteArray reply;
    if (!doPut(QStringLiteral("/log_entries/%1").arg(entry.logEntryID()), &lastError, body, reply))
        return false;
    // A failed PUT has returned by now, so the new picture is not uploaded for an in point the
    // service did not accept.
    if (pending)
        upload();
    // Has to stay behind the late upload, which is handed the thumbnail field's mark to go by.
    entry.clearSetFields();
    return true;
}

bool JSONClient::deleteLogEntry(int id)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/log_entries/%1").arg(id), &lastError);
}

bool JSONClient::deleteLogEntry(const Quarn::LogEntryData& entry)
{
    return deleteLogEntry(entry.logEntryID());
}

} // namespace Metadata
