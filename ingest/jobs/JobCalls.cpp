#include "ingest/jobs/JobCalls.h"

#include "services/json/FailureWords.h"
#include "services/json/JSONClient.h"
#include "services/json/ServiceAnswers.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

namespace Ingest {

namespace {

// How long a request may wait before the window says that the ingest server is not answering.
constexpr int unansweredAfterMs = 3000;

const QString& ingestService()
{
    static const QString name = QStringLiteral("ingest");
    return name;
}

// The ingest server's requests wait on threads of their own: a list of jobs refreshed while the server
// stalls would otherwise take every thread of the service calls' pool, and the log's saves would wait
// behind them. Never destroyed, as the service calls' pool: the program's end does not wait for it.
QThreadPool* ingestCalls()
{
    static QThreadPool* const threads = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(4);
        return made;
    }();
    return threads;
}

} // namespace

JobCallEnd jobCallEnd(bool result)
{
    JobCallEnd end;
    end.succeeded = result && !Util::JSONClient::hasLastError();
    if (end.succeeded)
        return end;
    const int status = Util::JSONClient::lastHttpStatus();
    end.unanswered = Util::JSONClient::lastErrorIsRequestFailure()
        && (Util::JSONClient::lastTimedOut() || status == 0 || status >= 500);
    end.reason = Services::lastFailureExplained();
    return end;
}

void runJobCall(QObject* context, const std::function<JobCallEnd()>& request,
                const std::function<void(const JobCallEnd&)>& done)
{
    // Not the context's child: what done holds may be the last reference to the context, let go as the
    // watcher goes, and a child would then be deleted twice. It deletes itself once the request ended.
    auto* watcher = new QFutureWatcher<JobCallEnd>;
    QObject::connect(watcher, &QFutureWatcher<JobCallEnd>::finished, watcher, &QObject::deleteLater);
    auto* waiting = new QTimer(watcher);
    waiting->setSingleShot(true);
    QObject::connect(waiting, &QTimer::timeout, watcher,
                     [] { Services::ServiceAnswers::setAnswering(ingestService(), false); });
    QObject::connect(watcher, &QFutureWatcher<JobCallEnd>::finished, context, [watcher, waiting, done] {
        waiting->stop();
        const JobCallEnd end = watcher->result();
        Services::ServiceAnswers::setAnswering(ingestService(), !end.unanswered);
        done(end);
    });
    waiting->start(unansweredAfterMs);
    watcher->setFuture(QtConcurrent::run(ingestCalls(), [request] {
        Services::ServiceAnswers::cutPausesAtEnd();
        return request();
    }));
}

} // namespace Ingest
