/*
 * Sends each request through one network access manager and tracks it, by its reply, until it
 * ends. start() either completes a request at once with an error or enters it in the running map;
 * from there the manager's finished signal leads to onFinished(), which takes it out, stores the
 * results and completes it. abort() and the size limit end a reply early but go through the same
 * onFinished(). The map has no lock and belongs to this object's thread, while the request's mutex
 * guards the results and error text written here.
 */
#include "core/http/WrappableHttp.h"

#include "core/http/HeaderFields.h"
#include "core/http/HttpLogging.h"
#include "core/http/WrappableHttpRequestPrivate.h"

#include <QtCore/QHash>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

class WrappableHttp::WrappableHttpPrivate
{
public:
    QString host;
    quint16 port = 0;
    Http::TlsPolicy tls;
    // Made on first use, so that it belongs to the thread the requests run on.
    QNetworkAccessManager* manager = nullptr;
    // Built at the first https request and then reused, so a CA file that changes later is not
    // read again by this object.
    QSslConfiguration sslConfiguration;
    bool sslConfigured = false;
    // The shared pointer keeps a request's data alive until its reply ends, even when the caller
    // has let go of the request.
    QHash<QNetworkReply*, std::shared_ptr<WrappableHttpRequest::WrappableHttpRequestPrivate>> running;
};

WrappableHttp::WrappableHttp(const QString& host, quint16 port, const Http::TlsPolicy& tls, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<WrappableHttpPrivate>())
{
    d->host = host;
    d->port = port;
    d->tls = tls;
}

WrappableHttp::~WrappableHttp()
{
    // Disconnected first, so that no finished signal reaches onFinished() and changes the map
    // during the loop below.
    if (d->manager)
        d->manager->disconnect(this);
    for (auto it = d->running.begin(); it != d->running.end(); ++it) {
        // The reply is a child of the manager and is deleted with it, so the request must not keep
        // the pointer.
        it.value()->reply = nullptr;
        it.value()->complete(QStringLiteral("request cancelled"));
    }
    d->running.clear();
    // Deleted here and not left to QObject, which deletes children only after d is gone; a late
    // progress signal from a reply still looks into d->running.
    delete d->manager;
}

const QString& WrappableHttp::host() const
{
    return d->host;
}

quint16 WrappableHttp::port() const
{
    return d->port;
}

const Http::TlsPolicy& WrappableHttp::tlsPolicy() const
{
    return d->tls;
}

void WrappableHttp::start(const WrappableHttpRequest& request)
{
    const std::shared_ptr<WrappableHttpRequest::WrappableHttpRequestPrivate>& data = request.d;
    // The network layer writes header lines as given: a line break in one would add lines of the
    // sender's choice to the request.
    const QList<QByteArray> names = data->request.rawHeaderList();
    for (const QByteArray& name : names) {
        const QByteArray value = data->request.rawHeader(name);
        if (!Http::hasLineBreak(name) && !Http::hasLineBreak(value))
            continue;
        // The name is quoted short and with its line breaks spelled out, so that it cannot break the log.
        const QByteArray shown = name.left(64).replace('\r', "\\r").replace('\n', "\\n");
        const QString error = QStringLiteral("header \"%1\" holds a line break").arg(QString::fromUtf8(shown));
        qCWarning(Core::lcHttpWrapper).noquote() << "WrappableHttp::start:" << error << "in the request to"
                                                 << data->request.url().toDisplayString() << "- not sent";
        // Every way out that sends nothing must complete the request, since no finished signal
        // will come to do it.
        data->complete(error);
        return;
    }
    if (!d->manager) {
        d->manager = new QNetworkAccessManager(this);
        d->manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        connect(d->manager, &QNetworkAccessManager::finished, this, &WrappableHttp::onFinished);
        connect(d->manager, &QNetworkAccessManager::sslErrors, this,
                [this](QNetworkReply* reply, const QList<QSslError>& errors) {
                    // This handler only logs. It never calls ignoreSslErrors(), so an error
                    // reported under a checking policy still fails the request.
                    if (d->tls.ignoreCertificateErrors())
                        return;
                    for (const QSslError& error : errors)
                        qCWarning(Core::lcHttpWrapper)
                            << "WrappableHttp: TLS peer of" << reply->url().host() << "refused:" << error.errorString();
                });
    }

    // A copy, so that the TLS configuration is not written into the caller's request.
    QNetworkRequest networkRequest = data->request;
    if (networkRequest.url().scheme() == QLatin1String("https")) {
        if (!d->sslConfigured) {
            d->sslConfiguration = d->tls.sslConfiguration();
            d->sslConfigured = true;
        }
        networkRequest.setSslConfiguration(d->sslConfiguration);
    }

    QNetworkReply* reply = nullptr;
    switch (data->kind) {
    case WrappableHttpRequest::Kind::Head:
        reply = d->manager->head(networkRequest);
        break;
    case WrappableHttpRequest::Kind::Get:
        // The manager's get() takes no body, so a GET with one goes out as a custom request;
        // DELETE below does the same. PUT and POST pass their body even when it is empty.
        reply = data->body.isEmpty() ? d->manager->get(networkRequest)
                                     : d->manager->sendCustomRequest(networkRequest, "GET", data->body);
        break;
    case WrappableHttpRequest::Kind::Put:
        reply = d->manager->put(networkRequest, data->body);
        break;
    case WrappableHttpRequest::Kind::Post:
        reply = d->manager->post(networkRequest, data->body);
        break;
    case WrappableHttpRequest::Kind::Delete:
        reply = data->body.isEmpty() ? d->manager->deleteResource(networkRequest)
                                     : d->manager->sendCustomRequest(networkRequest, "DELETE", data->body);
        break;
    case WrappableHttpRequest::Kind::Custom:
        reply = d->manager->sendCustomRequest(networkRequest, data->customVerb, data->body);
        break;
    default:
        qCWarning(Core::lcHttpWrapper) << "WrappableHttp - unknown request" << int(data->kind);
        data->complete(QStringLiteral("unknown request kind %1").arg(int(data->kind)));
        return;
    }
    data->reply = reply;
    // The entry must exist before the event loop runs again: onFinished() ignores a reply that is
    // not in the map, and the request would never complete.
    d->running.insert(reply, data);
    if (data->maxReplyBytes >= 0) {
        const qint64 limit = data->maxReplyBytes;
        // The total is the Content-Length when the peer sent one; what arrived counts either way.
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, limit](qint64 received, qint64 total) {
            // With a limit of 1000, a Content-Length of 5000 stops the reply at its first progress
            // signal. Without that header total is -1, and the reply runs until more than 1000
            // bytes have arrived. A limit of 0 refuses any body.
            if (received <= limit && total <= limit)
                return;
            // The entry is gone once the reply has finished. The copied pointer also keeps the
            // data alive while abort() below takes the entry out of the map.
            const std::shared_ptr<WrappableHttpRequest::WrappableHttpRequestPrivate> running = d->running.value(reply);
            if (!running)
                return;
            qCWarning(Core::lcHttpWrapper).noquote() << "WrappableHttp: the reply of" << reply->url().toDisplayString()
                                                     << "is larger than" << limit << "bytes; dropped";
            {
                QMutexLocker locker(&running->mutex);
                // An error text that is already there is kept. The aborted flag stays untouched,
                // since only abort() sets it.
                if (running->errorText.isNull())
                    running->errorText = QStringLiteral("reply larger than %1 bytes").arg(limit);
            }
            reply->abort();
        });
    }
}

void WrappableHttp::abort(const WrappableHttpRequest& request, const QString& errorText)
{
    QNetworkReply* reply = request.d->reply;
    // A request that has finished, or that runs on another WrappableHttp, is left alone.
    if (!reply || !d->running.contains(reply))
        return;
    {
        // The text is set before reply->abort(), which runs onFinished() before it returns. The
        // lock ends first because onFinished() takes the same mutex.
        QMutexLocker locker(&request.d->mutex);
        request.d->aborted = true;
        request.d->errorText = errorText;
    }
    reply->abort(); // finishes the reply at once
}

void WrappableHttp::onFinished(QNetworkReply* reply)
{
    // Not deleted directly: this runs inside a signal of the reply, possibly with its abort()
    // still on the stack.
    reply->deleteLater();
    const std::shared_ptr<WrappableHttpRequest::WrappableHttpRequestPrivate> data = d->running.take(reply);
    if (!data)
        return;
    data->reply = nullptr;
    QString errorText;
    {
        QMutexLocker locker(&data->mutex);
        // An abandoned request gets no results, but it is still completed below.
        if (!data->abandoned) {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Without an HTTP answer, as when the connection fails, there is no status and
            // httpStatus keeps its value.
            if (status.isValid())
                data->httpStatus = status.toInt();
            // An aborted reply is already closed and cannot be read.
            if (reply->isOpen())
                data->replyBody = reply->readAll();
            data->replyHeaders = reply->rawHeaderPairs();
            data->tlsRefused = reply->error() == QNetworkReply::SslHandshakeFailedError;
        }
    }
    // Qt counts HTTP statuses such as 404 as errors too, so a request can fail here with its
    // status, headers and body already stored.
    if (reply->error() != QNetworkReply::NoError) {
        errorText = reply->errorString();
        // Without an error the text passed on is null, so a failure must carry some text to differ
        // from success.
        if (errorText.isEmpty())
            errorText = QStringLiteral("unknown error");
    }
    data->complete(errorText);
}
