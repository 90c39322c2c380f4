#include "core/http/WrappableHttpRequest.h"

#include "core/http/HttpLogging.h"
#include "core/http/WrappableHttpRequestPrivate.h"

WrappableHttpRequest::WrappableHttpRequest(Kind kind, const QNetworkRequest& request, const QByteArray& body,
                                           int timeoutMs)
    : d(std::make_shared<WrappableHttpRequestPrivate>())
{
    d->kind = kind;
    d->request = request;
    d->body = body;
    d->timeoutMs = timeoutMs;
}

WrappableHttpRequest::~WrappableHttpRequest() = default;
WrappableHttpRequest::WrappableHttpRequest(const WrappableHttpRequest& other) = default;
WrappableHttpRequest& WrappableHttpRequest::operator=(const WrappableHttpRequest& other) = default;

WrappableHttpRequest::Kind WrappableHttpRequest::kind() const
{
    return d->kind;
}

QNetworkRequest WrappableHttpRequest::request() const
{
    return d->request;
}

QByteArray WrappableHttpRequest::body() const
{
    return d->body;
}

int WrappableHttpRequest::timeoutMs() const
{
    return d->timeoutMs;
}

void WrappableHttpRequest::setTimeoutMs(int timeoutMs)
{
    d->timeoutMs = timeoutMs;
}

qint64 WrappableHttpRequest::maxReplyBytes() const
{
    return d->maxReplyBytes;
}

void WrappableHttpRequest::setMaxReplyBytes(qint64 bytes)
{
    d->maxReplyBytes = bytes;
}

QByteArray WrappableHttpRequest::customVerb() const
{
    return d->customVerb;
}

void WrappableHttpRequest::setCustomVerb(const QByteArray& verb)
{
    d->customVerb = verb;
}

bool WrappableHttpRequest::succeeded() const
{
    QMutexLocker locker(&d->mutex);
    return d->finished && !d->aborted && d->errorText.isNull();
}

bool WrappableHttpRequest::isFinished() const
{
    QMutexLocker locker(&d->mutex);
    return d->finished;
}

bool WrappableHttpRequest::isAborted() const
{
    QMutexLocker locker(&d->mutex);
    return d->aborted;
}

QString WrappableHttpRequest::errorText() const
{
    QMutexLocker locker(&d->mutex);
    return d->errorText;
}

int WrappableHttpRequest::httpStatus() const
{
    QMutexLocker locker(&d->mutex);
    return d->httpStatus;
}

bool WrappableHttpRequest::tlsRefused() const
{
    QMutexLocker locker(&d->mutex);
    return d->tlsRefused;
}

QByteArray WrappableHttpRequest::replyBody() const
{
    QMutexLocker locker(&d->mutex);
    return d->replyBody;
}

QList<QPair<QByteArray, QByteArray>> WrappableHttpRequest::replyHeaders() const
{
    QMutexLocker locker(&d->mutex);
    return d->replyHeaders;
}

QByteArray WrappableHttpRequest::replyHeader(const QByteArray& name) const
{
    {
        QMutexLocker locker(&d->mutex);
        for (const auto& header : qAsConst(d->replyHeaders)) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
    }
    qCDebug(Core::lcHttpWrapper) << "header" << name << "not present";
    return QByteArray();
}

bool WrappableHttpRequest::startOnce()
{
    QMutexLocker locker(&d->mutex);
    if (d->started)
        return false;
    d->started = true;
    return true;
}

void WrappableHttpRequest::fail(const QString& errorText, bool aborted)
{
    QMutexLocker locker(&d->mutex);
    d->abandoned = true;
    d->finished = true;
    d->aborted = aborted;
    d->errorText = errorText;
}
