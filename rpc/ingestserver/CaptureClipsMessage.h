#pragma once

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Ingest {

// The payload of the system message "ingest:capture:clips": which clips an ingest server (or its
// transcode service) is capturing now.
struct CaptureClipsMessage
{
    QUuid serverId;
    bool transcodeService = false;
    QList<int> clipIds;

    // "server_id" (required), "is_transcode_service", and the ids from "clips" (maps with "clip_id")
    // or "clip_ids" (numbers), in payload order. False, with a warning, without a server id.
    bool fromVariant(const QVariant& payload);
};

} // namespace Ingest
