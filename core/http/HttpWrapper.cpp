/*
 * Gives a WrappableHttp its own thread and lets callers on other threads block on its requests.
 * The constructor moves the object over, and run() keeps its event loop going until the destructor
 * quits it. execute() posts start() to that loop and sleeps on the request's semaphore; on
 * time-out it posts abort() the same way. Work reaches the object through queued calls, so it runs
 * on the wrapper thread.
 */
#include "core/http/HttpWrapper.h"

#include "core/http/HttpLogging.h"
#include "core/http/WrappableHttp.h"
#include "core/http/WrappableHttpRequestPrivate.h"

#include <QtCore/QSemaphore>

#include <atomic>

class HttpWrapper::HttpWrapperPrivate
{
public:
    explicit HttpWrapperPrivate(std::unique_ptr<WrappableHttp> http)
        : http(std::move(http))
    {}

    std::unique_ptr<WrappableHttp> http;
    std::atomic<int> abortWaitMs{AbortWaitMs};
};

HttpWrapper::HttpWrapper(std::unique_ptr<WrappableHttp> http, QObject* parent)
    : QThread(parent)
    , d(std::make_unique<HttpWrapperPrivate>(std::move(http)))
{
    // Qt refuses to move an object that has a parent, so the parent goes first; the unique_ptr
    // remains the owner.
    d->http->setParent(nullptr);
    d->http->moveToThread(this);
    start();
    QSemaphore running;
    QMetaObject::invokeMethod(
        d->http.get(), [&running] { running.release(); }, Qt::QueuedConnection);
    running.acquire();
}

HttpWrapper::~HttpWrapper()
{
    quit();
    wait();
}

WrappableHttp* HttpWrapper::http() const
{
    return d->http.get();
}

void HttpWrapper::setAbortWaitMs(int waitMs)
{
    d->abortWaitMs = waitMs;
}

void HttpWrapper::run()
{
    exec();
    // Deleted here, on the thread the object lives in; wait() in the destructor lets this finish
    // before `d` goes.
    d->http.reset();
}

bool HttpWrapper::execute(WrappableHttpRequest& request)
{
    // A request runs once: running it again, or while another thread runs it, takes a fresh copy of
    // its inputs.
    if (!request.startOnce()) {
        WrappableHttpRequest fresh(request.kind(), request.request(), request.body(), request.timeoutMs());
        fresh.setCustomVerb(request.customVerb());
        fresh.startOnce();
        request = fresh;
    }
    if (QThread::currentThread() == this) {
        qCWarning(Core::lcHttpWrapper)
            << "HttpWrapper::execute: called on the wrapper thread, which would wait for itself";
        request.fail(QStringLiteral("request made on its own wrapper thread"), false);
        return false;
    }

    WrappableHttp* http = d->http.get();
    // The queued calls hold their own copy, since execute() may give up and return before they
    // run.
    const WrappableHttpRequest running = request;
    QMetaObject::invokeMethod(
        http, [http, running] { http->start(running); }, Qt::QueuedConnection);

    const int timeoutMs = request.timeoutMs();
    if (timeoutMs < 0) {
        request.d->done.acquire();
        return request.succeeded();
    }
    if (request.d->done.tryAcquire(1, timeoutMs))
        return request.succeeded();

    const QString text = QStringLiteral("request timed out after %1 ms").arg(timeoutMs);
    qCWarning(Core::lcHttpWrapper) << "request timed out after" << timeoutMs << "ms" << request.request().url();
    QMetaObject::invokeMethod(
        http, [http, running, text] { http->abort(running, text); }, Qt::QueuedConnection);
    // With a time-out of 3000 ms and the default abort wait, a call lasts about 8000 ms at worst.
    const int abortWaitMs = d->abortWaitMs;
    if (request.d->done.tryAcquire(1, abortWaitMs))
        return request.succeeded();

    qCWarning(Core::lcHttpWrapper) << "HttpWrapper::execute: no answer from the wrapper thread" << abortWaitMs
                                   << "ms after aborting" << request.request().url();
    request.fail(text, true);
    return false;
}
