#include "core/httpserver/Connection.h"

#include "core/http/HttpLogging.h"
#include "core/httpserver/Request.h"
#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Response.h"
#include "core/httpserver/TextResponse.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Http {

namespace {

// How long a closing connection keeps reading what the peer still sends, so that closing with
// unread input does not reset the connection before the peer has read the last reply.
constexpr int LingerMs = 2000;
// How much of a path from a peer goes into the log.
constexpr int MaxLoggedChars = 256;
// Socket input buffered while a reply is being written; more waits in the kernel.
constexpr int ReadBufferBytes = 256 * 1024;
// What one read asks the socket for at least; the input keeps its room between requests.
constexpr int ReceiveBytes = 16 * 1024;

bool isDigits(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "bytes=first-last" with both numbers; any other form is not a range we serve.
bool parseRange(const QByteArray& value, qint64* first, qint64* last)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes="))
        return false;
    const QList<QByteArray> parts = text.mid(6).split('-');
    if (parts.size() != 2 || !isDigits(parts.at(0)) || !isDigits(parts.at(1)))
        return false;
    *first = parts.at(0).toLongLong();
    *last = parts.at(1).toLongLong();
    return true;
}

// Whether an "If-Range" validator names the reply's current content: an entity tag only by strong
// comparison with the reply's ETag, a date only by exact match with its Last-Modified. A reply
// without validators matches nothing, so the peer gets the whole content rather than a piece of
// another version.
bool ifRangeMatches(const QByteArray& validator, const Response& reply)
{
    const QByteArray value = validator.trimmed();
    if (value.isEmpty() || value.startsWith("W/"))
        return false;
    if (value.startsWith('"')) {
        const QByteArray tag = reply.header("ETag");
        return !tag.startsWith("W/") && tag == value;
    }
    return value == reply.header("Last-Modified");
}

} // namespace

// The socket is read and written here directly: one read per wake-up into the input's own room, and
// replies sent while the socket takes them, with its notifiers watched only for what is waiting.
class Connection::ConnectionPrivate
{
public:
    ConnectionPrivate(Connection* q, Server* server, int idleTimeMs);

    bool takeOver(qintptr socketDescriptor);

    void onReadable();
    void onWritable();
    void onIdleTimeout();
    void onWriteTimeout();
    // The idle (or linger) time starts again from now. A running timer that would fire later is
    // set again; one that fires sooner is left to run and, when it fires early, is set for the rest:
    // a connection serving requests back to back then touches no timer per request.
    void armIdle(int ms);
    // No idle time runs (a reply is being written); a timer still running finds nothing when it fires.
    void disarmIdle();

    void processInput();
    void dispatch(Request request);
    std::unique_ptr<Response> answer(const Request& request, std::unique_ptr<RequestHandler>* handler);
    void startReply(std::unique_ptr<Response> reply, bool headOnly, bool keepAlive);
    void pump();
    // Sends bytes after any still queued, straight to the socket when none are; what it does not
    // take is queued for the write notifier. False when the connection has ended.
    bool writeDirectly(const char* data, qint64 size);
    // What the socket takes of the bytes now: the count (0 when it is full), or -1 when sending
    // failed and the connection ended.
    qint64 sendNow(const char* data, qint64 size);
    bool hasQueuedOutput() const { return m_outputSent < m_output.size(); }
    void finishReply();
    // The peer sent its last byte: once everything before it is answered, the connection closes.
    void onPeerClosed();
    void closeGracefully();
    // Closes the socket at once, whatever is unsent.
    void abort();
    void finish();

    Connection* q;
    Server* m_server;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QString m_peer; // address and port, for the log
    QTimer m_idleTimer;
    QElapsedTimer m_clock;
    // On m_clock: when the idle time ends (-1: none runs), and when the running timer fires.
    qint64 m_idleDeadline = -1;
    qint64 m_idleFiresAt = -1;
    QTimer m_writeTimer;
    int m_idleTimeMs;
    RequestParser m_parser;
    QByteArray m_input;
    // Bytes the socket did not take yet, from m_outputSent on.
    QByteArray m_output;
    int m_outputSent = 0;
    QVector<Server::Route> m_routes;
    int m_routesVersion = -1;

    std::unique_ptr<RequestHandler> m_handler;
    std::unique_ptr<Response> m_reply;
    qint64 m_bodyLeft = 0;
    bool m_keepAlive = true;
    bool m_http10KeepAlive = false;
    bool m_pumping = false;
    bool m_processing = false;
    bool m_peerClosed = false;
    // Serving: reading requests and writing replies. Closing: the last reply is out or going, input is
    // dropped until the peer closes or the linger time ends. Finished: the socket is closed.
    enum class State { Serving, Closing, Finished };
    State m_state = State::Serving;
    QByteArray m_chunk;
};

Connection::ConnectionPrivate::ConnectionPrivate(Connection* q, Server* server, int idleTimeMs)
    : q(q)
    , m_server(server)
    , m_idleTimeMs(idleTimeMs)
    , m_chunk(int(WriteChunkBytes), Qt::Uninitialized)
{
    m_idleTimer.setSingleShot(true);
    m_writeTimer.setSingleShot(true);
    // Reserved room survives the parser emptying the input, so reads need no allocation.
    m_input.reserve(ReceiveBytes);
}

bool Connection::ConnectionPrivate::takeOver(qintptr socketDescriptor)
{
    const int socket = int(socketDescriptor);
    const int flags = socket >= 0 ? ::fcntl(socket, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        qCWarning(Core::lcHttpServer) << "Http::Connection::Connection: cannot take over socket" << socketDescriptor
                                      << ":" << std::strerror(errno);
        if (socket >= 0)
            ::close(socket);
        return false;
    }
    m_socket = socket;
    const int one = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        const quint16 port = address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                           : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
        m_peer = QHostAddress(reinterpret_cast<sockaddr*>(&address)).toString() + QLatin1Char(':')
            + QString::number(ntohs(port));
    }
    m_readNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, q, [this] { onReadable(); });
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, q, [this] { onWritable(); });
    QObject::connect(&m_idleTimer, &QTimer::timeout, q, [this] { onIdleTimeout(); });
    QObject::connect(&m_writeTimer, &QTimer::timeout, q, [this] { onWriteTimeout(); });
    m_clock.start();
    armIdle(m_idleTimeMs);
    return true;
}

Connection::Connection(Server* server, qintptr socketDescriptor, int idleTimeMs, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ConnectionPrivate>(this, server, idleTimeMs))
{
    if (!d->takeOver(socketDescriptor))
        d->m_state = ConnectionPrivate::State::Finished;
}

Connection::~Connection()
{
    d->abort();
}

void Connection::serve(Server* server, qintptr socketDescriptor, int idleTimeMs, QObject* parent,
                       const std::function<void()>& ended)
{
    auto connection = new Connection(server, socketDescriptor, idleTimeMs, parent);
    if (!connection->isOpen()) {
        delete connection;
        ended();
        return;
    }
    connect(connection, &Connection::finished, connection, [connection, ended] {
        connection->deleteLater();
        ended();
    });
}

Connection* Connection::refuse(Server* server, qintptr socketDescriptor, std::unique_ptr<Response> reply)
{
    auto connection = new Connection(server, socketDescriptor, LingerMs, server);
    if (connection->isOpen())
        connection->d->startReply(std::move(reply), false, false);
    return connection;
}

bool Connection::isOpen() const
{
    return d->m_state != ConnectionPrivate::State::Finished;
}

void Connection::ConnectionPrivate::onReadable()
{
    if (m_state == State::Finished)
        return;
    // Serving, the bytes go to the end of the input; closing, they are dropped.
    const bool keep = m_state == State::Serving;
    const int kept = m_input.size();
    int room = int(WriteChunkBytes);
    if (keep) {
        room = qMin(qMax(ReceiveBytes, m_input.capacity() - kept), ReadBufferBytes - kept);
        if (room <= 0) {
            // A reply is being written and enough input waits for it; the rest waits in the kernel.
            m_readNotifier->setEnabled(false);
            return;
        }
        m_input.resize(kept + room);
    }
    ssize_t count = 0;
    do {
        count = ::recv(m_socket, keep ? m_input.data() + kept : m_chunk.data(), size_t(room), MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    const int error = count < 0 ? errno : 0;
    if (keep)
        m_input.resize(kept + int(qMax<ssize_t>(count, 0)));
    if (count < 0) {
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        qCDebug(Core::lcHttpServer) << "Http::Connection::onReadable: receiving from" << m_peer
                                    << "failed:" << std::strerror(error);
        abort();
        return;
    }
    if (count == 0) {
        onPeerClosed();
        return;
    }
    if (!keep || m_reply)
        return; // dropped, or read once the reply is out
    processInput();
    // A head must arrive whole within the idle time, however slowly its bytes come; a body keeps
    // the connection as long as it moves.
    if (!m_reply && m_state == State::Serving && m_parser.readsBody())
        armIdle(m_idleTimeMs);
}

void Connection::ConnectionPrivate::onPeerClosed()
{
    m_peerClosed = true;
    m_readNotifier->setEnabled(false);
    if (m_state == State::Closing) {
        abort();
        return;
    }
    // Input that came before is answered first; a reply being written goes out whole.
    if (!m_reply)
        processInput();
}

void Connection::ConnectionPrivate::processInput()
{
    if (m_processing)
        return;
    m_processing = true;
    while (!m_reply && m_state == State::Serving) {
        const RequestParser::Result result = m_parser.parse(m_input);
        if (result == RequestParser::Result::Incomplete) {
            if (m_parser.awaitsContinue()) {
                m_parser.setContinueSent();
                static const char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                writeDirectly(Continue, qint64(sizeof Continue) - 1);
            }
            break;
        }
        if (result == RequestParser::Result::Failed) {
            qCDebug(Core::lcHttpServer) << "Http::Connection::processInput: refused a request from" << m_peer << ":"
                                        << m_parser.errorStatus() << m_parser.errorText();
            disarmIdle();
            startReply(std::make_unique<TextResponse>(m_parser.errorStatus(), m_parser.errorText()), false, false);
            break;
        }
        dispatch(m_parser.takeRequest());
    }
    m_processing = false;
    // No request follows what the peer sent before it closed.
    if (m_peerClosed && !m_reply && m_state == State::Serving && !hasQueuedOutput())
        abort();
}

void Connection::ConnectionPrivate::dispatch(Request request)
{
    disarmIdle();
    std::unique_ptr<RequestHandler> handler;
    std::unique_ptr<Response> reply = answer(request, &handler);
    m_handler = std::move(handler);
    m_http10KeepAlive = request.minorVersion == 0 && request.keepAlive();
    startReply(std::move(reply), request.method == "HEAD", request.keepAlive());
}

std::unique_ptr<Response> Connection::ConnectionPrivate::answer(const Request& request,
                                                                std::unique_ptr<RequestHandler>* handler)
{
    const QByteArray& method = request.method;
    const bool isGet = method == "GET" || method == "HEAD";
    if (!isGet && method != "POST" && method != "PUT" && method != "DELETE") {
        auto reply
            = std::make_unique<TextResponse>(405, QStringLiteral("only GET, HEAD, POST, PUT and DELETE is supported"));
        reply->setHeader("Allow", "GET, HEAD, POST, PUT, DELETE");
        return reply;
    }

    m_server->routesSince(&m_routesVersion, &m_routes);
    for (Server::Route& route : m_routes) {
        if (!route.pattern.exactMatch(request.path))
            continue;
        *handler = route.factory(request.path, m_server);
        if (*handler)
            break;
    }
    if (!*handler) {
        qCWarning(Core::lcHttpServer) << "Http::Server - no request handler for" << request.path.left(MaxLoggedChars)
                                      << "asked by" << m_peer;
        return std::make_unique<TextResponse>(404, QStringLiteral("%1 not found").arg(request.path));
    }

    const QByteArray accept = request.header("Accept");
    std::unique_ptr<Response> reply;
    if (isGet)
        reply = (*handler)->handleGet(request.body, accept);
    else if (method == "POST")
        reply = (*handler)->handlePost(request.body, accept);
    else if (method == "PUT")
        reply = (*handler)->handlePut(request.body, accept);
    else
        reply = (*handler)->handleDelete(request.body, accept);
    if (!reply) {
        qCWarning(Core::lcHttpServer) << "Http::Connection::answer: the handler of" << request.path
                                      << "gave no reply to" << m_peer;
        return std::make_unique<TextResponse>(500, QStringLiteral("no reply for %1").arg(request.path));
    }
    qint64 first = 0;
    qint64 last = 0;
    if (isGet && parseRange(request.header("Range"), &first, &last)
        && (!request.hasHeader("If-Range") || ifRangeMatches(request.header("If-Range"), *reply)))
        reply->applyRange(first, last);
    return reply;
}

void Connection::ConnectionPrivate::startReply(std::unique_ptr<Response> reply, bool headOnly, bool keepAlive)
{
    m_reply = std::move(reply);
    m_keepAlive = keepAlive;
    m_reply->begin();

    // These statuses never carry a body.
    const int status = m_reply->status();
    const bool bodiless = status < 200 || status == 204 || status == 304;
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + Response::reasonPhrase(status) + "\r\n";
    if (!m_reply->contentType().isEmpty())
        head += "Content-Type: " + m_reply->contentType() + "\r\n";
    if (!bodiless)
        head += "Content-Length: " + QByteArray::number(m_reply->contentLength()) + "\r\n";
    for (const auto& header : m_reply->headers())
        head += header.first + ": " + header.second + "\r\n";
    if (!m_keepAlive)
        head += "Connection: close\r\n";
    else if (m_http10KeepAlive)
        head += "Connection: keep-alive\r\n";
    head += "\r\n";

    m_bodyLeft = headOnly || bodiless ? 0 : m_reply->contentLength();
    if (m_bodyLeft > 0) {
        // The head and the first piece of the body leave in one write.
        const qint64 count = m_reply->readBody(m_chunk.data(), qMin(m_bodyLeft, WriteChunkBytes));
        if (count <= 0) {
            abort();
            return;
        }
        head.append(m_chunk.constData(), int(count));
        m_bodyLeft -= count;
    }
    if (!writeDirectly(head.constData(), head.size()))
        return;
    pump();
}

qint64 Connection::ConnectionPrivate::sendNow(const char* data, qint64 size)
{
    ssize_t count = 0;
    do {
        count = ::send(m_socket, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    if (count >= 0)
        return count;
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK)
        return 0;
    qCDebug(Core::lcHttpServer) << "Http::Connection::sendNow: sending to" << m_peer
                                << "failed:" << std::strerror(error);
    abort();
    return -1;
}

bool Connection::ConnectionPrivate::writeDirectly(const char* data, qint64 size)
{
    qint64 sent = 0;
    if (!hasQueuedOutput()) {
        sent = sendNow(data, size);
        if (sent < 0)
            return false;
        if (sent == size)
            return true;
        m_output.clear();
        m_outputSent = 0;
    }
    // The write notifier announces when the socket takes more.
    m_output.append(data + sent, int(size - sent));
    m_writeNotifier->setEnabled(true);
    if (!m_writeTimer.isActive())
        m_writeTimer.start(WriteTimeoutMs);
    return true;
}

void Connection::ConnectionPrivate::onWritable()
{
    if (m_state == State::Finished)
        return;
    if (hasQueuedOutput()) {
        const qint64 count = sendNow(m_output.constData() + m_outputSent, m_output.size() - m_outputSent);
        if (count < 0)
            return;
        if (count > 0) {
            m_outputSent += int(count);
            m_writeTimer.start(WriteTimeoutMs);
        }
        if (hasQueuedOutput())
            return;
        m_output.clear();
        m_outputSent = 0;
    }
    if (m_reply) {
        // A reply waiting for room keeps the notifier until it is out.
        pump();
        return;
    }
    m_writeNotifier->setEnabled(false);
    m_writeTimer.stop();
    if (m_state == State::Closing)
        closeGracefully();
    else if (m_peerClosed)
        processInput();
}

void Connection::ConnectionPrivate::pump()
{
    if (m_pumping || m_state == State::Finished)
        return;
    m_pumping = true;
    bool moved = false;
    // Leaves with the body done, with bytes queued or with the socket full.
    while (m_reply && m_bodyLeft > 0 && !hasQueuedOutput()) {
        // Nothing queued, so the body may go to the socket directly.
        const qint64 sent = m_reply->sendBody(m_socket, qMin(m_bodyLeft, WriteChunkBytes));
        if (sent > 0) {
            m_bodyLeft -= sent;
            moved = true;
            continue;
        }
        if (sent == Response::SendFailed) {
            m_pumping = false;
            abort();
            return;
        }
        if (sent == Response::SendBlocked)
            break;
        const qint64 count = m_reply->readBody(m_chunk.data(), qMin(m_bodyLeft, WriteChunkBytes));
        if (count <= 0) {
            // The head promised more than the device gave: the peer must not take this for the whole.
            m_pumping = false;
            abort();
            return;
        }
        m_bodyLeft -= count;
        if (!writeDirectly(m_chunk.constData(), count))
            break;
    }
    m_pumping = false;
    if (m_state == State::Finished || !m_reply)
        return;
    if (m_bodyLeft == 0 && !hasQueuedOutput()) {
        finishReply();
        return;
    }
    // The socket is full: its write notifier says when to go on.
    m_writeNotifier->setEnabled(true);
    if (moved || !m_writeTimer.isActive())
        m_writeTimer.start(WriteTimeoutMs);
}

void Connection::ConnectionPrivate::finishReply()
{
    m_reply.reset();
    m_handler.reset();
    m_writeNotifier->setEnabled(false);
    m_writeTimer.stop();
    if (!m_keepAlive) {
        closeGracefully();
        return;
    }
    // Reading may have stopped at a full input while the reply was written.
    if (!m_peerClosed)
        m_readNotifier->setEnabled(true);
    armIdle(m_idleTimeMs);
    processInput();
}

void Connection::ConnectionPrivate::closeGracefully()
{
    m_state = State::Closing;
    m_input.clear();
    if (hasQueuedOutput())
        return; // closed once the socket took the rest
    m_writeNotifier->setEnabled(false);
    m_writeTimer.stop();
    if (m_peerClosed) {
        abort();
        return;
    }
    ::shutdown(m_socket, SHUT_WR);
    // Read (and drop) what still comes until the peer closes too.
    m_readNotifier->setEnabled(true);
    armIdle(LingerMs);
}

void Connection::ConnectionPrivate::armIdle(int ms)
{
    m_idleDeadline = m_clock.elapsed() + ms;
    if (!m_idleTimer.isActive() || m_idleFiresAt > m_idleDeadline) {
        m_idleTimer.start(ms);
        m_idleFiresAt = m_idleDeadline;
    }
}

void Connection::ConnectionPrivate::disarmIdle()
{
    m_idleDeadline = -1;
}

void Connection::ConnectionPrivate::onIdleTimeout()
{
    if (m_idleDeadline < 0)
        return;
    // Coarse timers may fire a little early, and a timer left running fires before a later deadline.
    const qint64 left = m_idleDeadline - m_clock.elapsed();
    if (left > 0) {
        m_idleTimer.start(int(left));
        m_idleFiresAt = m_idleDeadline;
        return;
    }
    if (m_state == State::Serving && !m_reply) {
        if (m_input.isEmpty() && !m_parser.readsBody())
            qCDebug(Core::lcHttpServer) << "Http::Connection::onIdleTimeout: closing" << m_peer << "after"
                                        << m_idleTimeMs << "ms without a request";
        else
            qCDebug(Core::lcHttpServer) << "Http::Connection::onIdleTimeout: closing" << m_peer << "after"
                                        << m_idleTimeMs << "ms with an unfinished request," << m_input.size()
                                        << "bytes of it pending";
    }
    abort();
}

void Connection::ConnectionPrivate::onWriteTimeout()
{
    qCWarning(Core::lcHttpServer) << "Http::Connection::onWriteTimeout:" << m_peer << "took nothing for"
                                  << WriteTimeoutMs << "ms of a reply with" << m_bodyLeft << "bytes left, closing";
    abort();
}

void Connection::ConnectionPrivate::abort()
{
    if (m_socket >= 0) {
        m_readNotifier->setEnabled(false);
        m_writeNotifier->setEnabled(false);
        ::close(m_socket);
        m_socket = -1;
    }
    finish();
}

void Connection::ConnectionPrivate::finish()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    disarmIdle();
    m_idleTimer.stop();
    m_writeTimer.stop();
    m_reply.reset();
    m_handler.reset();
    emit q->finished();
}

} // namespace Http
