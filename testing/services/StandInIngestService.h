#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostAddress>

#include <functional>
#include <memory>

namespace Testing {

// The job service of one ingest server as the client's tests and the stand-in cluster need it: jobs
// kept across calls under "/ingest/jobs" (a GET of which lists their ids). A job is created configuring, may be updated
// only then, started into "in progress", chunked only while in progress, read and deleted; an unknown job is 404 and a
// job in the wrong state 409 with a text body. A job whose clip name holds a folder separator is refused (400) with
// why, as the server that names its files by it does. Served on a thread of its own, on 127.0.0.1.
class StandInIngestService
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QByteArray body;
    };

    StandInIngestService();
    // Stops serving: later requests find nothing listening.
    ~StandInIngestService();
    StandInIngestService(const StandInIngestService&) = delete;
    StandInIngestService& operator=(const StandInIngestService&) = delete;

    // Called after a job was created, started, chunked, updated or deleted ("create", "start",
    // "chunk", "update", "delete"), on the service's thread and outside its lock.
    using JobObserver = std::function<void(const QUuid& job, const QByteArray& event)>;
    void setJobObserver(const JobObserver& observer);
    // A job posted without a user is owned by this one, as a server names the owner from the request's
    // login (this service is not handed the credentials). Empty, the default: the record's user alone.
    void setLoggedInUser(const QString& user);
    // Stops listening, as a service that went away; the jobs stay readable.
    void stop();
    // Listens again on the port it had before stop, over the jobs it kept; false when it cannot.
    bool restart();
    // Changes a kept job's state ("complete", ...); false for an unknown job.
    bool setJobState(const QUuid& id, const QString& state);
    // Sets one member of a kept job's record ("progress", "events", ...); false for an unknown job.
    bool setJobValue(const QUuid& id, const QString& key, const QVariant& value);
    // Holds these records as its jobs, and no others, each as the job its "job_id" names, as a server finds
    // its jobs in its database when it starts; a record that names no job is left out.
    void replaceJobs(const QList<QVariantMap>& jobs);

    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    // The job as the service keeps it; empty when there is none.
    QVariantMap job(const QUuid& id) const;
    QList<QUuid> jobIds() const;
    int jobCount() const;
    // Every request so far, in order of arrival.
    QList<Request> requests() const;
    int requestCount() const;
    // The next count requests of any kind get this status and body and change nothing.
    void failNext(int count, int status, const QByteArray& body);
    // The next count creates stall the service for this long each, then make their job and answer, as a
    // server that is busy does: a client that gave up meanwhile never hears of the job it made.
    void holdNextCreates(int count, int holdMs);
    // While held() says so, the service stalls: every request waits, then is carried out and answered,
    // as a server that hangs and comes back does. Asked on the service's thread.
    void holdWhile(const std::function<bool()>& held);

private:
    bool listen(quint16 port);

    class StandInIngestServicePrivate;
    std::shared_ptr<StandInIngestServicePrivate> d;
};

} // namespace Testing
