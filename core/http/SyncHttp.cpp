/*
 * Makes blocking HTTP requests to one host and port. The public request methods all go through
 * run(), which checks the headers and then takes one of two ways: HTTPS goes to an HttpWrapper
 * thread, plain HTTP is written and read on the caller's thread over one kept-alive socket. On the
 * plain way runDirect() builds the request and follows redirects, exchange() opens or reuses the
 * socket and may send again, and readReply() finds where the reply ends. Error text, status,
 * time-out flag and reply headers stay in the private object until the next run() clears them, so
 * they must be read before another request is made.
 */
#include "core/http/SyncHttp.h"

#include "core/http/HeaderFields.h"
#include "core/http/HttpLogging.h"
#include "core/http/HttpWrapper.h"
#include "core/http/WrappableHttp.h"
#include "core/util/AwayNames.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace SyncHttpWire {

// Replies are read in steps of this size.
constexpr int ReadStepBytes = 16384;
// A reply head longer than this is refused: no peer we talk to sends one near it.
constexpr int MaxHeadBytes = 256 * 1024;
// The most a QByteArray can hold, with room to spare.
constexpr qint64 MaxBodyBytes = std::numeric_limits<int>::max() - 4096;
// As many redirects as the network layer allowed before.
constexpr int MaxRedirects = 50;

// Closed is kept apart from Failed so that exchange() can tell a peer that hung up, where sending
// again may help, from other errors. exchange() turns it into Failed before it returns.
enum class Outcome { Ok, Closed, Failed, TimedOut };

// Milliseconds for poll(): -1 waits for ever.
int pollTimeout(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    // A deadline that has passed gives 0, so poll() still looks once and reports a socket that is
    // ready already. The upper bound is there because poll() takes an int.
    return int(qBound<qint64>(0, deadline.remainingTime(), std::numeric_limits<int>::max()));
}

// Waits until the socket is ready for the events; TimedOut once the deadline passed.
Outcome waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        // The time left is worked out anew in each round, so a signal that interrupts poll() does
        // not lengthen the wait.
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, pollTimeout(deadline));
        // poll() also returns above zero for an error or a hang-up. Ok therefore means only "try
        // the call again"; the error itself comes out of the next recv(), sendmsg() or SO_ERROR
        // query.
        if (ready > 0)
            return Outcome::Ok;
        if (ready == 0)
            return Outcome::TimedOut;
        if (errno != EINTR)
            return Outcome::Failed;
    }
}

QString systemErrorText(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("Connection refused");
    // Both get the text that readReply() uses for an orderly close, so callers see one wording
    // however the peer went away.
    case ECONNRESET:
    case EPIPE:
        return QStringLiteral("Connection closed");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Sends the head and the body with one call where the socket takes them, so that no part of a
// request waits on the peer's delayed acknowledgement of another.
Outcome sendRequest(int fd, const QByteArray& head, const QByteArray& body, const QDeadlineTimer& deadline, int& error)
{
    qint64 headSent = 0;
    qint64 bodySent = 0;
    while (headSent < head.size() || bodySent < body.size()) {
        // Only what is still unsent goes into the list. The loop condition leaves at least one
        // part, so `count` is 1 or 2.
        iovec parts[2];
        int count = 0;
        if (headSent < head.size())
            parts[count++] = {const_cast<char*>(head.constData()) + headSent, size_t(head.size() - headSent)};
        if (bodySent < body.size())
            parts[count++] = {const_cast<char*>(body.constData()) + bodySent, size_t(body.size() - bodySent)};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default. With it the call fails with EPIPE, reported as
        // Closed.
        const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                error = errno;
                return error == EPIPE || error == ECONNRESET ? Outcome::Closed : Outcome::Failed;
            }
            // The socket does not block, so writing is tried first and poll() is asked only when
            // the send buffer is full.
            const Outcome ready = waitFor(fd, POLLOUT, deadline);
            if (ready != Outcome::Ok) {
                error = errno;
                return ready;
            }
            continue;
        }
        // The socket may take less than offered, and the count runs over both parts. With a head
        // of 200 bytes, a body of 1000 and 500 sent, 200 go to the head and 300 to the body; the
        // next round offers the body from offset 300.
        qint64 left = sent;
        const qint64 toHead = qMin(left, qint64(head.size()) - headSent);
        headSent += toHead;
        left -= toHead;
        bodySent += left;
    }
    return Outcome::Ok;
}

// Reads from one connection into a buffer; the bytes before `pos` are consumed.
class WireReader
{
public:
    WireReader(int fd, const QDeadlineTimer& deadline)
        : m_fd(fd)
        , m_deadline(deadline)
    {}

    // line() and takeAll() work out of this buffer. take() empties it first and then reads from
    // the socket past it, so bytes keep their order.
    QByteArray buffer;
    int pos = 0;
    // The errno of a failed read. It stays 0 when the peer closes in an orderly way, which is how
    // takeAll() tells the end of a body from a reset.
    int error = 0;
    // Bytes of the reply seen so far.
    qint64 received = 0;

    int available() const { return buffer.size() - pos; }

    // Reads what the peer has sent, waiting for at least one byte.
    Outcome fill(int maxBytes = ReadStepBytes)
    {
        // Starts over at the front once everything is consumed; otherwise the used bytes would
        // pile up through a long chunked reply.
        if (pos > 0 && pos == buffer.size()) {
            buffer.resize(0);
            pos = 0;
        }
        const int old = buffer.size();
        // Grown first so that recv() has room to write. Every way out cuts the buffer back to the
        // bytes that came, so its size never counts unread space.
        buffer.resize(old + maxBytes);
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer.data() + old, size_t(maxBytes), 0);
            if (got > 0) {
                buffer.resize(old + int(got));
                received += got;
                return Outcome::Ok;
            }
            if (got == 0) {
                buffer.resize(old);
                return Outcome::Closed;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                const Outcome ready = waitFor(m_fd, POLLIN, m_deadline);
                if (ready == Outcome::Ok)
                    continue;
                error = errno;
                buffer.resize(old);
                return ready;
            }
            error = errno;
            buffer.resize(old);
            return errno == ECONNRESET ? Outcome::Closed : Outcome::Failed;
        }
    }

    // One line without its line end, reading as needed; a line longer than the head may be fails.
    Outcome line(QByteArray& text, int& headBytes)
    {
        // `headBytes` belongs to the caller and adds up over the lines of one head, so the limit
        // holds for the head as a whole. With "OK\r\n" at position 0 the text is "OK", `headBytes`
        // grows by 4 and `pos` becomes 4.
        for (;;) {
            const int end = buffer.indexOf('\n', pos);
            if (end >= 0) {
                int stop = end;
                // A bare line feed ends a line too; the carriage return is cut off only when there
                // is one.
                if (stop > pos && buffer.at(stop - 1) == '\r')
                    --stop;
                text = buffer.mid(pos, stop - pos);
                headBytes += end + 1 - pos;
                pos = end + 1;
                return headBytes > MaxHeadBytes ? Outcome::Failed : Outcome::Ok;
            }
            // Stops a peer that never sends a line end. `error` stays 0 here, so readReply()
            // reports a malformed reply and not a system error.
            if (headBytes + available() > MaxHeadBytes)
                return Outcome::Failed;
            const Outcome more = fill();
            if (more != Outcome::Ok)
                return more;
        }
    }

    // Appends exactly `count` bytes to `into`.
    Outcome take(qint64 count, QByteArray& into)
    {
        const int fromBuffer = int(qMin<qint64>(count, available()));
        if (into.isEmpty() && pos == 0 && fromBuffer == buffer.size()) {
            into = std::move(buffer);
            buffer = QByteArray();
        } else {
            into.append(buffer.constData() + pos, fromBuffer);
            pos += fromBuffer;
        }
        // For a count of 10000 with 3000 bytes buffered, 3000 are copied above and the other 7000
        // are received below without passing through the buffer.
        qint64 left = count - fromBuffer;
        if (left == 0)
            return Outcome::Ok;
        // The rest goes straight into the body, grown a step at a time so that a length the peer
        // only claims allocates nothing.
        while (left > 0) {
            const int start = into.size();
            // A rest of 10 MiB is read in steps of 4, 4 and 2 MiB. The next step is allocated only
            // once the one before it is full.
            const int step = int(qMin<qint64>(left, 4 * 1024 * 1024));
            into.resize(start + step);
            int filled = 0;
            while (filled < step) {
                const ssize_t got = ::recv(m_fd, into.data() + start + filled, size_t(step - filled), 0);
                if (got > 0) {
                    filled += int(got);
                    received += got;
                    continue;
                }
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    const Outcome ready = waitFor(m_fd, POLLIN, m_deadline);
                    if (ready == Outcome::Ok)
                        continue;
                    error = errno;
                    into.resize(start + filled);
                    return ready;
                }
                error = got < 0 ? errno : 0;
                // Trims the unfilled end of the step, so that `into` holds only bytes that
                // arrived.
                into.resize(start + filled);
                return got == 0 || error == ECONNRESET ? Outcome::Closed : Outcome::Failed;
            }
            left -= step;
        }
        return Outcome::Ok;
    }

    // Everything until the peer closes.
    Outcome takeAll(QByteArray& into, qint64 maxBytes)
    {
        for (;;) {
            const Outcome more = fill();
            // An orderly close is the normal end here. A reset also comes back as Closed, but with
            // `error` set, and is passed on as a failure because the body may be cut short.
            if (more == Outcome::Closed && error == 0)
                break;
            if (more != Outcome::Ok)
                return more;
            // Stops reading as soon as the limit is passed. The result is still Ok: the caller
            // sees the excess in the size of the body and refuses it.
            if (available() > maxBytes)
                break;
        }
        into.append(buffer.constData() + pos, available());
        pos = buffer.size();
        return Outcome::Ok;
    }

private:
    int m_fd;
    QDeadlineTimer m_deadline;
};

bool headerIs(const QByteArray& name, const char* wanted)
{
    // HTTP header names do not depend on case, so "content-length" must match as well.
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A chunk size line: hex digits, then perhaps extensions; -1 when it is not one.
qint64 parseChunkSize(const QByteArray& line)
{
    // "1A;name=x" gives two digits and the size 26. A line that starts with no hex digit gives -1.
    int end = 0;
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line.at(end))))
        ++end;
    // Fifteen hex digits are 60 bits, so a size that gets past this check always fits a qint64.
    if (end == 0 || end > 15)
        return -1;
    bool ok = false;
    const qint64 size = line.left(end).toLongLong(&ok, 16);
    return ok ? size : -1;
}

} // namespace SyncHttpWire

// Holds the settings, the connection and the results of the last request of one SyncHttp. The
// settings are read when a request is made, the results are written by it.
class SyncHttp::SyncHttpPrivate
{
public:
    QString host;
    Scheme scheme = Scheme::Http;
    int port = 0;
    Http::TlsPolicy tls;
    // The finished header value, built once in the constructor; when empty no Authorization header
    // is sent.
    QByteArray authorization;
    int timeoutMs = DefaultTimeoutMs;
    // Negative means that the caller sets no limit; the plain way then falls back to MaxBodyBytes.
    // 0 is a real limit that lets only empty bodies through.
    qint64 maxReplyBytes = -1;
    // These statuses only keep the failure warning out of the log; the request still returns false
    // unless the status counts as success.
    QList<int> quietStatuses;
    QMap<QByteArray, QByteArray> headers;
    // HTTPS runs on the network layer's thread; made with the first request.
    std::unique_ptr<HttpWrapper> wrapper;
    // Plain HTTP runs on the caller's thread over this kept-alive connection; -1 when none is open.
    int socket = -1;

    QString errorText;
    int httpStatus = 0;
    bool timedOut = false;
    // A TLS peer answered the last request and was refused.
    bool tlsRefused = false;
    // Names keep the case in which they arrived, so a lookup that must not depend on case has to
    // walk the map, as head() does.
    QMap<QByteArray, QByteArray> replyHeaders;

    ~SyncHttpPrivate() { closeSocket(); }

    QUrl url(const QString& path) const;
    bool run(const char* method, WrappableHttpRequest::Kind kind, const QString& path, const QByteArray& body,
             const QString& accept, const QString& contentType, QByteArray& reply,
             std::initializer_list<int> successStatuses);

private:
    // Fills errorText, httpStatus, timedOut, replyHeaders and the reply; true when a reply came
    // and the layer saw no error (an error status is an error).
    bool runWrapped(WrappableHttpRequest::Kind kind, const QUrl& requestUrl, const QByteArray& body,
                    const QByteArray& accept, const QByteArray& contentType, QByteArray& reply);
    bool runDirect(const char* method, WrappableHttpRequest::Kind kind, const QUrl& requestUrl, const QByteArray& body,
                   const QByteArray& accept, const QByteArray& contentType, QByteArray& reply);

    // `headers` is a list because a name may come more than once. `keepAlive` starts as false, so
    // a reply that was not read to its end never leaves its connection in use.
    struct Reply
    {
        int status = 0;
        QByteArray reason;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool keepAlive = false;
    };
    // One request and its final reply on the kept-alive connection (opened when there is none).
    // `answered` tells whether any byte of a reply came.
    SyncHttpWire::Outcome exchange(const char* method, const QByteArray& verb, const QUrl& requestUrl,
                                   const QByteArray& head, const QByteArray& body, bool headOnly,
                                   const QDeadlineTimer& deadline, Reply& reply, QString& error, bool& answered);
    SyncHttpWire::Outcome readReply(const char* method, const QUrl& requestUrl, bool headOnly,
                                    const QDeadlineTimer& deadline, Reply& reply, QString& error, bool& answered);
    // When this returns false, either `timedOut` is set or `error` holds the text.
    bool openSocket(const QDeadlineTimer& deadline, QString& error, bool& timedOut);
    void closeSocket();
    // Whether the kept-alive connection is still open and quiet (the peer may have closed it).
    bool socketIsIdle() const;
};

QUrl SyncHttp::SyncHttpPrivate::url(const QString& path) const
{
    QUrl url;
    url.setScheme(scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    // Set even when it is the scheme's usual port, so that authority() reads "host:port" both in
    // the Host header and as the key for awayServers().
    url.setPort(port);
    // Path and query are set apart, so that no path can name another host ("//elsewhere/").
    const int query = path.indexOf(QLatin1Char('?'));
    // Split at the first question mark: "a/b?x=1" gives the path "/a/b" and the query "x=1", and a
    // second question mark stays in the query.
    QString pathPart = query < 0 ? path : path.left(query);
    if (!pathPart.startsWith(QLatin1Char('/')))
        pathPart.prepend(QLatin1Char('/'));
    url.setPath(pathPart, QUrl::TolerantMode);
    if (query >= 0)
        url.setQuery(path.mid(query + 1), QUrl::TolerantMode);
    return url;
}

namespace {

// The servers ("host:port") that gave no answer to their last request. A server that is away is asked again
// at every poll of its callers: its going is said once, and so is its coming back.
Core::AwayNames& awayServers()
{
    // One set for the whole process: several SyncHttp objects that ask the same server share its
    // entry, so its going is warned of once between them.
    static Core::AwayNames servers;
    return servers;
}

// Whether the server gave no answer to a request before this one; marks it away or back. Only a change is
// news.
bool wasAway(const QString& server, bool answered)
{
    // mark() reports whether the state changed. On a first failure it did, so the server was not
    // away before; on a second it did not, so it was. On an answer, a change means that the server
    // was away until now.
    return answered ? awayServers().mark(server, false) : !awayServers().mark(server, true);
}

} // namespace

// Returns true only when the transport saw no error and the status is one of `successStatuses`.
// The caller's `reply` may be filled on failure too, for instance with the body of a 404.
bool SyncHttp::SyncHttpPrivate::run(const char* method, WrappableHttpRequest::Kind kind, const QString& path,
                                    const QByteArray& body, const QString& accept, const QString& contentType,
                                    QByteArray& reply, std::initializer_list<int> successStatuses)
{
    const QUrl requestUrl = url(path);
    const QByteArray acceptBytes = accept.toUtf8();
    const QByteArray typeBytes = contentType.toUtf8();
    // Cleared before the first check, so that a request that is never sent does not show the
    // results of the one before it.
    errorText.clear();
    httpStatus = 0;
    timedOut = false;
    tlsRefused = false;
    replyHeaders.clear();
    reply.clear();

    // A line break in a header would add lines of the sender's choice to the request.
    QByteArray refused;
    // Stops at the first header that is refused; one is enough to hold back the request, and its
    // name goes into the error text.
    for (auto it = headers.cbegin(); it != headers.cend() && refused.isNull(); ++it) {
        if (Http::hasLineBreak(it.key()) || Http::hasLineBreak(it.value()))
            refused = it.key();
    }
    if (refused.isNull() && Http::hasLineBreak(acceptBytes))
        refused = "Accept";
    if (refused.isNull() && Http::hasLineBreak(typeBytes))
        refused = "Content-Type";

    bool answered = false;
    if (!refused.isNull()) {
        // The name is quoted short and with its line breaks spelled out, so that it cannot break the log.
        const QByteArray shown = refused.left(64).replace('\r', "\\r").replace('\n', "\\n");
        errorText = QStringLiteral("header \"%1\" holds a line break").arg(QString::fromUtf8(shown));
        qCWarning(Core::lcHttpSync).nospace().noquote()
            << "SyncHttp::" << method << ": " << errorText << " in the request to " << requestUrl.toDisplayString()
            << " - not sent";
    } else if (scheme == Scheme::Https) {
        answered = runWrapped(kind, requestUrl, body, acceptBytes, typeBytes, reply);
    } else {
        answered = runDirect(method, kind, requestUrl, body, acceptBytes, typeBytes, reply);
    }

    bool success = false;
    if (answered) {
        // A syncGet() answered with 204 comes here with `answered` true, finds no match in {200}
        // and becomes "unexpected HTTP status 204". A 404 has `answered` false and keeps the text
        // set by the transport.
        for (int status : successStatuses)
            success = success || status == httpStatus;
        if (!success)
            errorText = QStringLiteral("unexpected HTTP status %1").arg(httpStatus);
    }
    // A quiet status is an answer the caller expects in the normal course (a key no one holds, asked
    // every poll): the caller says what it means, if anything.
    const bool quiet = httpStatus > 0 && quietStatuses.contains(httpStatus);
    // Any status is an answer; none (refused, reset, timed out) leaves the server away. A TLS peer may have
    // answered and been refused: each refusal is said.
    const QString server = requestUrl.authority();
    // Not the same as `answered`, which is false for an error status: a 404 was heard, and so the
    // server is not away.
    const bool heard = httpStatus > 0;
    // wasAway() changes the shared set, so the order of the tests matters. A request that was
    // never sent says nothing about the server, and a TLS refusal is to be warned of each time;
    // neither gets as far as the call.
    const bool awayBefore = refused.isNull() && !tlsRefused && wasAway(server, heard);
    if (heard && awayBefore)
        qCInfo(Core::lcHttpSync).noquote() << "SyncHttp:" << server << "answers again";
    // The first request without an answer is a warning, the ones after it are debug lines until
    // the server answers. An error status warns each time unless it is quiet.
    if (!success && !heard && awayBefore) {
        qCDebug(Core::lcHttpSync).nospace().noquote()
            << "SyncHttp::" << method << ": " << requestUrl.toDisplayString() << " failed again: " << errorText;
    } else if (!success && !quiet) {
        qCWarning(Core::lcHttpSync).nospace().noquote()
            << "SyncHttp::" << method << ": " << requestUrl.toDisplayString() << " failed, status " << httpStatus
            << ": " << errorText;
    }
    return success;
}

bool SyncHttp::SyncHttpPrivate::runWrapped(WrappableHttpRequest::Kind kind, const QUrl& requestUrl,
                                           const QByteArray& body, const QByteArray& accept,
                                           const QByteArray& contentType, QByteArray& reply)
{
    QNetworkRequest networkRequest(requestUrl);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        networkRequest.setRawHeader(it.key(), it.value());
    // Set after the caller's own headers: setRawHeader() replaces, so the values given with the
    // request win over headers of the same name from setHeader().
    if (!accept.isEmpty())
        networkRequest.setRawHeader("Accept", accept);
    if (!contentType.isEmpty())
        networkRequest.setRawHeader("Content-Type", contentType);
    if (!authorization.isEmpty())
        networkRequest.setRawHeader("Authorization", authorization);

    // Host, port and TLS policy are fixed here for the life of the wrapper. They come from the
    // constructor and have no setter, so the wrapper never has to be made again.
    if (!wrapper)
        wrapper = std::make_unique<HttpWrapper>(std::make_unique<WrappableHttp>(host, quint16(port), tls));
    // A time-out of 0 or less becomes -1, for no limit. Passed on as 0, it would make execute()
    // give up at once.
    WrappableHttpRequest request(kind, networkRequest, body, timeoutMs > 0 ? timeoutMs : -1);
    request.setMaxReplyBytes(maxReplyBytes);
    // The return value can be dropped because the same result is read from the request below.
    wrapper->execute(request);

    errorText = request.errorText();
    // Negative values become 0, the value that run() takes for "no answer".
    httpStatus = qMax(0, request.httpStatus());
    timedOut = request.isAborted();
    tlsRefused = request.tlsRefused();
    const QList<QPair<QByteArray, QByteArray>> pairs = request.replyHeaders();
    for (const auto& header : pairs)
        replyHeaders.insert(header.first, header.second);
    reply = request.replyBody();
    return request.succeeded();
}

bool SyncHttp::SyncHttpPrivate::runDirect(const char* method, WrappableHttpRequest::Kind kind, const QUrl& firstUrl,
                                          const QByteArray& body, const QByteArray& accept,
                                          const QByteArray& contentType, QByteArray& reply)
{
    using SyncHttpWire::Outcome;
    // One deadline for all rounds of the loop below: with 5000 ms, a redirect that is answered
    // after 4000 ms leaves 1000 ms for the request to its target.
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    QByteArray verb;
    switch (kind) {
    case WrappableHttpRequest::Kind::Head:
        verb = "HEAD";
        break;
    case WrappableHttpRequest::Kind::Put:
        verb = "PUT";
        break;
    case WrappableHttpRequest::Kind::Post:
        verb = "POST";
        break;
    case WrappableHttpRequest::Kind::Delete:
        verb = "DELETE";
        break;
    default:
        verb = "GET";
        break;
    }
    // The verb, the body and the URL are what a redirect may change, so the loop works on copies.
    QByteArray sentBody = body;
    QUrl requestUrl = firstUrl;
    for (int redirects = 0;; ++redirects) {
        QByteArray head;
        head.reserve(256 + sentBody.size() / 1024);
        head += verb;
        head += ' ';
        // Fully encoded, path and query are plain ASCII without spaces. toLatin1() loses nothing,
        // and the request line keeps its three parts.
        head += requestUrl.path(QUrl::FullyEncoded).toLatin1();
        if (requestUrl.hasQuery()) {
            head += '?';
            head += requestUrl.query(QUrl::FullyEncoded).toLatin1();
        }
        head += " HTTP/1.1\r\nHost: ";
        head += requestUrl.authority(QUrl::FullyEncoded).toLatin1();
        head += "\r\n";
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            head += it.key();
            head += ": ";
            head += it.value();
            head += "\r\n";
        }
        if (!accept.isEmpty())
            head += "Accept: " + accept + "\r\n";
        if (!contentType.isEmpty())
            head += "Content-Type: " + contentType + "\r\n";
        if (!authorization.isEmpty())
            head += "Authorization: " + authorization + "\r\n";
        // A POST or PUT without a body still says "Content-Length: 0", so that the peer need not
        // guess whether one follows. Other verbs name a length only when they carry data.
        if (!sentBody.isEmpty() || verb == "POST" || verb == "PUT")
            head += "Content-Length: " + QByteArray::number(sentBody.size()) + "\r\n";
        head += "\r\n";

        Reply answer;
        QString error;
        bool answered = false;
        const Outcome outcome
            = exchange(method, verb, requestUrl, head, sentBody, verb == "HEAD", deadline, answer, error, answered);
        // `httpStatus` stays 0 even if redirects were answered earlier in the loop, so run()
        // counts a time-out as no answer.
        if (outcome == Outcome::TimedOut) {
            timedOut = true;
            errorText = QStringLiteral("request timed out after %1 ms").arg(timeoutMs);
            qCWarning(Core::lcHttpSync) << "request timed out after" << timeoutMs << "ms" << requestUrl;
            return false;
        }
        if (outcome != Outcome::Ok) {
            errorText = error;
            return false;
        }

        const bool redirect = answer.status == 301 || answer.status == 302 || answer.status == 303
            || answer.status == 307 || answer.status == 308;
        QByteArray location;
        for (const auto& header : qAsConst(answer.headers)) {
            if (SyncHttpWire::headerIs(header.first, "Location"))
                location = header.second;
        }
        // A redirect status without a Location is treated as a plain reply: a 302 returns true
        // from here, and run() then reports it as an unexpected status.
        if (redirect && !location.isEmpty()) {
            // Location may be relative: from "/a/b", the value "c" leads to "/a/c".
            const QUrl target = requestUrl.resolved(QUrl::fromEncoded(location.trimmed()));
            // Credentials never travel to another peer.
            if (target.scheme() != requestUrl.scheme() || target.host() != requestUrl.host()
                || target.port(port) != requestUrl.port(port)) {
                // The status is kept although the request fails: the server did answer, and run()
                // must not count it as away.
                httpStatus = answer.status;
                errorText = QStringLiteral("Insecure redirect to %1 refused").arg(target.toDisplayString());
                return false;
            }
            // `redirects` is 0 while the first reply is looked at, so 50 redirects are followed
            // and the 51st is refused.
            if (redirects >= SyncHttpWire::MaxRedirects) {
                httpStatus = answer.status;
                errorText = QStringLiteral("Too many redirects");
                return false;
            }
            // A POST that is redirected becomes a GET, as browsers do; 307 and 308 keep the request.
            if (answer.status == 303 || ((answer.status == 301 || answer.status == 302) && verb == "POST")) {
                // HEAD stays HEAD, since a GET would bring a body nobody asked for. A PUT or
                // DELETE turns into a GET on 303 only and is repeated unchanged on 301 and 302.
                if (verb != "HEAD")
                    verb = "GET";
                sentBody.clear();
            }
            requestUrl = target;
            continue;
        }

        httpStatus = answer.status;
        for (const auto& header : qAsConst(answer.headers)) {
            // A header that comes twice under the same spelling is joined: "a" and "b" become "a,
            // b". Only the final reply gets here, so headers of followed redirects are not kept.
            auto it = replyHeaders.find(header.first);
            if (it == replyHeaders.end())
                replyHeaders.insert(header.first, header.second);
            else
                it.value() += ", " + header.second;
        }
        reply = std::move(answer.body);
        // Checked after body and headers were handed over, so the caller can read what the server
        // says about the error.
        if (answer.status >= 400) {
            errorText = QStringLiteral("Error transferring %1 - server replied: %2")
                            .arg(requestUrl.toDisplayString(), QString::fromLatin1(answer.reason));
            return false;
        }
        return true;
    }
}

// Makes at most two attempts under the same deadline. When it returns, `socket` is open only if
// the reply was read to its end and the peer keeps the connection.
SyncHttpWire::Outcome SyncHttp::SyncHttpPrivate::exchange(const char* method, const QByteArray& verb,
                                                          const QUrl& requestUrl, const QByteArray& head,
                                                          const QByteArray& body, bool headOnly,
                                                          const QDeadlineTimer& deadline, Reply& reply, QString& error,
                                                          bool& answered)
{
    using SyncHttpWire::Outcome;
    // A peer may close a kept-alive connection while it is idle: such a one is not used.
    if (socket >= 0 && !socketIsIdle())
        closeSocket();
    for (int attempt = 0;; ++attempt) {
        // Noted before openSocket(), after which the two cases look alike. Only on a reused
        // connection can a close come from the peer's idle limit, so only then is sending again
        // considered.
        const bool reused = socket >= 0;
        if (!reused) {
            bool timedOut = false;
            if (!openSocket(deadline, error, timedOut))
                return timedOut ? Outcome::TimedOut : Outcome::Failed;
        }
        int sendError = 0;
        Outcome outcome = SyncHttpWire::sendRequest(socket, head, body, deadline, sendError);
        if (outcome == Outcome::Ok) {
            outcome = readReply(method, requestUrl, headOnly, deadline, reply, error, answered);
        } else {
            error = SyncHttpWire::systemErrorText(sendError);
        }
        // After a failure, unread bytes of this reply could still arrive and would be taken for
        // the start of the next one.
        if (outcome != Outcome::Ok || !reply.keepAlive)
            closeSocket();
        // The peer closed a kept-alive connection as the request went out. Unanswered, a request
        // that may be repeated is sent once more on a fresh connection.
        const bool repeatable = verb == "GET" || verb == "HEAD" || verb == "PUT" || verb == "DELETE";
        // A POST is not repeated, because the server may have acted on it before it closed. The
        // socket was closed just above, so the second attempt opens a new one.
        if (outcome == Outcome::Closed && reused && !answered && repeatable && attempt == 0) {
            qCDebug(Core::lcHttpSync).nospace() << "SyncHttp::" << method << ": kept-alive connection to "
                                                << requestUrl.authority() << " closed; sending again";
            reply = Reply();
            continue;
        }
        return outcome == Outcome::Closed ? Outcome::Failed : outcome;
    }
}

// Reads heads until a final one comes, then decides how the body is framed. It never closes the
// socket itself: it reports through the outcome and `reply.keepAlive`, and exchange() acts on
// both.
SyncHttpWire::Outcome SyncHttp::SyncHttpPrivate::readReply(const char* method, const QUrl& requestUrl, bool headOnly,
                                                           const QDeadlineTimer& deadline, Reply& reply, QString& error,
                                                           bool& answered)
{
    using SyncHttpWire::Outcome;
    // The reader lives for one reply, and bytes it has read past the end are gone with it. That is
    // why such bytes rule out keeping the connection.
    SyncHttpWire::WireReader reader(socket, deadline);
    const QString badReply = QStringLiteral("malformed reply from %1").arg(requestUrl.authority());
    // Every failure leaves through here, so that `answered` reflects whether any byte came;
    // exchange() needs that before it sends again. A time-out gets no text, as runDirect() writes
    // its own.
    const auto failed = [&](Outcome outcome, const QString& text) {
        answered = reader.received > 0;
        if (outcome == Outcome::Closed)
            error = QStringLiteral("Connection closed");
        else if (outcome == Outcome::Failed && reader.error != 0)
            error = SyncHttpWire::systemErrorText(reader.error);
        else if (outcome == Outcome::Failed)
            error = text.isEmpty() ? badReply : text;
        return outcome;
    };

    // Interim replies (100 Continue) come before the final one.
    bool http10 = false;
    for (;;) {
        QByteArray line;
        int headBytes = 0;
        Outcome outcome = reader.line(line, headBytes);
        if (outcome != Outcome::Ok)
            return failed(outcome, headBytes > 0 ? badReply : QString());
        // "HTTP/1.1 404 Not Found" passes with "404" as the second part. The reason is taken from
        // the line after its second space, "Not Found", and is empty when there is none.
        const QList<QByteArray> statusParts = line.split(' ');
        if (statusParts.size() < 2 || !line.startsWith("HTTP/1.") || statusParts.at(1).size() != 3)
            return failed(Outcome::Failed, badReply);
        http10 = line.startsWith("HTTP/1.0");
        bool numeric = false;
        reply.status = statusParts.at(1).toInt(&numeric);
        if (!numeric || reply.status < 100)
            return failed(Outcome::Failed, badReply);
        const int reasonStart = line.indexOf(' ', line.indexOf(' ') + 1);
        reply.reason = reasonStart < 0 ? QByteArray() : line.mid(reasonStart + 1);
        // Drops the headers of an interim reply, which must not mix with those of the final one.
        reply.headers.clear();
        for (;;) {
            outcome = reader.line(line, headBytes);
            if (outcome != Outcome::Ok)
                return failed(outcome, badReply);
            if (line.isEmpty())
                break;
            // Split at the first colon, so a value may hold more of them, as a URL does. A line
            // without a colon or without a name is refused.
            const int colon = line.indexOf(':');
            if (colon <= 0)
                return failed(Outcome::Failed, badReply);
            reply.headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
        }
        // 101 lies below 200 but is final: no further HTTP reply would follow it.
        if (reply.status >= 200 || reply.status == 101)
            break;
    }
    answered = true;

    // A reply without a body (to HEAD, 204, 304) may carry any length: it frames nothing.
    const bool bodyless = headOnly || reply.status == 204 || reply.status == 304 || reply.status < 200;
    qint64 contentLength = -1;
    bool chunked = false;
    QByteArray connection;
    for (const auto& header : qAsConst(reply.headers)) {
        if (SyncHttpWire::headerIs(header.first, "Content-Length")) {
            const qint64 length = Http::parseLength(header.second.trimmed());
            // Two equal lengths are accepted. Lengths that differ or cannot be read leave the end
            // of the body unclear, so the reply is refused, unless it has no body anyway.
            if (!bodyless && (length < 0 || (contentLength >= 0 && length != contentLength)))
                return failed(Outcome::Failed, badReply);
            contentLength = length;
        } else if (SyncHttpWire::headerIs(header.first, "Transfer-Encoding")) {
            chunked = Http::hasToken(header.second, "chunked");
        } else if (SyncHttpWire::headerIs(header.first, "Connection")) {
            connection = header.second;
        }
    }
    // HTTP/1.1 keeps the connection unless the peer says "close"; HTTP/1.0 ends it unless the peer
    // says "keep-alive".
    reply.keepAlive = http10 ? Http::hasToken(connection, "keep-alive") : !Http::hasToken(connection, "close");

    const qint64 limit
        = maxReplyBytes >= 0 ? qMin(maxReplyBytes, SyncHttpWire::MaxBodyBytes) : SyncHttpWire::MaxBodyBytes;
    // The rest of the body is not read. The failure makes exchange() close the socket, which gets
    // rid of it.
    const auto tooLarge = [&] {
        qCWarning(Core::lcHttpSync).noquote()
            << "SyncHttp::" + QByteArray(method) + ": the reply of" << requestUrl.toDisplayString() << "is larger than"
            << limit << "bytes; dropped";
        reply.body.clear();
        return failed(Outcome::Failed, QStringLiteral("reply larger than %1 bytes").arg(limit));
    };

    // The order decides when headers compete: with both chunked coding and a Content-Length, the
    // chunks count, as HTTP lays down.
    if (bodyless) {
        // Nothing follows the head.
    } else if (chunked) {
        // For "5\r\nhello\r\n0\r\n\r\n" the first round reads the size 5, takes "hello" and finds
        // the empty line after it. The second reads the size 0 and leaves the loop, and the last
        // empty line ends the trailer.
        for (;;) {
            QByteArray line;
            int lineBytes = 0;
            Outcome outcome = reader.line(line, lineBytes);
            if (outcome != Outcome::Ok)
                return failed(outcome, badReply);
            const qint64 size = SyncHttpWire::parseChunkSize(line);
            if (size < 0)
                return failed(Outcome::Failed, badReply);
            if (size == 0)
                break;
            // Written as a subtraction, because adding a huge claimed size to the body size could
            // overflow. With a limit of 100 and 60 bytes held, a chunk of 40 passes and one of 41
            // is refused.
            if (size > limit - reply.body.size())
                return tooLarge();
            outcome = reader.take(size, reply.body);
            if (outcome == Outcome::Ok)
                outcome = reader.line(line, lineBytes);
            if (outcome != Outcome::Ok)
                return failed(outcome, QString());
            // Anything between the data and the line end means that the chunk was longer than its
            // size line said.
            if (!line.isEmpty())
                return failed(Outcome::Failed, badReply);
        }
        // Trailer lines, up to the empty one.
        for (int trailerBytes = 0;;) {
            // Trailer lines are read and dropped. `trailerBytes` adds up over all of them, so
            // together they may not be longer than a head.
            QByteArray line;
            const Outcome outcome = reader.line(line, trailerBytes);
            if (outcome != Outcome::Ok)
                return failed(outcome, badReply);
            if (line.isEmpty())
                break;
        }
    } else if (contentLength >= 0) {
        // Refused on the claimed length, before any more of the body is read.
        if (contentLength > limit)
            return tooLarge();
        const Outcome outcome = reader.take(contentLength, reply.body);
        // A peer that closes before the promised length is a failure, not a shorter body.
        if (outcome != Outcome::Ok)
            return failed(outcome, QString());
    } else {
        // The body ends where the peer closes.
        reply.keepAlive = false;
        const Outcome outcome = reader.takeAll(reply.body, limit);
        if (outcome != Outcome::Ok)
            return failed(outcome, QString());
        // takeAll() stops just past the limit, so a longer body shows only here.
        if (reply.body.size() > limit)
            return tooLarge();
    }
    // Bytes beyond the reply: the connection is out of step and is not used again.
    if (reader.available() > 0)
        reply.keepAlive = false;
    return Outcome::Ok;
}

bool SyncHttp::SyncHttpPrivate::openSocket(const QDeadlineTimer& deadline, QString& error, bool& timedOut)
{
    // Lets go of a connection still held, whose descriptor would otherwise be overwritten below.
    closeSocket();
    QList<QHostAddress> addresses;
    QHostAddress literal;
    // An IP address needs no name lookup.
    if (literal.setAddress(host)) {
        addresses.append(literal);
    } else {
        const QHostInfo info = QHostInfo::fromName(host);
        addresses = info.addresses();
        if (addresses.isEmpty()) {
            error = QStringLiteral("Host %1 not found").arg(host);
            return false;
        }
    }
    int lastError = 0;
    // The addresses are tried in order and the first to connect is kept. If none does, the error
    // of the last one is reported.
    for (const QHostAddress& address : qAsConst(addresses)) {
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(quint16(port));
            // The IPv6 bytes are in network order already and are copied as they are, while
            // toIPv4Address() gives a number in host order that needs htonl().
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &bytes, sizeof(bytes));
            in6->sin6_scope_id = address.scopeId().toUInt();
            length = sizeof(sockaddr_in6);
        } else {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(quint16(port));
            in4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof(sockaddr_in);
        }
        // Non-blocking, so that each wait happens in waitFor(), where the deadline applies.
        // Close-on-exec keeps the connection out of programs the process starts.
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // Requests are written whole; nothing is gained by holding back small segments.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        int result = ::connect(fd, reinterpret_cast<sockaddr*>(&storage), length);
        if (result < 0 && errno == EINPROGRESS) {
            const SyncHttpWire::Outcome ready = SyncHttpWire::waitFor(fd, POLLOUT, deadline);
            // The deadline belongs to the whole request, so running out of time ends the search
            // instead of moving on to the next address.
            if (ready == SyncHttpWire::Outcome::TimedOut) {
                ::close(fd);
                timedOut = true;
                return false;
            }
            // Writable means only that the attempt is over. SO_ERROR says how it ended, and is put
            // into `errno` so that this case and an immediate failure share the code below.
            int socketError = 0;
            socklen_t size = sizeof(socketError);
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &size);
            result = socketError == 0 ? 0 : -1;
            errno = socketError;
        }
        if (result == 0) {
            socket = fd;
            return true;
        }
        // Saved before close(), which may change errno.
        lastError = errno;
        ::close(fd);
    }
    error = SyncHttpWire::systemErrorText(lastError);
    return false;
}

void SyncHttp::SyncHttpPrivate::closeSocket()
{
    // May be called with nothing open; the -1 set below makes a second call harmless to a
    // descriptor that has since been given to something else.
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

bool SyncHttp::SyncHttpPrivate::socketIsIdle() const
{
    // A time-out of 0 only looks and does not wait. Needs an open socket: poll() skips a negative
    // descriptor and would report it as idle, so exchange() tests for that first.
    pollfd entry{socket, POLLIN, 0};
    const int ready = ::poll(&entry, 1, 0);
    // Readable before a request means closed, reset, or bytes nobody asked for.
    return ready == 0;
}

SyncHttp::SyncHttp(const QString& host, Scheme scheme, int port, const Http::TlsPolicy& tls, const QString& user,
                   const QString& password)
    : d(std::make_unique<SyncHttpPrivate>())
{
    d->host = host;
    d->scheme = scheme;
    // A port of 0 or less selects the usual one, 443 for HTTPS and 80 for HTTP.
    d->port = port > 0 ? port : (scheme == Scheme::Https ? 443 : 80);
    d->tls = tls;
    // Either one alone is enough for the header to be sent. The colon is always there, so a user
    // without a password is encoded as "name:".
    if (!user.isEmpty() || !password.isEmpty())
        d->authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// Defined here because the unique_ptr needs the complete SyncHttpPrivate to delete it.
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

// Holds from the next request on, for both transports; a negative value takes the caller's limit
// away.
void SyncHttp::setMaxReplyBytes(qint64 bytes)
{
    d->maxReplyBytes = bytes;
}

void SyncHttp::setQuietStatuses(const QList<int>& statuses)
{
    d->quietStatuses = statuses;
}

// 0 or less means no time-out, over HTTP and HTTPS alike.
void SyncHttp::setTimeout(int timeoutMs)
{
    d->timeoutMs = timeoutMs;
}

int SyncHttp::timeout() const
{
    return d->timeoutMs;
}

// Replaces a header of exactly this spelling; names that differ in case are separate entries. Line
// breaks are looked for when the request is made, not here.
void SyncHttp::setHeader(const QString& name, const QString& value)
{
    d->headers.insert(name.toUtf8(), value.toUtf8());
}

// The name must be spelled as it was in setHeader(), case included.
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
    // JSON is the type when the caller names none. The type also serves as Accept if that is
    // empty, so the reply is expected in the format that was sent.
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
    // Succeeds on 200 only, whereas syncDelete() also takes 204.
    return d->run("syncDeleteWithData", WrappableHttpRequest::Kind::Delete, path, data, contentType, contentType, reply,
                  {200});
}

qint64 SyncHttp::head(const QString& path)
{
    QByteArray reply;
    if (!d->run("head", WrappableHttpRequest::Kind::Head, path, QByteArray(), QString(), QString(), reply, {200}))
        return -1;
    // Walks the map because the peer chooses the case of the name, and find() would need the exact
    // spelling.
    for (auto it = d->replyHeaders.cbegin(); it != d->replyHeaders.cend(); ++it) {
        if (it.key().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        // readReply() does not check the length of a reply to HEAD, so it is checked here. Over
        // plain HTTP, two headers of 12 arrive joined as "12, 12", which is no number and gives
        // -1.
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
    // 0 when no status came, for instance after a refused connection, a time-out or a request that
    // was not sent.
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
