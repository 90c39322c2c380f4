#include "core/httpserver/Connection.h"

#include "core/http/HttpLogging.h"
#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Response.h"
#include "core/httpserver/TextResponse.h"

#include <QtNetwork/QTcpSocket>

#include <cerrno>
#include <cstring>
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
constexpr qint64 ReadBufferBytes = 256 * 1024;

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

Connection::Connection(Server* server, qintptr socketDescriptor, int idleTimeMs, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_socket(new QTcpSocket(this))
    , m_idleTimeMs(idleTimeMs)
    , m_chunk(int(WriteChunkBytes), Qt::Uninitialized)
{
    m_idleTimer.setSingleShot(true);
    m_writeTimer.setSingleShot(true);
    if (!m_socket->setSocketDescriptor(socketDescriptor)) {
        qCWarning(Core::lcHttpServer) << "Http::Connection::Connection: cannot take over socket" << socketDescriptor
                                      << ":" << m_socket->errorString();
        ::close(int(socketDescriptor));
        m_state = State::Finished;
        return;
    }
    m_peer = m_socket->peerAddress().toString() + QLatin1Char(':') + QString::number(m_socket->peerPort());
    m_socket->setReadBufferSize(ReadBufferBytes);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &Connection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::onDisconnected);
    connect(&m_idleTimer, &QTimer::timeout, this, &Connection::onIdleTimeout);
    connect(&m_writeTimer, &QTimer::timeout, this, &Connection::onWriteTimeout);
    m_clock.start();
    armIdle(m_idleTimeMs);
}

Connection::~Connection()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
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
        connection->startReply(std::move(reply), false, false);
    return connection;
}

bool Connection::isOpen() const
{
    return m_state != State::Finished;
}

void Connection::onReadyRead()
{
    if (m_state == State::Closing) {
        m_socket->readAll();
        return;
    }
    if (m_reply)
        return; // read once the reply is out
    processInput();
    // A head must arrive whole within the idle time, however slowly its bytes come; a body keeps
    // the connection as long as it moves.
    if (!m_reply && m_state == State::Serving && m_parser.readsBody())
        armIdle(m_idleTimeMs);
}

void Connection::processInput()
{
    if (m_processing)
        return;
    m_processing = true;
    while (!m_reply && m_state == State::Serving) {
        if (m_input.size() < ReadBufferBytes && m_socket->bytesAvailable() > 0)
            m_input += m_socket->readAll();
        const RequestParser::Result result = m_parser.parse(m_input);
        if (result == RequestParser::Result::Incomplete) {
            if (m_parser.awaitsContinue()) {
                m_parser.setContinueSent();
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                m_socket->flush();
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
}

void Connection::dispatch(Request request)
{
    disarmIdle();
    std::unique_ptr<RequestHandler> handler;
    std::unique_ptr<Response> reply = answer(request, &handler);
    m_handler = std::move(handler);
    m_http10KeepAlive = request.minorVersion == 0 && request.keepAlive();
    startReply(std::move(reply), request.method == "HEAD", request.keepAlive());
}

std::unique_ptr<Response> Connection::answer(const Request& request, std::unique_ptr<RequestHandler>* handler)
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

void Connection::startReply(std::unique_ptr<Response> reply, bool headOnly, bool keepAlive)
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
            m_socket->abort();
            finish();
            return;
        }
        head.append(m_chunk.constData(), int(count));
        m_bodyLeft -= count;
    }
    if (!writeDirectly(head))
        return;
    pump();
}

bool Connection::writeDirectly(const QByteArray& bytes)
{
    qint64 sent = 0;
    // With nothing queued the bytes go straight to the socket: a write through the socket object
    // would switch its write notifier on and off again, and each switch wakes the event loop.
    if (m_socket->bytesToWrite() == 0) {
        ssize_t count = 0;
        do {
            count = ::send(int(m_socket->socketDescriptor()), bytes.constData(), size_t(bytes.size()),
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (count < 0 && errno == EINTR);
        const int error = count < 0 ? errno : 0;
        if (count < 0 && error != EAGAIN && error != EWOULDBLOCK) {
            qCDebug(Core::lcHttpServer) << "Http::Connection::writeDirectly: sending to" << m_peer
                                        << "failed:" << std::strerror(error);
            m_socket->abort();
            finish();
            return false;
        }
        sent = qMax<ssize_t>(count, 0);
    }
    // What the socket did not take is queued, and its write announces when to go on.
    if (sent < bytes.size()) {
        m_socket->write(bytes.constData() + sent, bytes.size() - sent);
        m_socket->flush();
    }
    return m_state != State::Finished;
}

void Connection::pump()
{
    if (m_pumping || m_state == State::Finished)
        return;
    m_pumping = true;
    // Leaves with the body done or with bytes still queued: a flush made while the socket is
    // announcing written bytes announces nothing itself, so only queued bytes promise another call.
    while (m_reply && m_bodyLeft > 0 && m_socket->bytesToWrite() < WriteChunkBytes) {
        if (m_socket->bytesToWrite() == 0) {
            // Nothing queued, so the body may go to the socket directly; when the socket is full, the
            // next piece is queued instead, and its write announces when to go on.
            const qint64 sent = m_reply->sendBody(int(m_socket->socketDescriptor()), qMin(m_bodyLeft, WriteChunkBytes));
            if (sent > 0) {
                m_bodyLeft -= sent;
                m_writeTimer.start(WriteTimeoutMs);
                continue;
            }
            if (sent == Response::SendFailed) {
                m_pumping = false;
                m_socket->abort();
                finish();
                return;
            }
        }
        const qint64 count = m_reply->readBody(m_chunk.data(), qMin(m_bodyLeft, WriteChunkBytes));
        if (count <= 0) {
            // The head promised more than the device gave: the peer must not take this for the whole.
            m_pumping = false;
            m_socket->abort();
            finish();
            return;
        }
        m_socket->write(m_chunk.constData(), count);
        m_bodyLeft -= count;
        m_socket->flush();
        if (m_state == State::Finished)
            break;
    }
    m_pumping = false;
    if (m_state == State::Finished || !m_reply)
        return;
    if (m_bodyLeft == 0 && m_socket->bytesToWrite() == 0) {
        m_writeTimer.stop();
        finishReply();
    } else if (!m_writeTimer.isActive()) {
        m_writeTimer.start(WriteTimeoutMs);
    }
}

void Connection::onBytesWritten()
{
    if (m_state == State::Finished)
        return;
    if (m_reply) {
        m_writeTimer.start(WriteTimeoutMs);
        pump();
    } else if (m_state == State::Closing) {
        closeGracefully();
    }
}

void Connection::finishReply()
{
    m_reply.reset();
    m_handler.reset();
    if (!m_keepAlive) {
        closeGracefully();
        return;
    }
    armIdle(m_idleTimeMs);
    processInput();
}

void Connection::closeGracefully()
{
    m_state = State::Closing;
    m_input.clear();
    if (m_socket->bytesToWrite() > 0) {
        if (!m_writeTimer.isActive())
            m_writeTimer.start(WriteTimeoutMs);
        return;
    }
    m_writeTimer.stop();
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_socket->readAll();
    armIdle(LingerMs);
}

void Connection::armIdle(int ms)
{
    m_idleDeadline = m_clock.elapsed() + ms;
    if (!m_idleTimer.isActive() || m_idleFiresAt > m_idleDeadline) {
        m_idleTimer.start(ms);
        m_idleFiresAt = m_idleDeadline;
    }
}

void Connection::disarmIdle()
{
    m_idleDeadline = -1;
}

void Connection::onIdleTimeout()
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
    if (m_state == State::Closing || m_reply) {
        m_socket->abort();
        finish();
        return;
    }
    if (m_input.isEmpty() && !m_parser.readsBody())
        qCDebug(Core::lcHttpServer) << "Http::Connection::onIdleTimeout: closing" << m_peer << "after" << m_idleTimeMs
                                    << "ms without a request";
    else
        qCDebug(Core::lcHttpServer) << "Http::Connection::onIdleTimeout: closing" << m_peer << "after" << m_idleTimeMs
                                    << "ms with an unfinished request," << m_input.size() << "bytes of it pending";
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void Connection::onWriteTimeout()
{
    qCWarning(Core::lcHttpServer) << "Http::Connection::onWriteTimeout:" << m_peer << "took nothing for"
                                  << WriteTimeoutMs << "ms of a reply with" << m_bodyLeft << "bytes left, closing";
    m_socket->abort();
    finish();
}

void Connection::onDisconnected()
{
    finish();
}

void Connection::finish()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    disarmIdle();
    m_idleTimer.stop();
    m_writeTimer.stop();
    m_reply.reset();
    m_handler.reset();
    emit finished();
}

} // namespace Http
