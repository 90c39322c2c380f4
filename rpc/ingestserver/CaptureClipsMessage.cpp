/*
 * Turns the untyped payload into a server id, a flag and a list of clip ids, checking the id first
 * because it alone can make the parse fail.
 */
#include "rpc/ingestserver/CaptureClipsMessage.h"

#include "records/RecordsLogging.h"
#include "rpc/RpcLogging.h"

#include <QtCore/QVariantMap>

namespace Ingest {

bool CaptureClipsMessage::fromVariant(const QVariant& payload)
{
    const QVariantMap map = payload.toMap();
    const QString idText = map.value(QStringLiteral("server_id")).toString();
    serverId = QUuid(idText);
    // A payload that is not a map also ends here, with the other two fields untouched.
    if (serverId.isNull()) {
        qCWarning(lcRpcIngest) << "CaptureClipsMessage: invalid uuid:" << Records::quoted(idText);
        return false;
    }
    transcodeService = map.value(QStringLiteral("is_transcode_service")).toBool();
    clipIds.clear();
    // The key's presence decides, so an empty "clips" list still hides "clip_ids".
    if (map.contains(QStringLiteral("clips"))) {
        for (const QVariant& clip : map.value(QStringLiteral("clips")).toList())
            clipIds.append(clip.toMap().value(QStringLiteral("clip_id")).toInt());
    } else {
        for (const QVariant& id : map.value(QStringLiteral("clip_ids")).toList())
            clipIds.append(id.toInt());
    }
    return true;
}

} // namespace Ingest
