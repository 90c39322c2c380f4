#pragma once

#include "services/json/JSONClientLastError.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

#include <functional>
#include <memory>

class SyncHttp;

namespace Util {

// The base of the clients of the cluster's JSON-over-HTTP services. Each request is one blocking
// HTTP request on the calling thread through a pooled SyncHttp; passing failures are retried with
// growing pauses when retrying is on, and the outcome is left in the calling thread's last error.
//
// The client's own state (credentials, time-out, flags) is guarded, so one client may be shared by
// threads, and each thread has its own connections (setting "client/global-pool", default true) and
// its own last error.
class JSONClient
{
public:
    enum class Scheme { Http = 0, Https = 1 };
    static constexpr int DefaultTimeoutMs = 60000;

    explicit JSONClient(const QPair<QString, QString>& credentials);
    JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials);
    // Empties the calling thread's last error.
    virtual ~JSONClient();
    JSONClient(const JSONClient&) = delete;
    JSONClient& operator=(const JSONClient&) = delete;

    // True when there is an address; the base ignores the time-out.
    virtual bool isAvailable(int timeoutSeconds);
    // The address requests go to; the given one in the base, null when none was given.
    virtual QHostAddress address();
    // Adds the client's own headers before each request; the base adds none.
    virtual void addHeaders(SyncHttp* http);
    // The explicit port, else 0 (the scheme's default).
    virtual int port();
    // The path actually requested; the base's is the path.
    virtual QString prefixedPath(const QString& path);
    // The liveness request's path; empty in the base.
    virtual QString pingPath() const;
    // The largest reply body a request takes; -1 (the base) sets no limit.
    virtual qint64 maxReplyBytes() const;
    // Failure statuses that are a normal answer of the service, logged without a warning; none in
    // the base.
    virtual QList<int> quietStatuses() const;

    void setCredentials(const QString& user, const QString& password);
    QString user() const;
    QString password() const;
    void setRetry(bool retry);
    bool retry() const;
    // Seconds x 1000; 0 or less means 60000 ms when a request is made.
    void setTimeoutSeconds(int seconds);
    // The same in milliseconds.
    void setTimeoutMs(int timeoutMs);
    int timeoutSeconds() const;
    int timeoutMs() const;
    // A fixed port, taking precedence over every other choice of port.
    void setExplicitPort(int port);
    bool hasExplicitPort() const;
    void setScheme(Scheme scheme);
    Scheme scheme() const;
    // Off unless the setting "http/ignore-certificate-errors" turns it on.
    void setIgnoreCertificateErrors(bool ignore);
    bool ignoreCertificateErrors() const;
    // The address given at construction.
    QHostAddress givenAddress() const;

    // Requests. Each returns success and leaves its outcome in the thread's last error through the
    // scope (an unbound or null scope records nothing). A failure's body never reaches the reply.
    bool doGet(const QString& path, JSONClientLastError* lastError, QByteArray& reply, const QString& accept,
               const QString& contentType, QMap<QByteArray, QByteArray>& replyHeaders);
    bool doGetSimple(const QString& path, JSONClientLastError* lastError, QByteArray& reply,
                     const QString& accept = QString(), const QString& contentType = QString());
    bool doGetWithData(const QString& path, JSONClientLastError* lastError, const QByteArray& data, QByteArray& reply,
                       const QString& contentType = QString());
    // Creates something, so it is retried only when the service says it is unavailable (503): a
    // request that timed out or failed may have created it already.
    bool doPost(const QString& path, JSONClientLastError* lastError, const QByteArray& data, QByteArray& reply,
                const QString& contentType = QString(), const QString& accept = QString());
    bool doPut(const QString& path, JSONClientLastError* lastError, const QByteArray& data, QByteArray& reply,
               const QString& contentType = QString());
    // A PUT whose reply is dropped.
    bool doPutSimple(const QString& path, JSONClientLastError* lastError, const QByteArray& data,
                     const QString& contentType = QString());
    bool doDelete(const QString& path, JSONClientLastError* lastError);
    bool doDeleteWithData(const QString& path, JSONClientLastError* lastError, const QByteArray& data,
                          QByteArray& reply, const QString& contentType = QString());

    // The calling thread's last error, whichever client they are called on.
    static bool hasLastError();
    // Empties it, before calls whose outcome is read after them as a whole.
    static void clearLastError();
    static QString lastErrorMessage();
    static int lastHttpStatus();
    static bool lastTimedOut();
    // The details for the user; unless raw, the "details" member of a JSON object.
    static QString lastErrorDetails(bool raw = false);
    // Whether the last error is of a request that failed, not of a check that made none.
    static bool lastErrorIsRequestFailure();
    // The details when the service answered with a body of its own (its words); empty otherwise.
    static QString lastErrorServiceDetails();

    // "application/x-qvariant" reads a serialised QVariant, any other type JSON.
    static QVariant replyToVariant(const QByteArray& body, const QString& type);
    // The JSON value as an integer; 0 when it is none.
    static int replyToInt(const QByteArray& body);
    // A JSON array as it is; any other value as a list of that one value.
    static QVariantList replyToList(const QByteArray& body);
    // A reply body as it may be logged or shown: in a JSON object or array every value under a key
    // that names a secret (a password, a secret, a key, a token) is "******"; other text is kept only
    // when it names no secret at all, else only its size is given.
    static QString maskedBody(const QByteArray& body);

protected:
    // The scheme of the next request; the client's own in the base.
    virtual Scheme requestScheme();

private:
    using SendFunction = std::function<bool(SyncHttp*, const QString&, QByteArray&)>;
    SyncHttp* connection();
    bool request(int verb, const char* operation, const QString& path, JSONClientLastError* lastError,
                 const SendFunction& send, QByteArray* reply, QMap<QByteArray, QByteArray>* replyHeaders);

    class JSONClientPrivate;
    std::unique_ptr<JSONClientPrivate> d;
};

} // namespace Util
