#include "search/thread/SearchThread.h"

#include "core/util/Retry.h"
#include "records/user/UserData.h"
#include "search/SearchLogging.h"
#include "search/client/SearchJSONClient.h"
#include "services/json/FailureWords.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDebug>
#include <QtCore/QMutex>

#include <algorithm>
#include <atomic>

namespace Search {

namespace {

// The searches added since start; only the log uses it.
std::atomic<int> searchThreadSearchCount{0};

constexpr unsigned long stepPauseMs = 10;

// Workers given up by their owners, until they end. The process waits a moment for them as it ends (a
// worker that runs then would outlive what it uses), but not for a request that stalls: quitting takes
// seconds whatever a service does.
QMutex abandonedLock;
QList<Thread*> abandonedWorkers;
constexpr unsigned long abandonedWaitAtExitMs = 3000;

void waitForAbandonedWorkers()
{
    QList<Thread*> workers;
    {
        QMutexLocker locker(&abandonedLock);
        workers = abandonedWorkers;
    }
    // One wait for them all, not one each.
    QDeadlineTimer deadline(abandonedWaitAtExitMs);
    for (Thread* worker : qAsConst(workers))
        if (!worker->wait(deadline))
            qCWarning(lcSearchThread) << "Search::Thread: a search still waits for the search service at exit";
}

} // namespace

// The worker's own state, built on the worker thread at the start of run and gone at its end.
class Thread::SearchThreadImpl
{
public:
    // The page of the latest cached search; its cache id names the set the thread owns on the server.
    ResultPage currentPage;
    // The search that made it, named in the failure report of its ranges.
    Description currentDescription;
    // Plain mode only: the worker has found its queue empty and ends the run.
    bool done = false;
};

class Thread::ThreadPrivate
{
public:
    // One lock over the queues, the completed lists and the worker's liveness: the worker holds it when
    // it decides to stop, and the owner when it hands work over, so no work lands in a queue that
    // nobody will look at again.
    mutable QMutex lock;
    bool paged = false;
    Quarn::UserData user;
    QList<Description> searches;
    // At most one: only the newest range request waits.
    QList<RangeRequest> requests;
    QList<QList<Result>> completedResults;
    QList<ResultPage> completedPages;
    // The worker will look at the queues again; false once it has decided to stop (plain mode) or
    // before it first started.
    bool workerActive = false;
    // The client of the running step, whose retries the destructor cuts short.
    JSONClient* currentClient = nullptr;
    // Set by the destructor only; the worker reads it once per turn and from its back-off sleeps.
    bool stopRequested = false;

    bool stopping() const
    {
        QMutexLocker locker(&lock);
        return stopRequested;
    }
};

namespace {

// A step's client, known to the owner while it lives.
class SearchStepClient
{
public:
    SearchStepClient(QMutex& lock, JSONClient*& current, const bool& stopRequested, const Quarn::UserData& user)
        : m_lock(lock)
        , m_current(current)
        , m_client(user)
    {
        // The requests time out together with the metadata client.
        m_client.setTimeoutSeconds(QuarnAPI::timeout());
        QMutexLocker locker(&m_lock);
        if (stopRequested)
            m_client.setRetry(false);
        m_current = &m_client;
    }
    ~SearchStepClient()
    {
        QMutexLocker locker(&m_lock);
        m_current = nullptr;
    }
    SearchStepClient(const SearchStepClient&) = delete;
    SearchStepClient& operator=(const SearchStepClient&) = delete;

    JSONClient* operator->() { return &m_client; }

private:
    QMutex& m_lock;
    JSONClient*& m_current;
    JSONClient m_client;
};

} // namespace

Thread::Thread(QObject* parent)
    : QThread(parent)
    , d(new ThreadPrivate)
{}

Thread::~Thread()
{
    {
        QMutexLocker locker(&abandonedLock);
        abandonedWorkers.removeAll(this);
    }
    qCDebug(lcSearchThread) << "MediaMetaDataSearchThread >> DTOR" << this;
    {
        QMutexLocker locker(&d->lock);
        d->stopRequested = true;
        if (d->currentClient)
            d->currentClient->setRetry(false);
    }
    quit();
    wait();
    qCDebug(lcSearchThread) << "MediaMetaDataSearchThread << DTOR";
    if (isRunning() || !isFinished())
        qCDebug(lcSearchThread) << "\nMediaMetaDataSearchThread - not shutdown";
}

void Thread::setPaged(bool paged)
{
    QMutexLocker locker(&d->lock);
    d->paged = paged;
}

bool Thread::isPaged() const
{
    QMutexLocker locker(&d->lock);
    return d->paged;
}

void Thread::setUser(const Quarn::UserData& user)
{
    QMutexLocker locker(&d->lock);
    d->user = user;
}

void Thread::addSearch(const Description& description)
{
    const int count = ++searchThreadSearchCount;
    qCDebug(lcSearchThread).nospace() << "search: " << count << "\n" << description;
    const Description expanded = description.expandKeywords();
    if (expanded != description)
        qCDebug(lcSearchThread) << "modified:" << expanded;

    bool startWorker = false;
    {
        QMutexLocker locker(&d->lock);
        if (!d->searches.isEmpty())
            qCDebug(lcSearchThread) << "searches:" << d->searches.size();
        if (d->searches.contains(expanded)) {
            qCDebug(lcSearchThread) << "skipping duplicate search";
            return;
        }
        d->searches.append(expanded);
        startWorker = !d->workerActive;
        d->workerActive = true;
    }
    if (startWorker) {
        // A worker that has just decided to stop is still unwinding; it holds no work any more.
        if (isRunning())
            wait();
        start(QThread::InheritPriority);
    }
}

void Thread::addRequest(const RangeRequest& request)
{
    qCDebug(lcSearchThread) << "thread request:" << request.requestId << request.start << request.count;
    qCDebug(lcSearchThread) << "REWQUEST>>>";
    bool startWorker = false;
    {
        QMutexLocker locker(&d->lock);
        if (!d->requests.isEmpty())
            qCDebug(lcSearchThread) << "requests:" << d->requests.size();
        qCDebug(lcSearchThread) << "  appending";
        d->requests.clear();
        d->requests.append(request);
        startWorker = !d->workerActive;
        d->workerActive = true;
    }
    if (startWorker) {
        qCDebug(lcSearchThread) << "  restarting";
        if (isRunning())
            wait();
        start(QThread::InheritPriority);
    }
    qCDebug(lcSearchThread) << "REQUEST <<<";
}

void Thread::abandon()
{
    {
        QMutexLocker locker(&d->lock);
        d->stopRequested = true;
        d->searches.clear();
        d->requests.clear();
        if (d->currentClient)
            d->currentClient->setRetry(false);
    }
    disconnect();
    setParent(nullptr);
    {
        QMutexLocker locker(&abandonedLock);
        static const bool waitAtExit = [] {
            qAddPostRoutine(waitForAbandonedWorkers);
            return true;
        }();
        Q_UNUSED(waitAtExit);
        abandonedWorkers.append(this);
    }
    // Either the worker ends after this connection is made, or it had ended before the check below:
    // a second deleteLater is harmless.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (!isRunning())
        deleteLater();
}

QList<Result> Thread::takeResults()
{
    QMutexLocker locker(&d->lock);
    if (d->completedResults.isEmpty()) {
        qCWarning(lcSearchThread) << "Search::Thread::takeResults: no completed search to take";
        return {};
    }
    return d->completedResults.takeFirst();
}

ResultPage Thread::takeRange()
{
    QMutexLocker locker(&d->lock);
    if (d->completedPages.isEmpty()) {
        qCWarning(lcSearchThread) << "Search::Thread::takeRange: no completed range to take";
        return {};
    }
    return d->completedPages.takeFirst();
}

void Thread::run()
{
    qCDebug(lcSearchThread) << "MediaMetaDataSearchThread::run()";
    SearchThreadImpl impl;
    bool paged;
    Quarn::UserData user;
    {
        QMutexLocker locker(&d->lock);
        paged = d->paged;
        user = d->user;
    }
    // Stopping cuts the back-off sleeps of the client's retries.
    Core::setThreadSleepInterrupt([this] { return d->stopping(); });

    // The thread's last error, in words, and whether the service did not answer; the request to the log.
    const auto reportFailure = [this](const Description& description) {
        const QString message = Util::JSONClient::lastErrorMessage();
        qCDebug(lcSearchThread).noquote() << "search failed:" << message;
        const int status = Util::JSONClient::lastHttpStatus();
        const bool away = Util::JSONClient::lastErrorIsRequestFailure()
            && (status == 0 || Util::JSONClient::lastTimedOut() || status == 502 || status == 503 || status == 504);
        QString words = Services::lastFailureExplained();
        if (words.isEmpty())
            words = QStringLiteral("the search failed");
        emit searchFailed(description, words, away);
    };

    while (!d->stopping() && !impl.done) {
        if (paged) {
            Description description;
            bool haveSearch = false;
            {
                QMutexLocker locker(&d->lock);
                if (!d->searches.isEmpty()) {
                    description = d->searches.takeFirst();
                    haveSearch = true;
                }
            }
            if (haveSearch && description.hasCriteria()) {
                if (!impl.currentPage.cacheId.isNull()) {
                    SearchStepClient client(d->lock, d->currentClient, d->stopRequested, user);
                    client->deleteCachedSearch(impl.currentPage.cacheId);
                    impl.currentPage = ResultPage();
                }
                SearchStepClient client(d->lock, d->currentClient, d->stopRequested, user);
                bool failed = false;
                impl.currentPage = client->createCachedSearch(description, &failed);
                impl.currentDescription = description;
                if (failed)
                    reportFailure(description);
                emit searchCreated(impl.currentPage.cacheId, impl.currentPage.total);
            } else {
                RangeRequest request;
                bool haveRequest = false;
                {
                    QMutexLocker locker(&d->lock);
                    if (!d->requests.isEmpty()) {
                        request = d->requests.takeFirst();
                        haveRequest = true;
                    }
                }
                if (haveRequest && !request.cacheId.isNull()) {
                    SearchStepClient client(d->lock, d->currentClient, d->stopRequested, user);
                    bool failed = false;
                    const ResultPage page = client->getCachedRange(request, &failed);
                    if (failed) {
                        reportFailure(impl.currentDescription);
                        emit rangeRequestFailed(request.requestId);
                    } else {
                        {
                            QMutexLocker locker(&d->lock);
                            d->completedPages.append(page);
                        }
                        emit rangeRequestCompleted(request.requestId);
                    }
                }
            }
        } else {
            Description description;
            {
                QMutexLocker locker(&d->lock);
                if (d->searches.isEmpty()) {
                    // Decided under the lock that hands work over: a search added from now on starts a
                    // new run.
                    d->workerActive = false;
                    impl.done = true;
                    break;
                }
                qCDebug(lcSearchThread) << "\n\nSearches:" << d->searches.size();
                description = d->searches.takeFirst();
            }
            if (!description.hasCriteria()) {
                // Only this search is dropped; those queued behind it still run.
                qCWarning(lcSearchThread) << "skipping invalid search";
                continue;
            }
            SearchStepClient client(d->lock, d->currentClient, d->stopRequested, user);
            bool failed = false;
            QList<Result> results = client->search(description, &failed);
            std::sort(results.begin(), results.end(),
                      [](const Result& a, const Result& b) { return a.clipID > b.clipID; });
            if (failed)
                reportFailure(description);
            {
                QMutexLocker locker(&d->lock);
                d->completedResults.append(results);
            }
            emit completed(description);
        }
        if (!d->stopping())
            msleep(stepPauseMs);
    }

    if (!impl.currentPage.cacheId.isNull()) {
        SearchStepClient client(d->lock, d->currentClient, d->stopRequested, user);
        client->deleteCachedSearch(impl.currentPage.cacheId);
        impl.currentPage = ResultPage();
    }
    qCDebug(lcSearchThread) << "exiting";
    Core::setThreadSleepInterrupt({});
}

} // namespace Search
