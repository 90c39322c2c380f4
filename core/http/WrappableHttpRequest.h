#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtNetwork/QNetworkRequest>

#include <memory>

// One HTTP request for a WrappableHttp, and its outcome. Copies share the one request: the caller
// keeps one, the thread that runs it another. The results may be read once the request is done.
class WrappableHttpRequest
{
public:
    // The numbers are the ones callers have always passed.
    enum class Kind : int { Head = 1, Get = 2, Put = 3, Post = 4, Delete = 5, Custom = 6 };

    // A time-out of -1 sets no limit.
    WrappableHttpRequest(Kind kind, const QNetworkRequest& request, const QByteArray& body = QByteArray(),
                         int timeoutMs = -1);
    ~WrappableHttpRequest();
    WrappableHttpRequest(const WrappableHttpRequest& other);
    WrappableHttpRequest& operator=(const WrappableHttpRequest& other);

    Kind kind() const;
    QNetworkRequest request() const;
    QByteArray body() const;
    int timeoutMs() const;
    void setTimeoutMs(int timeoutMs);
    // The largest reply body taken; a longer one (by its Content-Length or as it arrives) ends the
    // request with an error. -1, the default, sets no limit.
    qint64 maxReplyBytes() const;
    void setMaxReplyBytes(qint64 bytes);
    // The method of a Custom request.
    QByteArray customVerb() const;
    void setCustomVerb(const QByteArray& verb);

    // Not aborted and no error text.
    bool succeeded() const;
    bool isFinished() const;
    bool isAborted() const;
    // Null when there was no error; the network layer's text for a failed connection or an error
    // status.
    QString errorText() const;
    // -1 until a reply came.
    int httpStatus() const;
    // The TLS handshake failed: the peer answered and was refused (its certificate, or its TLS).
    bool tlsRefused() const;
    QByteArray replyBody() const;
    QList<QPair<QByteArray, QByteArray>> replyHeaders() const;
    // A reply header (the name compared without regard to case); a missing one is logged and empty.
    QByteArray replyHeader(const QByteArray& name) const;

private:
    // Marks the request as handed to a runner; false when it was handed over before.
    bool startOnce();
    // Ends the request here with an error; a runner that still has it finds it abandoned.
    void fail(const QString& errorText, bool aborted);

    friend class WrappableHttp;
    friend class HttpWrapper;
    struct WrappableHttpRequestPrivate;
    std::shared_ptr<WrappableHttpRequestPrivate> d;
};
