/*
 * Carries out the metadata client's requests on sequences, their locks, their entries and their
 * markers. Creating or cloning a sequence decodes the record straight from the post's reply,
 * whereas entries and markers first get an id and are then read back and compared by it. Sequence
 * and marker updates put the marked fields and clear the marks after success; a sequence update
 * first uploads a marked poster frame and stops if that fails. Lock requests name their action in
 * the query and send a bare JSON string or nothing as the body.
 */
#include "services/ServicesLogging.h"
#include "services/json/FailureWords.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"
#include "services/metadata/MetadataSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariantMap>

using namespace Metadata::Support;

namespace Metadata {

namespace {

// The JSON text of a text, as the lock operations send a holder or a user.
QByteArray jsonText(const QString& text)
{
    // The result is a complete JSON value with its quotes: ann is sent as "ann", with special
    // characters escaped as JSON demands.
    return variantToJson(QVariant(text));
}

} // namespace

// The argument is not changed. The stored sequence with its id is in the result, so the caller
// must go on with that one; updating the argument instead would be refused for want of an id.
Core::Result<Quarn::SequenceData> JSONClient::createSequence(const Quarn::SequenceData& sequence, int projectFolderId)
{
    Util::JSONClientLastError lastError(this);
    QVariantMap body = sequence.toJSON(0).toMap();
    // The folder comes as a separate argument, so it is added to the map before the map becomes
    // text. With 0 or less the key is left out rather than sent as a meaningless id.
    if (projectFolderId > 0)
        body.insert(QStringLiteral("project_folder_id"), projectFolderId);
    QByteArray reply;
    if (!doPost(QStringLiteral("/sequences"), &lastError, variantToJson(body), reply))
        return Core::failure(Services::lastFailureExplained());
    Quarn::SequenceData created;
    const QVariant value = jsonToVariant(reply);
    // Without the type test, a reply such as a bare number could pass for an empty sequence.
    if (value.type() != QVariant::Map || !created.fromJSON(value)) {
        // The last error gets a fixed text, while the result carries a translated one that can be
        // shown to the user.
        lastError.recordMessage(QStringLiteral("Failed to get parse object"));
        return Core::failure(
            QCoreApplication::translate("Metadata::JSONClient", "the metadata service answered without the sequence"));
    }
    created.clearSetFields();
    return created;
}

// The source is named in the query and the body stays empty: cloning sequence 15 posts to
// /sequences?source=15. Failure gives a default sequence, with the reason left in the last error.
Quarn::SequenceData JSONClient::cloneSequence(int sourceId)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(QStringLiteral("/sequences?source=%1").arg(sourceId), &lastError, QByteArray(), reply))
        return Quarn::SequenceData();
    Quarn::SequenceData clone;
    const QVariant value = jsonToVariant(reply);
    if (value.type() != QVariant::Map || !clone.fromJSON(value)) {
        lastError.recordMessage(QStringLiteral("Failed to get parse object"));
        return Quarn::SequenceData();
    }
    clone.clearSetFields();
    return clone;
}

Quarn::SequenceData JSONClient::getSequence(int id)
{
    Util::JSONClientLastError lastError(this);
    return getRecordById<Quarn::SequenceData>(*this, QStringLiteral("/sequences"), id, &lastError);
}

bool JSONClient::updateSequence(Quarn::SequenceData& sequence)
{
    Util::JSONClientLastError lastError(this);
    // Tested before the upload, so that a sequence without an id causes no request at all.
    if (refuseUnstoredRecord(lastError, "updateSequence", sequence.sequenceID()))
        return false;
    // A reference into the caller's sequence: the thumbnail name and the marks set through it
    // below are seen by the caller.
    Quarn::AssetData& asset = sequence.assetData();
    // A poster frame the server did not keep fails the update, its field marked still: the caller retries
    // it or tells the user, rather than showing a picture that is stored nowhere.
    if (!uploadMarkedThumbnail(asset, Quarn::AssetData::FieldThumbnail, AssetThumbnail, asset.assetID(),
                               asset.thumbnailImage(), [&asset](const QString& name) { asset.setThumbnail(name); })) {
        // Set explicitly, so that the mark stands whatever the upload did with it. The put has not
        // been sent at this point, so the other changes keep their marks too.
        asset.markFieldSet(Quarn::AssetData::FieldThumbnail);
        return false;
    }
    QByteArray reply;
    if (!doPut(QStringLiteral("/sequences/%1").arg(sequence.sequenceID()), &lastError, changedFields(sequence), reply))
        return false;
    sequence.clearSetFields();
    // The asset keeps marks of its own, among them the poster frame's. Left standing, they would
    // send an already stored picture again on the next update.
    sequence.assetData().clearSetFields();
    return true;
}

bool JSONClient::deleteSequence(int id)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/sequences/%1").arg(id), &lastError);
}

// An empty holder sends an empty body, not the JSON text of an empty string, so the request names
// no holder. For sequence 7 and holder ann, "ann" is put to /sequences/7?acquire=true. The result
// tells only whether the put succeeded; the reply is not examined.
bool JSONClient::acquireSequence(const Quarn::SequenceData& sequence, const QString& holder)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    return doPut(QStringLiteral("/sequences/%1?acquire=true").arg(sequence.sequenceID()), &lastError,
                 holder.isEmpty() ? QByteArray() : jsonText(holder), reply);
}

bool JSONClient::releaseSequence(const Quarn::SequenceData& sequence)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    return doPut(QStringLiteral("/sequences/%1?release=true").arg(sequence.sequenceID()), &lastError, QByteArray(),
                 reply);
}

bool JSONClient::releaseAllUserSequences(const QString& user)
{
    Util::JSONClientLastError lastError(this);
    // The path names no sequence, so the body alone says whose locks to release. An empty name is
    // refused before any request goes out.
    if (user.isEmpty())
        return false;
    QByteArray reply;
    return doPut(QStringLiteral("/sequences?release_all=true"), &lastError, jsonText(user), reply);
}

SequenceOwner JSONClient::getSequenceOwner(int id)
{
    Util::JSONClientLastError lastError(this);
    SequenceOwner owner;
    if (id <= 0) {
        qCWarning(lcServicesMetadata) << "invalid sequence id";
        return owner;
    }
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/sequences/%1/owner").arg(id), &lastError, reply))
        return owner;
    // A reply that is no object becomes an empty map, and a missing key reads as id 0 or an empty
    // name, without an error.
    const QVariantMap map = jsonToVariant(reply).toMap();
    owner.id = map.value(QStringLiteral("owner_id")).toInt();
    owner.name = map.value(QStringLiteral("owner_name")).toString();
    return owner;
}

QList<Quarn::ProjectEntryData> JSONClient::getSequenceProjectEntries(int id)
{
    Util::JSONClientLastError lastError(this);
    if (id <= 0)
        return {};
    return getRecordList<Quarn::ProjectEntryData>(*this, QStringLiteral("/sequences/%1/project_entries").arg(id),
                                                  &lastError);
}

bool JSONClient::createSequenceEntry(Quarn::SequenceEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    const int id = postEntry(entry, lastError, QStringLiteral("/sequence_entries"), "updateSequenceEntry",
                             SequenceEntryThumbnail);
    if (id < 0)
        return false;
    Util::JSONClientLastError readBack(this);
    const Quarn::SequenceEntryData stored
        = getRecordById<Quarn::SequenceEntryData>(*this, QStringLiteral("/sequence_entries"), id, &readBack);
    if (readBackFailed(readBack, stored.entryID(), id))
        return false;
    entry = stored;
    // This judges the stored record, so false can also follow a post that succeeded; entry then
    // already holds the stored values and id.
    return entry.isValid();
}

bool JSONClient::updateSequenceEntry(Quarn::SequenceEntryData& entry)
{
    return updateEntry(entry, "updateSequenceEntry", QStringLiteral("/sequence_entries"), SequenceEntryThumbnail);
}

bool JSONClient::deleteSequenceEntry(const Quarn::SequenceEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/sequence_entries/%1").arg(entry.entryID()), &lastError);
}

bool JSONClient::createSequenceMarker(Quarn::SequenceMarkerData& marker)
{
    Util::JSONClientLastError lastError(this);
    // A missing sequence id is only logged; the marker is posted all the same.
    if (marker.sequenceID() < 0)
        qCWarning(lcServicesMetadata) << "createSequenceMarker: sequence id missing";
    QByteArray reply;
    // The number in this path is the sequence entry's id, since the marker has none before the
    // reply. updateSequenceMarker uses the same path form with the marker's own id, so the two
    // must not be swapped.
    if (!doPost(QStringLiteral("/sequence_markers/%1").arg(marker.sequenceEntryID()), &lastError, allFields(marker),
                reply))
        return false;
    const int id = replyToInt(reply);
    if (id < 0)
        return false;
    marker.setLogEntryID(id);
    const Quarn::SequenceMarkerData stored = getSequenceMarker(id, false);
    // The nested read gives a default marker when it fails. Without this check, that marker would
    // replace the caller's.
    if (readBackFailed(lastError, stored.logEntryID(), id))
        return false;
    marker = stored;
    return true;
}

Quarn::SequenceMarkerData JSONClient::getSequenceMarker(int id, bool custom)
{
    Util::JSONClientLastError lastError(this);
    Quarn::SequenceMarkerData marker;
    if (id <= 0)
        return marker;
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/sequence_markers/%1?custom=%2").arg(id).arg(trueOrFalse(custom)), &lastError,
                     reply))
        return marker;
    // The marks are cleared only after a successful read; otherwise the marker is returned as far
    // as it was filled.
    if (marker.fromJSON(jsonToVariant(reply)))
        marker.clearSetFields();
    return marker;
}

QList<Quarn::SequenceMarkerData> JSONClient::getSequenceMarkers(int sequenceId)
{
    Util::JSONClientLastError lastError(this);
    if (sequenceId <= 0)
        return {};
    // The sequence id goes into the query, because a number in the path is read as a marker's id:
    // sequence 4 gives /sequence_markers?sequence_id=4.
    return getRecordList<Quarn::SequenceMarkerData>(
        *this, QStringLiteral("/sequence_markers?sequence_id=%1").arg(sequenceId), &lastError);
}

bool JSONClient::updateSequenceMarker(Quarn::SequenceMarkerData& marker)
{
    Util::JSONClientLastError lastError(this);
    // The two ids are treated differently: without a marker id there is no path to write to and
    // the update is refused, while a missing sequence id only brings a warning.
    if (refuseUnstoredRecord(lastError, "updateSequenceMarker", marker.logEntryID()))
        return false;
    if (marker.sequenceID() < 0)
        qCWarning(lcServicesMetadata) << "updateSequenceMarker: sequence id missing";
    QByteArray reply;
    if (!doPut(QStringLiteral("/sequence_markers/%1").arg(marker.logEntryID()), &lastError, changedFields(marker),
               reply))
        return false;
    marker.clearSetFields();
    return true;
}

bool JSONClient::deleteSequenceMarker(const Quarn::SequenceMarkerData& marker)
{
    Util::JSONClientLastError lastError(this);
    // The marker is addressed by its log entry id, the one createSequenceMarker took from the
    // post's reply.
    return doDelete(QStringLiteral("/sequence_markers/%1").arg(marker.logEntryID()), &lastError);
}

} // namespace Metadata
