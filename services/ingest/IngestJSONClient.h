#pragma once

#include "media/time/Timecode.h"
#include "records/ingest/JobRecord.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QUuid>

namespace Ingest {

// The client of one ingest server's job service, always on its JSON port whatever the service
// tables or the gateway would say. Each operation is one blocking request; a failure gives the null
// uuid, a default record or false and leaves the thread's last error.
class JSONClient : public Quarn::JSONClient
{
public:
    static constexpr int JsonPort = 12114;

    JSONClient(const QHostAddress& address, const QString& user, const QString& password);
    ~JSONClient() override;

    // The new job's id from a reply that is a JSON string; null for anything else.
    QUuid createJob(const JobRecord& job);
    // A default record (null id) on failure or a reply that is no object.
    JobRecord getJob(const QUuid& jobId);
    bool startJob(const QUuid& jobId);
    // Sends the whole record to the record's own id; the reply is not read.
    bool updateJob(const JobRecord& job);
    // Cuts the recording at the timecode, or now when it is null (an empty body). A failure's last
    // error is "Failed to chunk job: <{uuid}>: <reply>" with status 0.
    bool chunkJob(const QUuid& jobId, const Media::Timecode& at);
    bool deleteJob(const QUuid& jobId);
};

} // namespace Ingest
