/*
 * Sends blocking HTTP requests through pooled connections and keeps their outcome in a per-thread
 * error record. The public request methods wrap one SyncHttp call in a lambda and give it to
 * request(), which fetches a connection, applies the client's limits, sends, records the outcome
 * and decides from that record whether to try again. The static readers then answer from the same
 * record, so they must be called on the requesting thread before another request, scope or client
 * there replaces or empties it. Reply bodies of failures pass through maskedBody before they are
 * stored or logged.
 */
#include "services/json/JSONClient.h"

#include "core/http/SyncHttp.h"
#include "core/http/SyncHttpPool.h"
#include "core/util/Retry.h"
#include "records/json/JsonText.h"
#include "records/stream/JsonStream.h"
#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/json/JSONClientTimeout.h"

#include <QtCore/QDataStream>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMutex>
#include <QtCore/QVariantMap>

#include <functional>

namespace Util {

namespace {

// An empty message is the sole sign of "no error"; the other fields do not decide it. A success
// therefore writes its status with an empty message.
struct LastError
{
    QString message;
    QString details;
    int httpStatus = 0;
    bool timedOut = false;
    // A request failed (not a check before one), and the service answered it with a body.
    bool requestFailed = false;
    // True when details came from the reply body; false when they are the client's own text.
    bool answered = false;
};

// The calling thread's last error; a thread has none until it is read or written. Plain pointers
// stay readable while the thread's objects are destroyed (a process-wide client ends after them).
thread_local LastError* threadLastError = nullptr;

// Frees the record when the thread ends and sets the pointer back to null, so a client destroyed
// later on that thread finds no record instead of reading freed memory.
struct LastErrorReaper
{
    ~LastErrorReaper()
    {
        delete threadLastError;
        threadLastError = nullptr;
    }
};
thread_local LastErrorReaper lastErrorReaper;

LastError& ensureLastError()
{
    if (!threadLastError) {
        threadLastError = new LastError;
        // Naming the thread_local object makes the thread construct it, which in turn registers
        // its destructor. Without this line the reaper would never run and the record would leak
        // at thread end.
        static_cast<void>(&lastErrorReaper);
    }
    return *threadLastError;
}

const LastError& readLastError()
{
    return ensureLastError();
}

void writeLastError(const LastError& record)
{
    ensureLastError() = record;
}

// Does not create a record just to empty it, so clients can be made and destroyed on a thread,
// even one that is ending, without an allocation here.
void emptyExistingLastError()
{
    if (threadLastError)
        *threadLastError = LastError();
}

// Local to this source, so the header's request() takes an int and casts it back. The WithData
// forms share their plain verb's word in messages.
enum class Verb { Get, GetWithData, Post, Put, Delete, DeleteWithData };

const char* verbWord(Verb verb)
{
    switch (verb) {
    case Verb::Get:
    case Verb::GetWithData:
        return "GET";
    case Verb::Post:
        return "POST";
    case Verb::Put:
        return "PUT";
    case Verb::Delete:
    case Verb::DeleteWithData:
        return "DELETE";
    }
    return "GET";
}

// Counts the first try, so at most five pauses and repeats follow it.
constexpr int maxAttempts = 6;
constexpr int firstPauseSeconds = 5;

} // namespace

// Setters and getters take the lock for one short access. The virtual hooks whose base versions
// use those getters must therefore be called with the lock free.
class JSONClient::JSONClientPrivate
{
public:
    JSONClientPrivate(const QHostAddress& givenAddress, const QPair<QString, QString>& credentials)
        : user(credentials.first)
        , password(credentials.second)
        , address(givenAddress)
        , ignoreCertificateErrors(Http::TlsPolicy::fromSettings().ignoreCertificateErrors())
        , pool(Services::clientGlobalPool())
    {}

    // Guards the fields below it; never held across a request.
    mutable QMutex lock;
    QString user;
    QString password;
    QHostAddress address;
    bool explicitPort = false;
    int port = 0;
    Scheme scheme = Scheme::Https;
    int timeoutMs = DefaultTimeoutMs;
    bool ignoreCertificateErrors;
    bool retry = false;

    // Per thread, or the client's own clients; SyncHttpPool handles both.
    SyncHttpPool pool;
};

JSONClient::JSONClient(const QPair<QString, QString>& credentials)
    : JSONClient(QHostAddress(), credentials)
{}

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : d(new JSONClientPrivate(address, credentials))
{
    // A new client also wipes what an earlier one left on this thread, so read an outcome before
    // constructing another client.
    emptyExistingLastError();
}

JSONClient::~JSONClient()
{
    // An error does not outlive its client on this thread: copy the message or status before the
    // client goes out of scope.
    emptyExistingLastError();
}

bool JSONClient::isAvailable(int)
{
    return !address().isNull();
}

QHostAddress JSONClient::address()
{
    return givenAddress();
}

void JSONClient::addHeaders(SyncHttp*)
{}

int JSONClient::port()
{
    QMutexLocker locker(&d->lock);
    return d->explicitPort ? d->port : 0;
}

QString JSONClient::prefixedPath(const QString& path)
{
    return path;
}

QString JSONClient::pingPath() const
{
    return QString();
}

JSONClient::Scheme JSONClient::requestScheme()
{
    return scheme();
}

void JSONClient::setCredentials(const QString& user, const QString& password)
{
    // Both change under one lock, and connection() reads both under one lock, so a request cannot
    // pair the new user with the old password.
    QMutexLocker locker(&d->lock);
    d->user = user;
    d->password = password;
}

QString JSONClient::user() const
{
    QMutexLocker locker(&d->lock);
    return d->user;
}

QString JSONClient::password() const
{
    QMutexLocker locker(&d->lock);
    return d->password;
}

void JSONClient::setRetry(bool retry)
{
    QMutexLocker locker(&d->lock);
    d->retry = retry;
}

bool JSONClient::retry() const
{
    QMutexLocker locker(&d->lock);
    return d->retry;
}

void JSONClient::setTimeoutSeconds(int seconds)
{
    setTimeoutMs(seconds * 1000);
}

void JSONClient::setTimeoutMs(int timeoutMs)
{
    // Takes any value; request() replaces 0 or less by the default when it sends.
    QMutexLocker locker(&d->lock);
    d->timeoutMs = timeoutMs;
}

int JSONClient::timeoutSeconds() const
{
    QMutexLocker locker(&d->lock);
    return d->timeoutMs / 1000;
}

int JSONClient::timeoutMs() const
{
    QMutexLocker locker(&d->lock);
    return d->timeoutMs;
}

// Nothing in this class clears the flag again, so the choice holds for the client's life, though
// the number can be changed.
void JSONClient::setExplicitPort(int port)
{
    QMutexLocker locker(&d->lock);
    d->explicitPort = true;
    d->port = port;
}

bool JSONClient::hasExplicitPort() const
{
    QMutexLocker locker(&d->lock);
    return d->explicitPort;
}

void JSONClient::setScheme(Scheme scheme)
{
    QMutexLocker locker(&d->lock);
    d->scheme = scheme;
}

JSONClient::Scheme JSONClient::scheme() const
{
    QMutexLocker locker(&d->lock);
    return d->scheme;
}

void JSONClient::setIgnoreCertificateErrors(bool ignore)
{
    QMutexLocker locker(&d->lock);
    d->ignoreCertificateErrors = ignore;
}

bool JSONClient::ignoreCertificateErrors() const
{
    QMutexLocker locker(&d->lock);
    return d->ignoreCertificateErrors;
}

QHostAddress JSONClient::givenAddress() const
{
    QMutexLocker locker(&d->lock);
    return d->address;
}

// Calls address(), port() and requestScheme() before taking the lock, because their base versions
// lock the same non-recursive mutex; moved inside the block below, they would deadlock. A null
// address gives no connection, which request() records as a failure.
SyncHttp* JSONClient::connection()
{
    const QHostAddress host = address();
    if (host.isNull())
        return nullptr;
    const int requestPort = port();
    const SyncHttp::Scheme schemeCode
        = requestScheme() == Scheme::Https ? SyncHttp::Scheme::Https : SyncHttp::Scheme::Http;
    QString name;
    QString secret;
    bool ignore;
    {
        QMutexLocker locker(&d->lock);
        name = d->user;
        secret = d->password;
        ignore = d->ignoreCertificateErrors;
    }
    // The CA file is read from the settings for each connection asked for, while the ignore flag
    // is the client's own, taken from the settings once at construction and changed by its setter.
    const Http::TlsPolicy settingsPolicy = Http::TlsPolicy::fromSettings();
    return d->pool.get(host.toString(), requestPort, schemeCode, name, secret,
                       Http::TlsPolicy(ignore, settingsPolicy.caFile()));
}

qint64 JSONClient::maxReplyBytes() const
{
    return -1;
}

QList<int> JSONClient::quietStatuses() const
{
    return {};
}

// Runs one operation up to maxAttempts times. An attempt writes its result through the scope, and
// the thread's record then drives the decision: no error returns, a failure that may pass goes
// round again if retrying is on, and anything else returns at once. The pauses block the calling
// thread, so a client with retrying on can hold it far longer than one time-out.
bool JSONClient::request(int verbCode, const char* operation, const QString& path, JSONClientLastError* lastError,
                         const SendFunction& send, QByteArray* reply, QMap<QByteArray, QByteArray>* replyHeaders)
{
    const Verb verb = Verb(verbCode);
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        if (attempt > 0) {
            qCDebug(lcServicesJson).nospace() << "JSONClient::" << operation << "() retrying " << attempt;
            sleepSeconds(firstPauseSeconds * retryFactor(attempt, RetryExponential));
        }

        bool ok = false;
        // Asked for again on each attempt, so a changed address, port or login takes effect at the
        // next try.
        SyncHttp* http = connection();
        if (!http) {
            // Recorded with status 0 and no time-out, which does not count as passing, so a
            // missing address ends the call without a pause.
            if (lastError)
                lastError->recordMessage(QStringLiteral("Failed to get http object"));
        } else {
            // Read once, so that the value tested is the value used even if another thread changes
            // it in between.
            const int requestTimeoutMs = timeoutMs();
            http->setTimeout(requestTimeoutMs > 0 ? requestTimeoutMs : DefaultTimeoutMs);
            addHeaders(http);
            // The connection is shared by the thread's clients of the host: each sets its own limits.
            http->setMaxReplyBytes(maxReplyBytes());
            http->setQuietStatuses(quietStatuses());
            const QString prefixed = prefixedPath(path);
            // A local buffer keeps an error body away from the caller's reply: it is copied there
            // on success and goes to the record on failure.
            QByteArray body;
            ok = send(http, prefixed, body);
            if (ok) {
                if (reply)
                    *reply = body;
                if (replyHeaders)
                    *replyHeaders = http->replyHeaders();
                // Also overwrites the failure of an earlier attempt. Without it, a good retry
                // would still find the old message below and be taken for a failure.
                if (lastError)
                    lastError->recordSuccess(http->httpStatus());
            } else if (lastError) {
                lastError->recordFailure(QStringLiteral("%1 '%2' failed.").arg(QLatin1String(verbWord(verb)), prefixed),
                                         http->errorText(), http->httpStatus(), http->timedOut(), body);
            }
        }

        if (!hasLastError()) {
            if (attempt > 0)
                qCDebug(lcServicesJson).nospace()
                    << "JSONClient::" << operation << "() success after " << attempt << " retries";
            return ok;
        }
        // For example, a PUT answered 500 may go round again, a POST answered 500 returns at once,
        // and 404 ends either of them.
        const int status = lastHttpStatus();
        // A create that timed out or failed may have been made already; only a refusal is safe to repeat.
        const bool passing
            = verb == Verb::Post ? status == 503 : lastTimedOut() || status == 408 || status == 500 || status == 503;
        if (!retry() || !passing)
            return ok;
    }
    // Reached when the attempts are used up; the record still holds the last failure written.
    return false;
}

bool JSONClient::doGet(const QString& path, JSONClientLastError* lastError, QByteArray& reply, const QString& accept,
                       const QString& contentType, QMap<QByteArray, QByteArray>& replyHeaders)
{
    // The lambda captures by reference, which holds because request() runs it before returning and
    // does not keep it. The other request methods rely on the same.
    return request(
        int(Verb::Get), "doGet", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncGet(target, body, accept, contentType);
        },
        &reply, &replyHeaders);
}

bool JSONClient::doGetSimple(const QString& path, JSONClientLastError* lastError, QByteArray& reply,
                             const QString& accept, const QString& contentType)
{
    return request(
        int(Verb::Get), "doGetSimple", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncGet(target, body, accept, contentType);
        },
        &reply, nullptr);
}

bool JSONClient::doGetWithData(const QString& path, JSONClientLastError* lastError, const QByteArray& data,
                               QByteArray& reply, const QString& contentType)
{
    return request(
        int(Verb::GetWithData), "doGetWithData", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncGetWithData(target, data, body, contentType);
        },
        &reply, nullptr);
}

bool JSONClient::doPost(const QString& path, JSONClientLastError* lastError, const QByteArray& data, QByteArray& reply,
                        const QString& contentType, const QString& accept)
{
    return request(
        int(Verb::Post), "doPost", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncPost(target, data, body, contentType, accept);
        },
        &reply, nullptr);
}

bool JSONClient::doPut(const QString& path, JSONClientLastError* lastError, const QByteArray& data, QByteArray& reply,
                       const QString& contentType)
{
    return request(
        int(Verb::Put), "doPut", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncPut(target, data, body, contentType);
        },
        &reply, nullptr);
}

bool JSONClient::doPutSimple(const QString& path, JSONClientLastError* lastError, const QByteArray& data,
                             const QString& contentType)
{
    // doPut needs somewhere to put the body of a success; this one ends with the call.
    QByteArray dropped;
    return doPut(path, lastError, data, dropped, contentType);
}

// Passes no reply buffer, so the body of a success is discarded, while the body of a failure still
// reaches the last error.
bool JSONClient::doDelete(const QString& path, JSONClientLastError* lastError)
{
    return request(
        int(Verb::Delete), "doDelete", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) { return http->syncDelete(target, body); },
        nullptr, nullptr);
}

bool JSONClient::doDeleteWithData(const QString& path, JSONClientLastError* lastError, const QByteArray& data,
                                  QByteArray& reply, const QString& contentType)
{
    return request(
        int(Verb::DeleteWithData), "doDeleteWithData", path, lastError,
        [&](SyncHttp* http, const QString& target, QByteArray& body) {
            return http->syncDeleteWithData(target, data, body, contentType);
        },
        &reply, nullptr);
}

bool JSONClient::hasLastError()
{
    // Tests the text and not the status, since a success leaves its status in the record too.
    return !readLastError().message.isEmpty();
}

QString JSONClient::lastErrorMessage()
{
    return readLastError().message;
}

void JSONClient::clearLastError()
{
    emptyExistingLastError();
}

int JSONClient::lastHttpStatus()
{
    return readLastError().httpStatus;
}

bool JSONClient::lastTimedOut()
{
    return readLastError().timedOut;
}

bool JSONClient::lastErrorIsRequestFailure()
{
    return readLastError().requestFailed;
}

QString JSONClient::lastErrorServiceDetails()
{
    // Without this test, a failure with no body would hand out the client's own message as if the
    // service had said it.
    return readLastError().answered ? lastErrorDetails() : QString();
}

// The stored details are already masked, so raw means unreduced, not unmasked. {"details":"no
// space"} gives "no space", or the whole object when raw; an object without that member comes back
// whole either way.
QString JSONClient::lastErrorDetails(bool raw)
{
    const QString details = readLastError().details;
    if (!raw && details.startsWith(QLatin1Char('{'))) {
        const QVariant parsed = jsonToVariant(details);
        if (parsed.type() == QVariant::Map) {
            const QVariantMap map = parsed.toMap();
            if (map.contains(QStringLiteral("details")))
                return map.value(QStringLiteral("details")).toString();
        }
    }
    return details;
}

QVariant JSONClient::replyToVariant(const QByteArray& body, const QString& type)
{
    if (type == Services::qvariantContentType) {
        QDataStream stream(body);
        // The stream does not carry its format version, so reader and writer must agree on it
        // beforehand.
        stream.setVersion(QDataStream::Qt_DefaultCompiledVersion);
        // Only what a JSON value becomes: Qt's own reader takes any type id from the reply and
        // reserves whatever count it names.
        QVariant value;
        Records::readJsonVariant(stream, value, "JSONClient::replyToVariant");
        if (stream.status() != QDataStream::Ok)
            qCWarning(lcServicesJson)
                << "failed to parse qvariant datastream - possible mismatch of client and server Qt versions";
        return value;
    }
    return jsonToVariant(body);
}

namespace {

// A JSON key under which a credential travels ("password", "smb_pass", "aws_secret_key_id",
// "apikey", "auth_key", "token").
bool keyNamesSecret(const QString& key)
{
    // "key" counts at the end of a name or before an underscore: "api_key" and "key_id" match,
    // "keyboard" does not. The other words match anywhere, so "author" is masked too, through
    // "auth".
    const QString lower = key.toLower();
    return lower.contains(QLatin1String("pass")) || lower.contains(QLatin1String("secret"))
        || lower.contains(QLatin1String("token")) || lower.endsWith(QLatin1String("key"))
        || lower.contains(QLatin1String("key_")) || lower.contains(QLatin1String("auth"));
}

// Plain text that may carry a credential (a form or header echoed back).
bool textNamesSecret(const QString& text)
{
    // Narrower than the test for keys: "key" or "auth" alone is not enough, so "key not found"
    // stays readable.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("pass")) || lower.contains(QLatin1String("secret"))
        || lower.contains(QLatin1String("token")) || lower.contains(QLatin1String("authorization"));
}

// Rebuilds the value from the inside out. Qt's JSON containers are copies, so changed members are
// assigned back and the copy is returned. masked is set but never reset, so a hit at any depth
// reaches the caller, who must start it as false.
QJsonValue maskedJsonValue(const QJsonValue& value, bool* masked)
{
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto element = array.begin(); element != array.end(); ++element)
            *element = maskedJsonValue(*element, masked);
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member) {
            const QJsonValue inner = member.value();
            if (keyNamesSecret(member.key()) && (inner.isString() || inner.isDouble())) {
                member.value() = QStringLiteral("******");
                *masked = true;
            } else if (inner.isArray() || inner.isObject()) {
                member.value() = maskedJsonValue(inner, masked);
            }
        }
        return object;
    }
    return value;
}

} // namespace

// Three outcomes are possible: parsed JSON with a hit is written anew, text that names no secret
// is kept, and other text is reduced to its size. {"user":"a","password":"b"} becomes
// {"password":"******","user":"a"}, while a 42-byte form with "pass" in it becomes "(42 bytes
// withheld)".
QString JSONClient::maskedBody(const QByteArray& body)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
        // A body that starts like JSON but does not parse, such as one cut short, is judged as
        // plain text below.
        if (error.error == QJsonParseError::NoError) {
            bool masked = false;
            const QJsonValue value = maskedJsonValue(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), &masked);
            // Unchanged bodies keep their own text (and order of keys).
            if (!masked)
                return QString::fromUtf8(body);
            const QJsonDocument out
                = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
            return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
        }
    }
    const QString text = QString::fromUtf8(body);
    if (!textNamesSecret(text))
        return text;
    return QStringLiteral("(%1 bytes withheld)").arg(body.size());
}

int JSONClient::replyToInt(const QByteArray& body)
{
    return jsonToVariant(body).toInt();
}

QVariantList JSONClient::replyToList(const QByteArray& body)
{
    const QVariant value = jsonToVariant(body);
    if (value.type() == QVariant::List)
        return value.toList();
    // A reply of 7 gives a list holding 7, so callers can loop without asking which form the
    // service chose.
    return QVariantList{value};
}

// The scopes.

JSONClientLastError::JSONClientLastError(JSONClient* client)
    : m_client(client)
{
    // A scope without a client neither empties nor records anything. With one, opening it discards
    // the earlier outcome, so a failure found afterwards belongs to this operation.
    if (client)
        emptyExistingLastError();
}

JSONClientLastError::~JSONClientLastError() = default;

void JSONClientLastError::recordSuccess(int httpStatus)
{
    if (!m_client)
        return;
    // Starts from a fresh record, so no message, details or time-out of an earlier attempt
    // survives; only the status is filled in.
    LastError record;
    record.httpStatus = httpStatus;
    writeLastError(record);
}

// Builds the message from the parts that are present: "GET '/x' failed." with error "not found",
// status 404 and body "gone" gives "GET '/x' failed., http { error: not found status code: 404
// data :gone }". Callers search for " data :" to learn whether there was a body, so that marker
// must stay as it is.
void JSONClientLastError::recordFailure(const QString& message, const QString& errorText, int httpStatus, bool timedOut,
                                        const QByteArray& body)
{
    if (!m_client)
        return;
    LastError record;
    record.message = message + QStringLiteral(", http {");
    if (!errorText.isEmpty())
        record.message += QStringLiteral(" error: ") + errorText;
    if (httpStatus > 0)
        record.message += QStringLiteral(" status code: %1").arg(httpStatus);
    // An error reply may echo the request, credentials and all.
    const QString masked = JSONClient::maskedBody(body);
    if (!body.isEmpty())
        record.message += QStringLiteral(" data :") + masked;
    record.message += QStringLiteral(" }");
    // A status the service answers in the normal course (consul's 404 for a key no one holds, asked
    // every poll) is the caller's to judge, not a line per request.
    if (!m_client->quietStatuses().contains(httpStatus))
        qCDebug(lcServicesJson) << "JSONClientLastError:" << record.message;

    if (!body.isEmpty()) {
        // A body that is one JSON string loses its outer quotes, so "no such job" reads as plain
        // words; escapes inside it stay as sent.
        QString details = masked;
        if (details.startsWith(QLatin1Char('"')))
            details.remove(0, 1);
        if (details.endsWith(QLatin1Char('"')))
            details.chop(1);
        record.details = details;
        record.answered = true;
    } else {
        // answered stays false here, which marks these details as the client's own words.
        record.details = message + QLatin1Char(' ') + errorText;
    }
    record.httpStatus = httpStatus;
    record.timedOut = timedOut;
    record.requestFailed = true;
    writeLastError(record);
}

// For failures found outside a request, or to put a caller's wording in place of a request's
// record. Status, time-out and request flag return to their defaults, so copy what is still needed
// from the old record first.
void JSONClientLastError::recordMessage(const QString& text)
{
    if (!m_client)
        return;
    LastError record;
    record.message = text;
    record.details = text;
    writeLastError(record);
    qCDebug(lcServicesJson) << "JSONClientLastError:" << text;
}

// Sets the client's time-out for the life of this scope; 0 seconds or a null client leaves
// everything alone. The value belongs to the client and not to the thread, so requests that other
// threads make through it meanwhile use it too.
JSONClientTimeout::JSONClientTimeout(JSONClient* client, int seconds)
    : m_client(client)
{
    if (client && seconds != 0) {
        m_previousSeconds = client->timeoutSeconds();
        client->setTimeoutSeconds(seconds);
        m_active = true;
    }
}

JSONClientTimeout::~JSONClientTimeout()
{
    // The client must outlive this object, because it is used here through a plain pointer. Nested
    // scopes restore correctly when they end in reverse order, as locals do.
    if (m_active)
        m_client->setTimeoutSeconds(m_previousSeconds);
}

} // namespace Util
