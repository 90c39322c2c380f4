#include "core/http/HttpWrapper.h"

#include "core/http/HttpLogging.h"
#include "core/http/WrappableHttp.h"
#include "core/http/WrappableHttpRequestPrivate.h"

#include <QtCore/QSemaphore>

HttpWrapper::HttpWrapper(std::unique_ptr<WrappableHttp> http, QObject* parent)
    : QThread(parent)
    , m_http(std::move(http))
{
    m_http->setParent(nullptr);
    m_http->moveToThread(this);
    start();
    QSemaphore running;
    QMetaObject::invokeMethod(
        m_http.get(), [&running] { running.release(); }, Qt::QueuedConnection);
    running.acquire();
}

HttpWrapper::~HttpWrapper()
{
    quit();
    wait();
}

WrappableHttp* HttpWrapper::http() const
{
    return m_http.get();
}

void HttpWrapper::run()
{
    exec();
    m_http.reset();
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

    WrappableHttp* http = m_http.get();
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
    if (request.d->done.tryAcquire(1, AbortWaitMs))
        return request.succeeded();

    qCWarning(Core::lcHttpWrapper) << "HttpWrapper::execute: no answer from the wrapper thread" << AbortWaitMs
                                   << "ms after aborting" << request.request().url();
    request.fail(text, true);
    return false;
}
