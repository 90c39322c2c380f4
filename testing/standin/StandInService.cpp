/*
 * Serves HTTP on the loopback address from a thread of its own, answering from a table of routes
 * that other threads can change while it runs. A connection buffers what arrives, cuts it into
 * requests, records them and serves them in turn; the reply is copied out of the matching route
 * and then sent as bytes, streamed from a file or cut off by a reset. Routes, recorded requests
 * and the hold check sit behind one mutex, while sockets are touched on the server thread alone.
 * The route handles change their route by id under that same mutex. The constructor returns once
 * the thread listens or has failed to, and the destructor stops the thread before the shared state
 * goes.
 */
#include "testing/standin/StandInService.h"

#include "core/httpserver/Response.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <sys/socket.h>

namespace Testing {

// State shared between the server thread and the threads that set up routes or read the record.
// User callbacks (handlers and the hold check) are copied out under the mutex and called after it
// is released, so that they may call back into the service without deadlock.
class StandInService::StandInServicePrivate
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // What a route answers with. A handler's result replaces status, headers and body, but
    // delayMs, withoutContentLength and resetAfterBytes still come from the route.
    struct Reply
    {
        int status = 200;
        Headers headers;
        QByteArray body;
        int delayMs = 0;
        StandInHandler handler;
        QString folder;
        bool withoutContentLength = false;
        // -1 for no reset; 0 resets the connection right after the head, before a byte of the
        // body.
        qint64 resetAfterBytes = -1;
        // When not empty, this file's bytes from bodyFileOffset on, bodyFileLength of them, are
        // sent in place of body.
        QString bodyFile;
        qint64 bodyFileOffset = 0;
        qint64 bodyFileLength = 0;
    };

    struct Route
    {
        int id = 0;
        QByteArray method;
        QByteArray path;
        bool prefix = false;
        Reply reply;
        int remaining = -1; // answers left; -1 for no limit
    };

    // The route is live as soon as this returns: a request that comes before the caller has set a
    // reply gets the default one, status 200 with an empty body. Ids are not reused, so a handle
    // to a removed route cannot change a later one.
    int addRoute(const QByteArray& method, const QByteArray& path, bool prefix)
    {
        QMutexLocker lock(&mutex);
        Route route;
        route.id = nextRouteId++;
        route.method = method;
        route.path = path;
        route.prefix = prefix;
        routes.append(route);
        return route.id;
    }

    // Does nothing when the id is gone, as after clearRoutes(). The change runs with the mutex
    // held, so it must not call a method that locks it again.
    void changeRoute(int id, const std::function<void(Route&)>& change)
    {
        QMutexLocker lock(&mutex);
        for (Route& route : routes) {
            if (route.id == id) {
                change(route);
                return;
            }
        }
    }

    void record(const StandInRequest& request)
    {
        QMutexLocker lock(&mutex);
        requests.append(request);
    }

    bool isHeld()
    {
        std::function<bool()> check;
        {
            QMutexLocker lock(&mutex);
            check = held;
        }
        return check && check();
    }

    // The reply of the route that answers the request, taking one use of a limited route.
    Reply pick(const StandInRequest& request)
    {
        QMutexLocker lock(&mutex);
        // Exact routes are tried before prefix routes whatever their age, and within both kinds
        // the newest comes first. So an exact route added with times(1) over an older exact one
        // answers a single request, after which its remaining is 0 and the older one answers
        // again.
        for (const bool prefix : {false, true}) {
            for (int i = routes.size() - 1; i >= 0; --i) {
                Route& route = routes[i];
                if (route.prefix != prefix || route.remaining == 0 || !matches(route, request))
                    continue;
                if (route.remaining > 0)
                    --route.remaining;
                Reply reply = route.reply;
                if (!reply.folder.isEmpty()) {
                    // The rest of the path after the route's own is decoded here: with the prefix
                    // /media/, the request /media/a%20b.mov gives "a b.mov". The handler made from
                    // it replaces one set by handle().
                    const QString relative = QUrl::fromPercentEncoding(request.path().mid(route.path.size()));
                    reply.handler = [folder = reply.folder, relative](const StandInRequest& r) {
                        return folderReply(r, folder, relative);
                    };
                }
                return reply;
            }
        }
        Reply notFound;
        notFound.status = 404;
        notFound.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
        notFound.body = "no route for " + request.method + ' ' + request.target + '\n';
        return notFound;
    }

    static bool matches(const Route& route, const StandInRequest& request)
    {
        if (route.method != "*" && route.method != request.method)
            return false;
        // A route path holding a question mark is compared with the whole target, so /list?page=2
        // matches that query alone; without one the request's query is ignored. The comparison is
        // on the percent-encoded bytes as sent.
        const QByteArray subject = route.path.contains('?') ? request.target : request.path();
        return route.prefix ? subject.startsWith(route.path) : subject == route.path;
    }

    static StandInReply folderReply(const StandInRequest& request, const QString& folder, const QString& relative)
    {
        // Canonical paths have symbolic links resolved and are empty for what does not exist. A
        // missing file therefore fails the startsWith check below and gets 404, as does a link
        // that leads out of the folder.
        const QString root = QFileInfo(folder).canonicalFilePath();
        const QString path = QFileInfo(root + QLatin1Char('/') + relative).canonicalFilePath();
        if (root.isEmpty() || relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))
            || !path.startsWith(root + QLatin1Char('/')))
            return StandInReply{404, "no such file\n", "text/plain"};
        return StandInService::fileReply(request, path);
    }

    // Guards routes, nextRouteId, requests and held. It is not recursive.
    mutable QMutex mutex;
    QList<Route> routes;
    int nextRouteId = 1;
    QList<StandInRequest> requests;
    // While it answers true, no request is answered.
    std::function<bool()> held;
};

// One client connection, living on the server thread. Requests are answered in the order they came, one at
// a time, so a delayed reply holds back the replies pipelined behind it on the same connection only.
class StandInService::Connection : public QObject
{
public:
    // The socket is the parent, so the connection object and its pending timers go when the socket
    // is deleted after disconnecting.
    Connection(QTcpSocket* socket, StandInServicePrivate* impl, int number)
        : QObject(socket)
        , m_socket(socket)
        , m_impl(impl)
        , m_number(number)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
    }

private:
    static constexpr int MaxHeaderBytes = 64 * 1024;
    static constexpr qint64 MaxBodyBytes = 64 * 1024 * 1024;

    // A parsed request waiting for its turn, or a refusal queued in the same line so that it goes
    // out after the replies to earlier requests.
    struct Pending
    {
        StandInRequest request;
        bool http10 = false;
        bool keepAlive = true;
        int refusal = 0; // a status for a request that is not served; the connection closes after it
        QByteArray refusalReason;
    };

    void read()
    {
        // The socket is read even when the bytes are then dropped: after a refusal or during
        // closing, unread input must not pile up, as close() depends on it.
        const QByteArray data = m_socket->readAll();
        if (m_refused || m_closing)
            return;
        m_buffer.append(data);
        // One read may bring several pipelined requests, or half of one, so parsing goes on until
        // no complete request is left.
        while (!m_refused && parse()) {}
        serveNext();
    }

    // Moves one complete request from the buffer to the queue; false when the buffer holds none.
    bool parse()
    {
        const int headerEnd = m_buffer.indexOf("\r\n\r\n");
        // Without the blank line the header section is still incomplete and more input is awaited,
        // until the buffer passes 64 KiB. The second condition catches a section that is complete
        // but too long.
        if (headerEnd < 0 || headerEnd > MaxHeaderBytes) {
            if (m_buffer.size() > MaxHeaderBytes)
                refuse(431, "header section too large");
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[1].startsWith('/')) {
            refuse(400, "malformed request line");
            return false;
        }
        if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0") {
            refuse(505, "HTTP version not supported");
            return false;
        }

        Pending pending;
        pending.request.method = requestLine[0];
        pending.request.target = requestLine[1];
        pending.request.connection = m_number;
        pending.http10 = requestLine[2] == "HTTP/1.0";
        qint64 contentLength = -1;
        for (int i = 1; i < lines.size(); ++i) {
            // Splitting at the line feed leaves a carriage return on each line but the last, whose
            // own was cut off with the blank line.
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const int colon = line.indexOf(':');
            // Refuses a line without a name, a folded continuation line and a name with a space in
            // it, such as "Host : a".
            if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t') || line.left(colon).contains(' ')) {
                refuse(400, "malformed header line");
                return false;
            }
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            pending.request.headers.append({name, value});
            if (qstricmp(name.constData(), "Transfer-Encoding") == 0) {
                refuse(501, "chunked request bodies are not supported");
                return false;
            }
            if (qstricmp(name.constData(), "Content-Length") == 0) {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                // toLongLong() also accepts a sign, so "+5" needs this check to be refused. A
                // repeated Content-Length passes if it gives the same number and is refused if it
                // differs.
                const bool digitsOnly = !value.isEmpty()
                    && std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; });
                if (!ok || !digitsOnly || (contentLength >= 0 && length != contentLength)) {
                    refuse(400, "bad Content-Length");
                    return false;
                }
                // Decided from the header alone, before the body is awaited or buffered. The limit
                // also keeps the int conversions below in range.
                if (length > MaxBodyBytes) {
                    refuse(413, "request body too large");
                    return false;
                }
                contentLength = length;
            }
        }
        contentLength = qMax<qint64>(contentLength, 0);
        // The 4 is the blank line's "\r\n\r\n". If the body is not all there, nothing is taken
        // from the buffer, and the headers are parsed again from the start at the next read.
        const qint64 total = headerEnd + 4 + contentLength;
        if (m_buffer.size() < total)
            return false;
        pending.request.body = m_buffer.mid(headerEnd + 4, int(contentLength));
        m_buffer.remove(0, int(total));

        // HTTP/1.1 connections stay open unless the client says close; HTTP/1.0 ones close unless
        // it asks for keep-alive.
        const QByteArray connection = pending.request.header("Connection").toLower();
        pending.keepAlive = pending.http10 ? connection.contains("keep-alive") : !connection.contains("close");
        // Recorded on arrival, not when answered, so a held or delayed request already counts.
        // Refused requests return earlier and are not recorded.
        m_impl->record(pending.request);
        m_pending.append(pending);
        return true;
    }

    // Queues an error reply behind the requests already parsed and stops reading the connection.
    void refuse(int status, const QByteArray& reason)
    {
        Pending pending;
        pending.refusal = status;
        pending.refusalReason = reason;
        pending.keepAlive = false;
        m_pending.append(pending);
        m_refused = true;
        m_buffer.clear();
    }

    // Starts the next reply unless one is under way. It is called after each read that is not
    // dropped and again when a reply is done, which is what keeps the replies in order.
    void serveNext()
    {
        if (m_busy || m_closing || m_pending.isEmpty())
            return;
        // A held service reads what comes and does nothing with it, looking again shortly.
        if (m_impl->isHeld()) {
            // Marked busy while waiting, so that further reads do not start a second timer.
            m_busy = true;
            QTimer::singleShot(holdLookMs, this, [this] {
                m_busy = false;
                serveNext();
            });
            return;
        }
        const Pending pending = m_pending.takeFirst();
        StandInServicePrivate::Reply reply;
        if (pending.refusal != 0) {
            reply.status = pending.refusal;
            reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
            reply.body = pending.refusalReason + '\n';
        } else {
            reply = m_impl->pick(pending.request);
            if (reply.handler) {
                // Runs on the server thread, so a slow handler holds up the other connections too,
                // unlike delayMs, which waits on a timer.
                const StandInReply made = reply.handler(pending.request);
                reply.status = made.status;
                reply.body = made.body;
                reply.headers.clear();
                if (!made.contentType.isEmpty())
                    reply.headers.append(qMakePair(QByteArray("Content-Type"), made.contentType));
                reply.headers.append(made.headers);
                reply.bodyFile = made.bodyFile;
                reply.bodyFileOffset = made.bodyFileOffset;
                reply.bodyFileLength = made.bodyFileLength;
            }
        }
        m_busy = true;
        // Holds copies of the request and reply, as it may run from the timer after this function
        // has returned and the route has been changed or cleared.
        const auto answer = [this, pending, reply] {
            send(reply, pending, [this] {
                m_busy = false;
                serveNext();
            });
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, answer);
        else
            answer();
    }

    void send(const StandInServicePrivate::Reply& reply, const Pending& pending, const std::function<void()>& done)
    {
        // Statuses 1xx, 204 and 304 have no body in HTTP, so neither a length nor a body is sent
        // for them. A HEAD reply still states the length it would have with GET.
        const bool hasBody = reply.status >= 200 && reply.status != 204 && reply.status != 304;
        const bool fileBody = !reply.bodyFile.isEmpty();
        const qint64 bodyLength = fileBody ? reply.bodyFileLength : reply.body.size();
        // Without a length the end of the connection ends the body.
        const bool keepAlive = pending.keepAlive && !reply.withoutContentLength && reply.resetAfterBytes < 0;
        QByteArray head = (pending.http10 ? "HTTP/1.0 " : "HTTP/1.1 ") + QByteArray::number(reply.status) + ' '
            + Http::Response::reasonPhrase(reply.status) + "\r\n";
        // A Content-Length among the reply's own headers takes the place of the computed one;
        // fileReply() supplies its own this way.
        bool lengthGiven = false;
        for (const auto& header : reply.headers) {
            head += header.first + ": " + header.second + "\r\n";
            lengthGiven = lengthGiven || qstricmp(header.first.constData(), "Content-Length") == 0;
        }
        if (hasBody && !lengthGiven && !reply.withoutContentLength)
            head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
        if (!keepAlive)
            head += "Connection: close\r\n";
        else if (pending.http10)
            head += "Connection: keep-alive\r\n";
        head += "\r\n";
        m_socket->write(head);
        const bool sendBody = hasBody && pending.request.method != "HEAD";
        // close() must come before done(): it sets m_closing, which stops serveNext() from
        // starting another reply on a connection that is ending.
        const auto finish = [this, keepAlive, done] {
            if (!keepAlive)
                close();
            done();
        };
        // The head still states the full length, so the client sees a broken transfer: a 10-byte
        // body with a limit of 4 announces 10 and sends 4. done() is not called, as the connection
        // serves nothing more.
        if (reply.resetAfterBytes >= 0) {
            if (sendBody)
                m_socket->write(reply.body.left(int(qMin<qint64>(reply.resetAfterBytes, reply.body.size()))));
            resetWhenWritten();
            return;
        }
        if (!sendBody) {
            finish();
            return;
        }
        if (!fileBody) {
            m_socket->write(reply.body);
            finish();
            return;
        }
        streamFile(reply.bodyFile, reply.bodyFileOffset, reply.bodyFileLength, finish);
    }

    // Sends part of a file as it drains from the socket, so that files larger than memory can be served.
    void streamFile(const QString& path, qint64 offset, qint64 length, const std::function<void()>& finish)
    {
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly) || !file->seek(offset)) {
            // The head with its length has already been written, so an error status can no longer
            // be sent; aborting is how the client learns of the failure.
            qWarning().noquote() << "StandInService: cannot read" << path << "- closing the connection";
            m_closing = true;
            m_socket->abort();
            return;
        }
        // The counter, file and connection handle are shared pointers because connect() stores a
        // copy of pump, and that copy and the direct call below must work on the same state.
        auto remaining = std::make_shared<qint64>(length);
        auto connection = std::make_shared<QMetaObject::Connection>();
        const auto pump = [this, file, remaining, connection, finish] {
            constexpr qint64 ChunkBytes = 1024 * 1024;
            // Tops up the socket in pieces of 1 MiB while under 4 MiB wait in it, so less than 5
            // MiB of the file is buffered at a time. The bytesWritten signal calls it again as
            // data drains.
            while (*remaining > 0 && m_socket->bytesToWrite() < 4 * ChunkBytes) {
                const QByteArray chunk = file->read(qMin(ChunkBytes, *remaining));
                if (chunk.isEmpty()) {
                    // The file shrank under the reply: the promised length cannot be kept.
                    *remaining = 0;
                    QObject::disconnect(*connection);
                    m_closing = true;
                    m_socket->abort();
                    return;
                }
                *remaining -= chunk.size();
                m_socket->write(chunk);
            }
            // The handle is cleared before finish() so that the reply is finished once, even if
            // bytesWritten comes again for the last bytes.
            if (*remaining == 0 && *connection) {
                QObject::disconnect(*connection);
                *connection = QMetaObject::Connection();
                finish();
            }
        };
        *connection = connect(m_socket, &QTcpSocket::bytesWritten, this, pump);
        // The first call starts the flow, since bytesWritten may not come by itself. It follows
        // the connect() so that a short or empty file, finished in this one call, finds a valid
        // handle to disconnect.
        pump();
    }

    // Resets the connection once what was written has gone out.
    void resetWhenWritten()
    {
        m_closing = true;
        const auto reset = [this] {
            if (m_socket->bytesToWrite() > 0)
                return;
            // Lingering switched on with a time of zero makes closing the socket send a TCP reset
            // in place of the normal end of stream.
            struct linger hard = {1, 0};
            ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            m_socket->abort();
        };
        connect(m_socket, &QTcpSocket::bytesWritten, this, reset);
        // Covers the case where the data has already gone out and no further bytesWritten would
        // come.
        QTimer::singleShot(0, this, reset);
    }

    // Closes the sending half once the reply is out and drops what the client still sends until it closes
    // too (or for two seconds): closing with unread bytes would reset the connection and could destroy the
    // reply before the client has read it.
    void close()
    {
        m_closing = true;
        const auto shutDown = [this] {
            if (m_shutDown || m_socket->bytesToWrite() > 0)
                return;
            m_shutDown = true;
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
            // If the client closes first, the socket is deleted and this timer goes with it.
            QTimer::singleShot(2000, this, [this] { m_socket->abort(); });
        };
        connect(m_socket, &QTcpSocket::bytesWritten, this, shutDown);
        shutDown();
    }

    QTcpSocket* m_socket;
    StandInServicePrivate* m_impl;
    int m_number;
    QByteArray m_buffer;
    QList<Pending> m_pending;
    // True from the moment a reply is chosen until it is done, and while a held connection waits
    // to look again.
    bool m_busy = false;
    static constexpr int holdLookMs = 50;
    // Stops parsing, but replies already queued are still sent; m_closing stops both reading and
    // serving.
    bool m_refused = false;
    bool m_closing = false;
    bool m_shutDown = false;
};

// The thread that listens and serves. Everything it makes lives and dies on it.
class StandInService::Server : public QThread
{
public:
    Server(StandInServicePrivate* impl, quint16 listenPort)
        : m_impl(impl)
        , m_listenPort(listenPort)
    {}

    // quit() ends the event loop and wait() blocks until run() has returned, so the members
    // outlive their use by the thread.
    ~Server() override
    {
        quit();
        wait();
    }

    // Starts the thread and returns once it listens (or failed to).
    void startListening()
    {
        start();
        m_ready.acquire();
    }

    quint16 port() const { return m_port; }

protected:
    void run() override
    {
        // Made inside run() so that it belongs to this thread. Its sockets are its children and
        // are deleted with it when the loop ends.
        QTcpServer server;
        int nextConnection = 1;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // A reply's last segment must not wait for the client's delayed acknowledgement.
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                new Connection(socket, m_impl, nextConnection++);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free one, which serverPort() then reports. On failure
        // m_port stays 0, which isListening() reads as not listening, and the semaphore is still
        // released so that startListening() returns.
        if (!server.listen(QHostAddress::LocalHost, m_listenPort)) {
            qWarning().noquote() << "StandInService: could not listen on 127.0.0.1:" << server.errorString();
            m_ready.release();
            return;
        }
        m_port = server.serverPort();
        // Ready once the event loop runs, so that a quit() right after construction cannot be missed.
        QTimer::singleShot(0, &server, [this] { m_ready.release(); });
        exec();
    }

private:
    StandInServicePrivate* m_impl;
    quint16 m_listenPort;
    QSemaphore m_ready;
    // Atomic because it is set on the server thread and read from others.
    std::atomic<quint16> m_port{0};
};

// Sets status and body, and replaces an existing Content-Type whatever its case; an empty
// contentType leaves the headers as they are.
StandInRoute& StandInRoute::reply(int status, const QByteArray& body, const QByteArray& contentType)
{
    m_service->d->changeRoute(m_id, [&](StandInService::StandInServicePrivate::Route& route) {
        route.reply.status = status;
        route.reply.body = body;
        if (contentType.isEmpty())
            return;
        for (auto& header : route.reply.headers) {
            if (qstricmp(header.first.constData(), "Content-Type") == 0) {
                header.second = contentType;
                return;
            }
        }
        route.reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(contentType)));
    });
    return *this;
}

// Adds a line without replacing one of the same name, so two calls with the same name send two
// header lines.
StandInRoute& StandInRoute::header(const QByteArray& name, const QByteArray& value)
{
    m_service->d->changeRoute(m_id, [&](StandInService::StandInServicePrivate::Route& route) {
        route.reply.headers.append({name, value});
    });
    return *this;
}

StandInRoute& StandInRoute::delay(int delayMs)
{
    m_service->d->changeRoute(
        m_id, [&](StandInService::StandInServicePrivate::Route& route) { route.reply.delayMs = qMax(0, delayMs); });
    return *this;
}

StandInRoute& StandInRoute::handle(StandInHandler handler)
{
    // Moving the handler is fine here because changeRoute() runs the change once at most.
    m_service->d->changeRoute(
        m_id, [&](StandInService::StandInServicePrivate::Route& route) { route.reply.handler = std::move(handler); });
    return *this;
}

StandInRoute& StandInRoute::serveFolder(const QString& folder)
{
    m_service->d->changeRoute(
        m_id, [&](StandInService::StandInServicePrivate::Route& route) { route.reply.folder = folder; });
    return *this;
}

StandInRoute& StandInRoute::withoutContentLength()
{
    m_service->d->changeRoute(
        m_id, [&](StandInService::StandInServicePrivate::Route& route) { route.reply.withoutContentLength = true; });
    return *this;
}

StandInRoute& StandInRoute::resetAfter(qint64 bodyBytes)
{
    m_service->d->changeRoute(m_id, [&](StandInService::StandInServicePrivate::Route& route) {
        route.reply.resetAfterBytes = qMax<qint64>(0, bodyBytes);
    });
    return *this;
}

// With times(2) the route answers two requests and is then passed over for an older or prefix
// route, or 404. Zero or a negative count disables it at once.
StandInRoute& StandInRoute::times(int count)
{
    m_service->d->changeRoute(
        m_id, [&](StandInService::StandInServicePrivate::Route& route) { route.remaining = qMax(0, count); });
    return *this;
}

// The server thread works on a bare pointer to d, so d has to exist before it starts. A failure to
// listen is not thrown; the caller finds it through isListening().
StandInService::StandInService(quint16 port)
    : d(std::make_unique<StandInServicePrivate>())
    , m_server(std::make_unique<Server>(d.get(), port))
{
    m_server->startListening();
}

StandInService::~StandInService()
{
    // The server thread uses the routes and the record until it has stopped.
    m_server.reset();
}

bool StandInService::isListening() const
{
    return m_server->port() != 0;
}

quint16 StandInService::port() const
{
    return m_server->port();
}

// Describes the reply without reading the file: the bytes are read later, while sending, so the
// length given here is that of the file at this moment. A Range header is honoured for HEAD as
// well as GET.
StandInReply StandInService::fileReply(const StandInRequest& request, const QString& path)
{
    if (request.method != "GET" && request.method != "HEAD")
        return StandInReply{405, "only GET and HEAD\n", "text/plain"};
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return StandInReply{404, "no such file\n", "text/plain"};
    const qint64 size = info.size();
    StandInReply reply;
    reply.contentType = "application/octet-stream";
    reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    reply.headers.append(qMakePair(
        QByteArray("Last-Modified"),
        QByteArray(
            QLocale::c().toString(info.lastModified().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
            + " GMT")));
    qint64 first = 0;
    qint64 last = size - 1;
    bool partial = false;
    // One range of bytes; a list of ranges or a malformed one is ignored, as the standard allows.
    const QByteArray range = request.header("Range").trimmed();
    if (range.startsWith("bytes=") && !range.contains(',')) {
        const QByteArray spec = range.mid(6).trimmed();
        const int dash = spec.indexOf('-');
        bool firstOk = false;
        bool lastOk = false;
        const qint64 from = spec.left(dash).toLongLong(&firstOk);
        const qint64 to = spec.mid(dash + 1).toLongLong(&lastOk);
        // Of 1000 bytes, 0-99 gives the first 100, 900- gives 900 to 999, and 200-5000 is cut to
        // 200 to 999. A range that ends before it starts fails the test and the whole file is
        // sent.
        if (dash > 0 && firstOk && from >= 0 && (dash == spec.size() - 1 || (lastOk && to >= from))) {
            partial = true;
            first = from;
            last = dash == spec.size() - 1 ? size - 1 : qMin(to, size - 1);
        } else if (dash == 0 && lastOk && to > 0) {
            partial = true;
            first = qMax<qint64>(0, size - to);
        }
        // Also true of a valid start or suffix range on an empty file, as its first byte is
        // already past the end.
        if (partial && first >= size) {
            reply.status = 416;
            reply.headers.append(
                qMakePair(QByteArray("Content-Range"), QByteArray("bytes */" + QByteArray::number(size))));
            reply.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("0")));
            return reply;
        }
    }
    reply.status = partial ? 206 : 200;
    if (partial)
        reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                       QByteArray("bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                  + '/' + QByteArray::number(size))));
    // last is inclusive, hence the 1: bytes 200 to 999 are 800. An empty file has last at -1 and
    // so a length of 0.
    reply.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(last - first + 1)));
    reply.bodyFile = path;
    reply.bodyFileOffset = first;
    reply.bodyFileLength = last - first + 1;
    return reply;
}

QUrl StandInService::url(const QString& path) const
{
    // The port is filled in before the path is added, so percent signs in the path are left alone.
    // The path must bring its leading slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + path);
}

StandInRoute StandInService::route(const QByteArray& method, const QString& path)
{
    // The path must be given percent-encoded, as it is compared with the target as sent.
    return StandInRoute(this, d->addRoute(method, path.toUtf8(), false));
}

StandInRoute StandInService::routePrefix(const QByteArray& method, const QString& prefix)
{
    return StandInRoute(this, d->addRoute(method, prefix.toUtf8(), true));
}

// The check runs on the server thread, about every 50 ms for a connection with a request waiting.
// An empty function ends the hold.
void StandInService::holdWhile(const std::function<bool()>& held)
{
    QMutexLocker lock(&d->mutex);
    d->held = held;
}

// Replies already picked are copies and still go out; later requests get 404 until routes are
// added again.
void StandInService::clearRoutes()
{
    QMutexLocker lock(&d->mutex);
    d->routes.clear();
}

QList<StandInRequest> StandInService::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

int StandInService::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests.size();
}

void StandInService::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->requests.clear();
}

bool StandInService::waitForRequests(int count, int timeoutMs) const
{
    // qWaitFor() keeps the calling thread's events running, so a client living on that thread can
    // send its requests meanwhile. The count runs from the last clearRequests(), and reaching it
    // does not mean the replies have been sent.
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

} // namespace Testing
