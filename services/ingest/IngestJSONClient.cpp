/*
 * Maps job operations onto HTTP requests under /jobs and turns the replies back into ids and
 * records. Methods first open a last-error scope, which empties the calling thread's last error,
 * then pass it to the inherited request call, which writes the outcome there. Read that outcome
 * before the next call on the same thread, because the next scope wipes it.
 */
#include "services/ingest/IngestJSONClient.h"

#include "core/util/Uuid.h"
#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"

namespace Ingest {

namespace {

// The suffix follows the id directly, so it has to bring its own slash: "/start" gives
// /jobs/<id>/start.
QString jobPath(const QUuid& jobId, const char* suffix = "")
{
    return QStringLiteral("/jobs/%1%2").arg(uuidToString(jobId), QLatin1String(suffix));
}

} // namespace

JSONClient::JSONClient(const QHostAddress& address, const QString& user, const QString& password)
    : Quarn::JSONClient(Quarn::Service::Ingest, address, qMakePair(user, password))
{
    setExplicitPort(JsonPort);
}

JSONClient::~JSONClient() = default;

QUuid JSONClient::createJob(const JobRecord& job)
{
    Util::JSONClientLastError lastError(this);
    const QVariantMap map = job.toJSON();
    // The encoded password is only compressed, so the log gets the mask in its place.
    qCDebug(lcServicesIngest).noquote() << "Ingest::JSONClient: createJob" << [&map] {
        // Works on a copy, because map itself is still sent to the server with the real value.
        QVariantMap logged = map;
        if (logged.contains(QStringLiteral("password")))
            logged.insert(QStringLiteral("password"), QStringLiteral("******"));
        return variantToJsonText(logged);
    }();
    QByteArray reply;
    if (!doPost(QStringLiteral("/jobs"), &lastError, variantToJson(map), reply))
        return QUuid();
    const QVariant id = jsonToVariant(reply);
    // The type test keeps a number or an object from being converted to text first. A string that
    // is no uuid also ends as null, since QUuid parses it so.
    return id.userType() == QMetaType::QString ? QUuid(id.toString()) : QUuid();
}

JobRecord JSONClient::getJob(const QUuid& jobId)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    JobRecord job;
    // A failed request leaves reply unfilled, so parsing is skipped and job keeps its defaults.
    if (doGetSimple(jobPath(jobId), &lastError, reply))
        job.fromJSON(replyToVariant(reply, QString()));
    return job;
}

bool JSONClient::startJob(const QUuid& jobId)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    return doPut(jobPath(jobId, "/start"), &lastError, QByteArray(), reply);
}

bool JSONClient::updateJob(const JobRecord& job)
{
    Util::JSONClientLastError lastError(this);
    return doPutSimple(jobPath(job.jobId()), &lastError, variantToJson(job.toJSON()));
}

bool JSONClient::chunkJob(const QUuid& jobId, const Media::Timecode& at)
{
    Util::JSONClientLastError lastError(this);
    QByteArray body;
    if (!at.isNull())
        body = variantToJson(QVariantMap{{QStringLiteral("at"), at.toString(Media::Timecode::FormatWithRate)}});
    QByteArray reply;
    if (doPut(jobPath(jobId, "/chunk"), &lastError, body, reply))
        return true;
    // A failed request keeps its body in the last error only: its details, when there was one.
    const QString replyText
        = lastErrorMessage().contains(QStringLiteral(" data :")) ? lastErrorDetails(true) : QString();
    // This replaces the whole record, status and details included, so the reply text must be taken
    // from the old record before this call.
    lastError.recordMessage(QStringLiteral("Failed to chunk job: %1: %2").arg(jobId.toString(), replyText));
    return false;
}

bool JSONClient::deleteJob(const QUuid& jobId)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(jobPath(jobId), &lastError);
}

} // namespace Ingest
