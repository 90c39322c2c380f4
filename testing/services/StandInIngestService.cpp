/*
 * Keeps ingest jobs in memory and answers the HTTP calls that create, read, update, start, chunk
 * and delete them. The server lives on its own thread; its handlers pass each request to answer(),
 * which applies any hold, lets answerLocked() work on the jobs under the mutex, and then tells the
 * observer. Test code reads and changes the same jobs from other threads under that mutex. The
 * jobs and recorded requests belong to the shared private state, not to the server, so they
 * survive stop() followed by restart().
 */
#include "testing/services/StandInIngestService.h"

#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Server.h"
#include "core/httpserver/TextResponse.h"
#include "core/util/Uuid.h"
#include "records/json/JsonText.h"

#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QThread>

#include <functional>

namespace Testing {

class StandInIngestService::StandInIngestServicePrivate
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    static Answer text(int status, const QByteArray& body) { return Answer{status, body, "text/plain"}; }

    // The server names an output's files by its clip name: a name that holds a folder separator names no
    // file, and the job is refused with why. The empty text for a job whose names all do.
    static QString unnameableClip(const QVariantMap& job)
    {
        // Walks channels, sources and outputs; a missing level reads as an empty list and a
        // missing clip name as an empty text, so both pass. The first bad name, such as "A/B",
        // ends the search.
        for (const QVariant& channel : job.value(QStringLiteral("channels")).toList()) {
            for (const QVariant& source : channel.toMap().value(QStringLiteral("sources")).toList()) {
                for (const QVariant& output : source.toMap().value(QStringLiteral("outputs")).toList()) {
                    const QString name = output.toMap().value(QStringLiteral("clipname")).toString();
                    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
                        return QStringLiteral("the clip name \"%1\" cannot name a file on the ingest server, as it "
                                              "holds a folder separator")
                            .arg(name);
                }
            }
        }
        return QString();
    }

    // Runs on the server's thread. The mutex is released during the waits, so tests can still call
    // the setters and read jobs while a request is held.
    Answer answer(const QByteArray& method, const QString& path, const QByteArray& body)
    {
        int holdMs = 0;
        {
            QMutexLocker lock(&mutex);
            // Counted down per POST whatever its path. After holdNextCreates(2, 500) the next two
            // wait 500 ms each and the third goes straight through.
            if (method == "POST" && heldCreates > 0) {
                --heldCreates;
                holdMs = createHoldMs;
            }
        }
        // The service's one thread stalls: every request waits, and the job is made at the end.
        if (holdMs > 0)
            QThread::msleep(static_cast<unsigned long>(holdMs));
        // Copied once, so a later holdWhile() does not free a request that already waits: the
        // function it waits on must itself turn false. It is called without the mutex, and stop()
        // cannot finish before it does, as that needs this thread.
        std::function<bool()> stalled;
        {
            QMutexLocker lock(&mutex);
            stalled = held;
        }
        while (stalled && stalled())
            QThread::msleep(50);
        QUuid changedJob;
        QByteArray event;
        const Answer reply = answerLocked(method, path, body, changedJob, event);
        JobObserver notify;
        {
            QMutexLocker lock(&mutex);
            notify = observer;
        }
        // The event is empty for reads and refusals, which are not reported. The observer is
        // called with the mutex released, since it would otherwise deadlock on calling
        // setJobState() or job(), and before the reply is returned to the server.
        if (notify && !event.isEmpty())
            notify(changedJob, event);
        return reply;
    }

    // Takes the mutex itself, so callers must not hold it. changedJob and event are outputs; the
    // event is filled in just where a job was really changed.
    Answer answerLocked(const QByteArray& method, const QString& path, const QByteArray& body, QUuid& changedJob,
                        QByteArray& event)
    {
        QMutexLocker lock(&mutex);
        // Recorded first, so requests() also shows those that are failed on purpose or refused.
        requests.append(Request{method, path, body});
        if (failures > 0) {
            --failures;
            return failure;
        }
        // Cuts off the common prefix: "/ingest/jobs/<id>/start" leaves the parts "<id>" and
        // "start", while "/ingest/jobs", with or without a slash at the end, leaves none and means
        // the whole collection.
        const QStringList parts = path.mid(int(qstrlen("/ingest/jobs"))).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            // The ids of the jobs kept, for tests that count them.
            if (method == "GET") {
                QVariantList ids;
                for (const QUuid& id : jobs.keys())
                    ids.append(uuidToString(id));
                return Answer{200, variantToJson(ids), "application/json"};
            }
            if (method != "POST")
                return text(405, "jobs are created by POST");
            const QVariant value = jsonToVariant(body);
            if (value.userType() != QMetaType::QVariantMap)
                return text(400, "a job is a JSON object");
            const QString refusal = unnameableClip(value.toMap());
            if (!refusal.isEmpty())
                return text(400, refusal.toUtf8());
            const QUuid id = newUuid();
            QVariantMap job = value.toMap();
            // Inserted over what the client sent, so it can choose neither the id nor, further
            // down, the first state or the creation time. A user it names is kept; the logged-in
            // one just fills a gap.
            job.insert(QStringLiteral("job_id"), uuidToString(id));
            if (job.value(QStringLiteral("user")).toString().isEmpty() && !loggedInUser.isEmpty())
                job.insert(QStringLiteral("user"), loggedInUser);
            job.insert(QStringLiteral("state"), QStringLiteral("configuring"));
            job.insert(QStringLiteral("created"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            jobs.insert(id, job);
            changedJob = id;
            event = "create";
            // The reply is the bare id as a JSON string, not the job.
            return Answer{200, variantToJson(uuidToString(id)), "application/json"};
        }
        const QUuid id(parts.first());
        // Text that is not a UUID gives a null id and so 404. The check has to come before
        // jobs[id], which would insert an empty job for an unknown id.
        if (id.isNull() || !jobs.contains(id) || parts.size() > 2)
            return text(404, "no such job");
        QVariantMap& job = jobs[id];
        const QString state = job.value(QStringLiteral("state")).toString();
        const QString action = parts.value(1);
        if (action.isEmpty() && method == "GET")
            return Answer{200, variantToJson(job), "application/json"};
        changedJob = id;
        // Allowed in any state. The reference job points into the map and is invalid after
        // remove(), so nothing may use it from there on.
        if (action.isEmpty() && method == "DELETE") {
            event = "delete";
            jobs.remove(id);
            return Answer{200, {}, {}};
        }
        if (action.isEmpty() && method == "PUT") {
            if (state != QLatin1String("configuring"))
                return text(409, "job is " + state.toUtf8());
            QVariantMap update = jsonToVariant(body).toMap();
            const QString refusal = unnameableClip(update);
            if (!refusal.isEmpty())
                return text(400, refusal.toUtf8());
            // An update replaces the whole job, so the values the server owns are carried over
            // from the old one. Other keys that the update leaves out are gone.
            update.insert(QStringLiteral("job_id"), uuidToString(id));
            update.insert(QStringLiteral("state"), state);
            update.insert(QStringLiteral("created"), job.value(QStringLiteral("created")));
            job = update;
            event = "update";
            return Answer{200, "true", "application/json"};
        }
        // Leaves "configuring", the one state that accepts updates and a start, so a second start
        // gets 409. No timer here moves a "pending" job on; it stays so until its state is set
        // from outside.
        if (action == QLatin1String("start") && method == "PUT") {
            if (state != QLatin1String("configuring"))
                return text(409, "job is " + state.toUtf8());
            // A job with a schedule waits for its start; the ingest server's clock runs it.
            const bool scheduled = !job.value(QStringLiteral("schedule"))
                                        .toMap()
                                        .value(QStringLiteral("start_date"))
                                        .toString()
                                        .isEmpty();
            job.insert(QStringLiteral("state"), scheduled ? QStringLiteral("pending") : QStringLiteral("in progress"));
            job.insert(QStringLiteral("started"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            job.insert(QStringLiteral("progress"), 0);
            event = "start";
            return Answer{200, "true", "application/json"};
        }
        if (action == QLatin1String("chunk") && method == "PUT") {
            if (state != QLatin1String("in progress"))
                return text(409, "job is " + state.toUtf8());
            QVariantList chunks = job.value(QStringLiteral("chunks")).toList();
            // An empty body records "now", otherwise the body's "at" value. An empty request
            // followed by one with "at" set to "T1" gives the list "now", "T1".
            chunks.append(body.isEmpty() ? QVariant(QStringLiteral("now"))
                                         : jsonToVariant(body).toMap().value(QStringLiteral("at")));
            job.insert(QStringLiteral("chunks"), chunks);
            event = "chunk";
            return Answer{200, "true", "application/json"};
        }
        // Reached by unknown actions and by known ones with the wrong method, such as a GET of
        // "start".
        return text(405, "not a job operation");
    }

    // Guards the fields from observer to held. The ones from thread on are used by listen() and
    // stop() without it, so those calls belong on one controlling thread.
    mutable QMutex mutex;
    JobObserver observer;
    QString loggedInUser;
    QMap<QUuid, QVariantMap> jobs;
    QList<Request> requests;
    int failures = 0;
    Answer failure;
    int heldCreates = 0;
    int createHoldMs = 0;
    std::function<bool()> held;

    QThread thread;
    Http::Server* server = nullptr;
    bool listening = false;
    // Filled in by stop(), so that restart() can return to the same port.
    quint16 port = 0;
};

namespace {

// Hands every request of its path to the service's state.
class StandInIngestHandler : public Http::RequestHandler
{
public:
    using Answer = std::function<std::unique_ptr<Http::Response>(const QByteArray& method, const QString& path,
                                                                 const QByteArray& body)>;

    StandInIngestHandler(const QString& path, Http::Server* server, Answer answer)
        : RequestHandler(path, server)
        , m_answer(std::move(answer))
    {}

    // The four overrides differ in the method name they pass on. answerLocked() compares it
    // exactly, so the upper-case spelling matters.
    std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray&) override
    {
        return m_answer("GET", path(), body);
    }
    std::unique_ptr<Http::Response> handlePost(const QByteArray& body, const QByteArray&) override
    {
        return m_answer("POST", path(), body);
    }
    std::unique_ptr<Http::Response> handlePut(const QByteArray& body, const QByteArray&) override
    {
        return m_answer("PUT", path(), body);
    }
    std::unique_ptr<Http::Response> handleDelete(const QByteArray& body, const QByteArray&) override
    {
        return m_answer("DELETE", path(), body);
    }

private:
    Answer m_answer;
};

} // namespace

// Port 0 lets the system choose a free one, which port() then gives.
StandInIngestService::StandInIngestService()
    : d(std::make_shared<StandInIngestServicePrivate>())
{
    listen(0);
}

bool StandInIngestService::listen(quint16 port)
{
    // A server that exists is kept and the port ignored, even if its attempt to listen failed;
    // stop() has to come before another try.
    if (d->server)
        return d->listening;
    d->server = new Http::Server;
    // Requests are then handled on the server's one thread, so a held request stalls the others
    // too.
    d->server->setThreaded(false);
    // The handlers share ownership of the state, so it cannot be freed before stop() deletes the
    // server.
    std::shared_ptr<StandInIngestServicePrivate> shared = d;
    const StandInIngestHandler::Answer answer = [shared](const QByteArray& method, const QString& path,
                                                         const QByteArray& body) -> std::unique_ptr<Http::Response> {
        const StandInIngestServicePrivate::Answer reply = shared->answer(method, path, body);
        return std::make_unique<Http::TextResponse>(reply.status, QString::fromUtf8(reply.body), reply.contentType);
    };
    d->server->addRequestHandlerFactory(QRegExp(QStringLiteral("/ingest/jobs(/.*)?")),
                                        [answer](const QString& path, Http::Server* server) {
                                            return std::make_unique<StandInIngestHandler>(path, server, answer);
                                        });
    // The thread must be running before the blocking call below, which would otherwise wait
    // forever. Listening is done on that thread because the server's sockets have to belong to it.
    // The pointer to the result is valid as this call waits for the answer.
    d->thread.start();
    d->server->moveToThread(&d->thread);
    Http::Server* server = d->server;
    bool* listening = &d->listening;
    QMetaObject::invokeMethod(
        server, [server, listening, port] { *listening = server->listen(QHostAddress::LocalHost, port); },
        Qt::BlockingQueuedConnection);
    return d->listening;
}

// Takes the port noted by stop(). Without a stop() before it, it changes nothing and returns
// whether the server listens.
bool StandInIngestService::restart()
{
    return listen(d->port);
}

StandInIngestService::~StandInIngestService()
{
    stop();
}

// Must not be called on the server's own thread, for instance from the observer: the blocking call
// would wait for itself. Does nothing when already stopped, so the destructor can follow an
// explicit stop().
void StandInIngestService::stop()
{
    Http::Server* server = d->server;
    if (!server)
        return;
    // Read first, as the server is gone after the next step. It is deleted on its own thread,
    // where its sockets live, and so before that thread's event loop is ended.
    d->port = server->serverPort();
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    d->server = nullptr;
    d->listening = false;
    d->thread.quit();
    d->thread.wait();
}

void StandInIngestService::setLoggedInUser(const QString& user)
{
    QMutexLocker lock(&d->mutex);
    d->loggedInUser = user;
}

void StandInIngestService::setJobObserver(const JobObserver& observer)
{
    QMutexLocker lock(&d->mutex);
    d->observer = observer;
}

// Sets any text without checking the order of states, and does not call the observer. False for an
// unknown job.
bool StandInIngestService::setJobState(const QUuid& id, const QString& state)
{
    QMutexLocker lock(&d->mutex);
    if (!d->jobs.contains(id))
        return false;
    d->jobs[id].insert(QStringLiteral("state"), state);
    return true;
}

bool StandInIngestService::setJobValue(const QUuid& id, const QString& key, const QVariant& value)
{
    QMutexLocker lock(&d->mutex);
    if (!d->jobs.contains(id))
        return false;
    d->jobs[id].insert(key, value);
    return true;
}

void StandInIngestService::holdNextCreates(int count, int holdMs)
{
    QMutexLocker lock(&d->mutex);
    d->heldCreates = count;
    d->createHoldMs = holdMs;
}

// An empty function ends the holding for requests still to come.
void StandInIngestService::holdWhile(const std::function<bool()>& held)
{
    QMutexLocker lock(&d->mutex);
    d->held = held;
}

// Jobs are stored as given, keyed by their "job_id"; those without a valid one are left out, and
// of two with the same id the later stays. Recorded requests are kept.
void StandInIngestService::replaceJobs(const QList<QVariantMap>& jobs)
{
    QMutexLocker lock(&d->mutex);
    d->jobs.clear();
    for (const QVariantMap& job : jobs) {
        const QUuid id(job.value(QStringLiteral("job_id")).toString());
        if (!id.isNull())
            d->jobs.insert(id, job);
    }
}

bool StandInIngestService::isListening() const
{
    return d->listening;
}

QHostAddress StandInIngestService::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInIngestService::port() const
{
    // While stopped this still gives the last port, so a client can be pointed at a server that is
    // down.
    return d->server ? d->server->serverPort() : d->port;
}

// An unknown id gives an empty map.
QVariantMap StandInIngestService::job(const QUuid& id) const
{
    QMutexLocker lock(&d->mutex);
    return d->jobs.value(id);
}

// In the order of the ids as the map sorts them, not in the order of creation.
QList<QUuid> StandInIngestService::jobIds() const
{
    QMutexLocker lock(&d->mutex);
    return d->jobs.keys();
}

int StandInIngestService::jobCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->jobs.size();
}

QList<StandInIngestService::Request> StandInIngestService::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

int StandInIngestService::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests.size();
}

// Applies to the next requests of any method and replaces an earlier setting; a count of 0 cancels
// it. The failed requests leave the jobs untouched.
void StandInIngestService::failNext(int count, int status, const QByteArray& body)
{
    QMutexLocker lock(&d->mutex);
    d->failures = count;
    d->failure = StandInIngestServicePrivate::text(status, body);
}

} // namespace Testing
