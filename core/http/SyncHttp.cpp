#include "core/http/SyncHttp.h"

#include "core/http/HttpLogging.h"
#include "core/http/HttpWrapper.h"
#include "core/http/WrappableHttp.h"

#include <QtCore/QUrl>

#include <initializer_list>

class SyncHttp::SyncHttpPrivate
{
public:
    QString host;
    Scheme scheme = Scheme::Http;
    int port = 0;
    Http::TlsPolicy tls;
    QByteArray authorization;
    int timeoutMs = DefaultTimeoutMs;
    qint64 maxReplyBytes = -1;
    QList<int> quietStatuses;
    QMap<QByteArray, QByteArray> headers;
    // Made with the first request.
    std::unique_ptr<HttpWrapper> wrapper;

    QString errorText;
    int httpStatus = 0;
    bool timedOut = false;
    QMap<QByteArray, QByteArray> replyHeaders;

    QUrl url(const QString& path) const;
    bool run(const char* method, WrappableHttpRequest::Kind kind, const QString& path, const QByteArray& body,
             const QString& accept, const QString& contentType, QByteArray& reply,
             std::initializer_list<int> successStatuses);
};

QUrl SyncHttp::SyncHttpPrivate::url(const QString& path) const
{
    QUrl url;
    url.setScheme(scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    // Path and query are set apart, so that no path can name another host ("//elsewhere/").
    const int query = path.indexOf(QLatin1Char('?'));
    QString pathPart = query < 0 ? path : path.left(query);
    if (!pathPart.startsWith(QLatin1Char('/')))
        pathPart.prepend(QLatin1Char('/'));
    url.setPath(pathPart, QUrl::TolerantMode);
    if (query >= 0)
        url.setQuery(path.mid(query + 1), QUrl::TolerantMode);
    return url;
}

bool SyncHttp::SyncHttpPrivate::run(const char* method, WrappableHttpRequest::Kind kind, const QString& path,
                                    const QByteArray& body, const QString& accept, const QString& contentType,
                                    QByteArray& reply, std::initializer_list<int> successStatuses)
{
    const QUrl requestUrl = url(path);
    QNetworkRequest networkRequest(requestUrl);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        networkRequest.setRawHeader(it.key(), it.value());
    if (!accept.isEmpty())
        networkRequest.setRawHeader("Accept", accept.toUtf8());
    if (!contentType.isEmpty())
        networkRequest.setRawHeader("Content-Type", contentType.toUtf8());
    if (!authorization.isEmpty())
        networkRequest.setRawHeader("Authorization", authorization);

    if (!wrapper)
        wrapper = std::make_unique<HttpWrapper>(std::make_unique<WrappableHttp>(host, quint16(port), tls));
    WrappableHttpRequest request(kind, networkRequest, body, timeoutMs > 0 ? timeoutMs : -1);
    request.setMaxReplyBytes(maxReplyBytes);
    wrapper->execute(request);

    errorText = request.errorText();
    httpStatus = qMax(0, request.httpStatus());
    timedOut = request.isAborted();
    replyHeaders.clear();
    const QList<QPair<QByteArray, QByteArray>> pairs = request.replyHeaders();
    for (const auto& header : pairs)
        replyHeaders.insert(header.first, header.second);
    reply = request.replyBody();

    bool success = false;
    if (request.succeeded()) {
        for (int status : successStatuses)
            success = success || status == httpStatus;
        if (!success)
            errorText = QStringLiteral("unexpected HTTP status %1").arg(httpStatus);
    }
    if (!success && httpStatus > 0 && quietStatuses.contains(httpStatus)) {
        qCDebug(Core::lcHttpSync).nospace().noquote()
            << "SyncHttp::" << method << ": " << requestUrl.toDisplayString() << " answered " << httpStatus;
    } else if (!success) {
        qCWarning(Core::lcHttpSync).nospace().noquote()
            << "SyncHttp::" << method << ": " << requestUrl.toDisplayString() << " failed, status " << httpStatus
            << ": " << errorText;
    }
    return success;
}

SyncHttp::SyncHttp(const QString& host, Scheme scheme, int port, const Http::TlsPolicy& tls, const QString& user,
                   const QString& password)
    : d(std::make_unique<SyncHttpPrivate>())
{
    d->host = host;
    d->scheme = scheme;
    d->port = port > 0 ? port : (scheme == Scheme::Https ? 443 : 80);
    d->tls = tls;
    if (!user.isEmpty() || !password.isEmpty())
        d->authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

SyncHttp::~SyncHttp() = default;

const QString& SyncHttp::host() const
{
    return d->host;
}

SyncHttp::Scheme SyncHttp::scheme() const
{
    return d->scheme;
}

int SyncHttp::port() const
{
    return d->port;
}

const Http::TlsPolicy& SyncHttp::tlsPolicy() const
{
    return d->tls;
}

void SyncHttp::setMaxReplyBytes(qint64 bytes)
{
    d->maxReplyBytes = bytes;
}

void SyncHttp::setQuietStatuses(const QList<int>& statuses)
{
    d->quietStatuses = statuses;
}

void SyncHttp::setTimeout(int timeoutMs)
{
    d->timeoutMs = timeoutMs;
}

int SyncHttp::timeout() const
{
    return d->timeoutMs;
}

void SyncHttp::setHeader(const QString& name, const QString& value)
{
    d->headers.insert(name.toUtf8(), value.toUtf8());
}

void SyncHttp::removeHeader(const QString& name)
{
    d->headers.remove(name.toUtf8());
}

QMap<QByteArray, QByteArray> SyncHttp::headers() const
{
    return d->headers;
}

bool SyncHttp::syncGet(const QString& path, QByteArray& reply, const QString& accept, const QString& contentType)
{
    return d->run("syncGet", WrappableHttpRequest::Kind::Get, path, QByteArray(), accept, contentType, reply, {200});
}

bool SyncHttp::syncGetWithData(const QString& path, const QByteArray& data, QByteArray& reply,
                               const QString& contentType)
{
    return d->run("syncGetWithData", WrappableHttpRequest::Kind::Get, path, data, contentType, QString(), reply, {200});
}

bool SyncHttp::syncPost(const QString& path, const QByteArray& data, QByteArray& reply, const QString& contentType,
                        const QString& accept)
{
    const QString type = contentType.isEmpty() ? QStringLiteral("application/json") : contentType;
    return d->run("syncPost", WrappableHttpRequest::Kind::Post, path, data, accept.isEmpty() ? type : accept, type,
                  reply, {200, 201, 202});
}

bool SyncHttp::syncPut(const QString& path, const QByteArray& data, QByteArray& reply, const QString& contentType)
{
    const QString type = contentType.isEmpty() ? QStringLiteral("application/json") : contentType;
    return d->run("syncPut", WrappableHttpRequest::Kind::Put, path, data, type, type, reply, {200, 204});
}

bool SyncHttp::syncDelete(const QString& path, QByteArray& reply, const QString& accept)
{
    return d->run("syncDelete", WrappableHttpRequest::Kind::Delete, path, QByteArray(), accept, QString(), reply,
                  {200, 204});
}

bool SyncHttp::syncDeleteWithData(const QString& path, const QByteArray& data, QByteArray& reply,
                                  const QString& contentType)
{
    return d->run("syncDeleteWithData", WrappableHttpRequest::Kind::Delete, path, data, contentType, contentType, reply,
                  {200});
}

qint64 SyncHttp::head(const QString& path)
{
    QByteArray reply;
    if (!d->run("head", WrappableHttpRequest::Kind::Head, path, QByteArray(), QString(), QString(), reply, {200}))
        return -1;
    for (auto it = d->replyHeaders.cbegin(); it != d->replyHeaders.cend(); ++it) {
        if (it.key().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 length = it.value().trimmed().toLongLong(&ok);
        if (!ok || length < 0) {
            qCWarning(Core::lcHttpSync) << "SyncHttp - bad content length received" << it.value().left(32) << "from"
                                        << d->url(path).toDisplayString();
            return -1;
        }
        return length;
    }
    qCWarning(Core::lcHttpSync) << "SyncHttp - no content length received"
                                << "from" << d->url(path).toDisplayString();
    return -1;
}

QString SyncHttp::errorText() const
{
    return d->errorText;
}

int SyncHttp::httpStatus() const
{
    return d->httpStatus;
}

bool SyncHttp::timedOut() const
{
    return d->timedOut;
}

QMap<QByteArray, QByteArray> SyncHttp::replyHeaders() const
{
    return d->replyHeaders;
}
