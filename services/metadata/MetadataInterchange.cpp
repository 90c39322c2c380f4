/*
 * Exchanges AAF material with the metadata service in two ways. The interchange calls describe
 * clips, markers and fields as a JSON body, and postInterchange sends it and hands the returned
 * bytes to the caller under a new file name. The sequence calls work on a sequence the service
 * already knows by id, and report only success or failure. The remaining methods have the service
 * parse AAF bytes or fetch a stored AAF by name.
 */
#include "core/util/Uuid.h"
#include "records/base/ResourceLocation.h"
#include "services/ServicesLogging.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataSupport.h"

namespace Metadata {

// Keeps the markers' order. No markers give an empty list, so the "markers" key is present in the
// request body either way.
QVariantList JSONClient::markersToVariant(const InterchangeMarkers& markers)
{
    QVariantList list;
    for (const InterchangeMarker& marker : markers)
        list.append(marker.toJSON());
    return list;
}

// Serializes whole clips in list order, for the angles of a multicam clip and the clips of a
// sequence alike.
QVariantList JSONClient::itemsToVariant(const QList<InterchangeClip>& clips)
{
    QVariantList list;
    for (const InterchangeClip& clip : clips)
        list.append(clip.toJSON());
    return list;
}

QVariantList JSONClient::fieldPairsToVariant(const InterchangeFields& fields)
{
    QVariantList list;
    // Pairs become a list of small objects rather than one map, which preserves their order and
    // any repeated name: ("Reel", "A1") gives {"name": "Reel", "value": "A1"}.
    for (const auto& field : fields)
        list.append(QVariantMap{{QStringLiteral("name"), field.first}, {QStringLiteral("value"), field.second}});
    return list;
}

// The common end of the interchange calls: the path selects what is built, the body describes it
// and the suffix ends the file name. The reply is kept as raw bytes and is not parsed as JSON.
InterchangeFileData JSONClient::postInterchange(const QString& path, const QVariantMap& body, const QString& suffix)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    // Returning before a name is made keeps fileName empty on failure, so a caller can test for
    // that.
    if (!doPost(path, &lastError, variantToJson(body), reply))
        return InterchangeFileData();
    InterchangeFileData result;
    // A new uuid for each call means that repeated requests for the same clip get different names,
    // such as "<uuid>_clip.aaf".
    result.fileName = uuidToString(newUuid()) + suffix;
    result.data = reply;
    return result;
}

InterchangeFileData JSONClient::createMasterClip(const InterchangeClip& clip, const InterchangeMarkers& markers,
                                                 const InterchangeFields& fields)
{
    // Sends only the clip's file part, under "clip"; createSubClip sends the whole clip. Anything
    // held outside clip.file does not reach the service here.
    return postInterchange(QStringLiteral("/interchange/master_clip"),
                           {{QStringLiteral("clip"), clip.file.toJSON()},
                            {QStringLiteral("markers"), markersToVariant(markers)},
                            {QStringLiteral("fields"), fieldPairsToVariant(fields)}},
                           QStringLiteral("_clip.aaf"));
}

InterchangeFileData JSONClient::createSubClip(const InterchangeClip& clip, const QString& name,
                                              const InterchangeMarkers& markers, const InterchangeFields& fields)
{
    // The whole clip goes under "subclip", and the name travels as a separate key beside it.
    return postInterchange(QStringLiteral("/interchange/sub_clip"),
                           {{QStringLiteral("subclip"), clip.toJSON()},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("markers"), markersToVariant(markers)},
                            {QStringLiteral("fields"), fieldPairsToVariant(fields)}},
                           QStringLiteral("_subclip.aaf"));
}

InterchangeFileData JSONClient::createMulticam(const QList<InterchangeClip>& angles, const QString& name,
                                               const InterchangeMarkers& markers, const InterchangeFields& fields)
{
    // The angles are sent in the order given, under "angles".
    return postInterchange(QStringLiteral("/interchange/multicam_clip"),
                           {{QStringLiteral("angles"), itemsToVariant(angles)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("markers"), markersToVariant(markers)},
                            {QStringLiteral("fields"), fieldPairsToVariant(fields)}},
                           QStringLiteral("_multicam_clip.aaf"));
}

InterchangeFileData JSONClient::createSequence(const QList<InterchangeClip>& clips, const QString& name,
                                               const InterchangeMarkers& markers, const InterchangeFields& fields)
{
    // The body differs from createMulticam's only in its list key, "sequence" in place of
    // "angles".
    return postInterchange(QStringLiteral("/interchange/sequence"),
                           {{QStringLiteral("sequence"), itemsToVariant(clips)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("markers"), markersToVariant(markers)},
                            {QStringLiteral("fields"), fieldPairsToVariant(fields)}},
                           QStringLiteral("_sequence.aaf"));
}

InterchangeFileData JSONClient::createMulticamSequence(const QList<InterchangeAngle>& angles, const QString& name,
                                                       const InterchangeMarkers& markers,
                                                       const InterchangeFields& fields)
{
    // Built by its own loop because itemsToVariant takes clips, while these elements are angles.
    QVariantList list;
    for (const InterchangeAngle& angle : angles)
        list.append(angle.toJSON());
    // The list key is the same as in createSequence although the elements are angles, so the path
    // must match the kind of list sent.
    return postInterchange(QStringLiteral("/interchange/multicam_sequence"),
                           {{QStringLiteral("sequence"), list},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("markers"), markersToVariant(markers)},
                            {QStringLiteral("fields"), fieldPairsToVariant(fields)}},
                           QStringLiteral("_multicam_sequence.aaf"));
}

bool JSONClient::createSequenceAAF(int sequenceId)
{
    // Shares its path with createMulticamSequenceAAF; the "multicam" flag in the body is the only
    // difference between the two requests.
    return postSequenceAAF(sequenceId, QVariantMap{{QStringLiteral("multicam"), false}});
}

bool JSONClient::createMulticamSequenceAAF(int sequenceId)
{
    return postSequenceAAF(sequenceId, QVariantMap{{QStringLiteral("multicam"), true}});
}

// The reply is read but dropped, so the caller learns only whether the request succeeded and
// receives no AAF bytes, unlike with postInterchange.
bool JSONClient::postSequenceAAF(int sequenceId, const QVariant& body)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    return doPost(QStringLiteral("/sequences/%1/aaf").arg(sequenceId), &lastError, variantToJson(body), reply);
}

bool JSONClient::setSequenceAAF(int sequenceId, const QByteArray& aaf)
{
    Util::JSONClientLastError lastError(this);
    // Sends the bytes as they are, with a binary content type, to the same path that
    // postSequenceAAF posts JSON to.
    return doPutSimple(QStringLiteral("/sequences/%1/aaf").arg(sequenceId), &lastError, aaf,
                       QStringLiteral("application/octet-stream"));
}

std::unique_ptr<AafQuarnData> JSONClient::readAafData(const QByteArray& aaf)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    // This GET carries a body: the AAF bytes go with the request itself, so the file need not be
    // stored on the service first.
    if (!doGetWithData(QStringLiteral("/aaf/"), &lastError, aaf, reply)) {
        qCWarning(lcServicesMetadata) << "Failed to read aaf data";
        return nullptr;
    }
    // Null stands for a failed request only. A reply that is not a map still gives an object,
    // built from an empty map. The caller owns the result.
    return std::make_unique<AafQuarnData>(jsonToVariant(reply).toMap());
}

QByteArray JSONClient::getAafData(const QString& name)
{
    // Takes the name of a stored resource, not a sequence id, and returns its bytes unparsed, as
    // readAafData accepts them.
    return getResource(ResourceLocation::Aaf, name);
}

} // namespace Metadata
