#pragma once

#include "core/http/TlsPolicy.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

// A blocking HTTP client of one host and port. Plain HTTP requests run on the calling thread over
// one kept-alive HTTP/1.1 connection, each written whole; HTTPS ones run on the client's own wrapper
// thread while the calling thread waits. Either waits at most the time-out. Not for concurrent use:
// give each thread its own (SyncHttpPool does); one thread at a time may use it.
//
// A kept-alive connection the peer has closed is replaced before a request goes out; when the peer
// closes it as the request goes out, a GET, HEAD, PUT or DELETE that got no answer is sent once more
// on a fresh connection (a POST is not: it may have been carried out).
//
// Each verb returns true only when the request completed and its status is one the verb counts as
// success: 200 for GET and for GET or DELETE with a body, 200 or 204 for DELETE and PUT, 200, 201
// or 202 for POST. Afterwards errorText(), httpStatus(), timedOut() and replyHeaders() describe it.
class SyncHttp
{
public:
    enum class Scheme { Http, Https };
    static constexpr int DefaultTimeoutMs = 60000;

    // port 0 is the scheme's default. Credentials, when either is not empty, go with every request
    // as HTTP Basic authentication. The TLS policy applies to HTTPS (by default the settings' policy).
    SyncHttp(const QString& host, Scheme scheme, int port = 0,
             const Http::TlsPolicy& tls = Http::TlsPolicy::fromSettings(), const QString& user = QString(),
             const QString& password = QString());
    ~SyncHttp();
    SyncHttp(const SyncHttp&) = delete;
    SyncHttp& operator=(const SyncHttp&) = delete;

    const QString& host() const;
    Scheme scheme() const;
    // The port requests go to (the scheme's default when made with 0).
    int port() const;
    const Http::TlsPolicy& tlsPolicy() const;

    // The time-out of each later request; 0 or less sets no limit.
    void setTimeout(int timeoutMs);
    int timeout() const;

    // The largest reply body of each later request (see WrappableHttpRequest); -1 sets no limit.
    void setMaxReplyBytes(qint64 bytes);
    // Statuses that later requests may fail with as a normal answer (a key that is not there): such a
    // failure is logged as debug, not as a warning. The request still fails.
    void setQuietStatuses(const QList<int>& statuses);

    // Extra headers sent with every later request, name and value as UTF-8.
    void setHeader(const QString& name, const QString& value);
    void removeHeader(const QString& name);
    QMap<QByteArray, QByteArray> headers() const;

    // Accept and Content-Type are each sent when not empty.
    bool syncGet(const QString& path, QByteArray& reply, const QString& accept = QString(),
                 const QString& contentType = QString());
    // A GET with a body; a content type that is not empty is sent as Accept.
    bool syncGetWithData(const QString& path, const QByteArray& data, QByteArray& reply,
                         const QString& contentType = QString());
    // An empty content type is "application/json"; an empty Accept is the content type.
    bool syncPost(const QString& path, const QByteArray& data, QByteArray& reply,
                  const QString& contentType = QString(), const QString& accept = QString());
    // An empty content type is "application/json", sent as both Accept and Content-Type.
    bool syncPut(const QString& path, const QByteArray& data, QByteArray& reply,
                 const QString& contentType = QString());
    // Accept is sent when not empty.
    bool syncDelete(const QString& path, QByteArray& reply, const QString& accept = QString());
    // A content type that is not empty is sent as both Accept and Content-Type.
    bool syncDeleteWithData(const QString& path, const QByteArray& data, QByteArray& reply,
                            const QString& contentType = QString());
    // The Content-Length of a HEAD reply of status 200; -1 otherwise, or when the header is missing
    // or not a number.
    qint64 head(const QString& path);

    // Of the last request: null when it succeeded.
    QString errorText() const;
    // 0 when no reply came.
    int httpStatus() const;
    // The time-out aborted it.
    bool timedOut() const;
    QMap<QByteArray, QByteArray> replyHeaders() const;

private:
    class SyncHttpPrivate;
    std::unique_ptr<SyncHttpPrivate> d;
};
