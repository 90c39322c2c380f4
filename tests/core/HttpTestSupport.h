/*
 * Gives HTTP tests both ends of a connection: curl run as a child process for the client side, and
 * two kinds of server that each live on a thread of their own. ServerThread runs the embedded
 * server, to which tests attach handlers through fileFactory and echoFactory; ScriptedPeer speaks
 * raw bytes from a script, for replies a proper server would not give. Both listen on the loopback
 * address with a port the system picks, so a test asks for port() or url() once listening has
 * begun. Since the servers have their own event loops, the test thread may block in curl or in a
 * SyncHttp call made through callVerb. Objects living on those threads are closed and deleted
 * there, by blocking calls from the destructors.
 */
#pragma once

// Peers and helpers shared by the HTTP tests: curl as a real client, and small request handlers
// for the embedded server.

#include "core/http/SyncHttp.h"
#include "core/httpserver/FileResponse.h"
#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/Server.h"
#include "core/httpserver/TextResponse.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>
#include <sys/socket.h>

namespace HttpTestSupport {

// One parsed curl run. A status of 0 means that no reply head was found in the output; errorOutput
// then usually tells why. Headers keep their order and their duplicates.
struct CurlReply
{
    int exitCode = -1;
    QByteArray errorOutput;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first field of that name wins, whatever its case. An absent field and an empty one both
    // come back as an empty array, so use hasHeader() to tell them apart.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& field : headers) {
            if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                return field.second;
        }
        return QByteArray();
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const auto& field : headers) {
            if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

// Runs curl (silent, with the reply head in its output) and reads the final reply head and body
// from its output.
inline CurlReply curl(const QStringList& arguments)
{
    QProcess process;
    // With -S curl still reports errors on its error output although -s silences the rest. Its own
    // limit of 60 s is shorter than the 70 s wait below, so a hanging transfer ends with curl's
    // exit code and message rather than with a process still running.
    process.start(QStringLiteral("curl"), QStringList{"-s", "-S", "-i", "--max-time", "60"} + arguments);
    process.waitForFinished(70000);

    CurlReply reply;
    reply.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    reply.errorOutput = process.readAllStandardError();
    QByteArray output = process.readAllStandardOutput();
    // Each pass takes one head off the front. For "HTTP/1.1 100 Continue", a blank line and
    // "HTTP/1.1 200 OK", the first pass sets status 100 and goes on, the second sets 200 and
    // stops. Stopping at 200 or above also keeps a body that itself begins with "HTTP/" from being
    // parsed as a head.
    for (;;) {
        const int end = output.indexOf("\r\n\r\n");
        if (end < 0 || !output.startsWith("HTTP/"))
            break;
        const QList<QByteArray> lines = output.left(end).split('\n');
        output.remove(0, end + 4);
        // The status line splits at spaces, so "HTTP/1.1 404 Not Found" yields 404. A line without
        // a second word gives 0.
        reply.status = lines.first().split(' ').value(1).toInt();
        // Fields of an interim head must not mix with those of the final one.
        reply.headers.clear();
        for (int i = 1; i < lines.size(); ++i) {
            // Splitting at the line feed left a carriage return at the end of each line; trimming
            // removes it.
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                reply.headers.append(qMakePair(line.left(colon), line.mid(colon + 1).trimmed()));
        }
        if (reply.status >= 200)
            break;
    }
    reply.body = output;
    return reply;
}

// An embedded server on a thread of its own, so that the test's thread may block on its clients.
class ServerThread
{
public:
    // The server is made and configured on the calling thread and only then handed over. It has no
    // parent, which moveToThread() requires.
    explicit ServerThread(bool threaded = true)
        : m_server(new Http::Server)
    {
        m_server->setThreaded(threaded);
        m_thread.start();
        m_server->moveToThread(&m_thread);
    }
    ~ServerThread()
    {
        // The server has to be deleted on the thread it lives on, while that thread's event loop
        // still runs, so the blocking call comes before quit(). Destroying this object on the
        // server's own thread would deadlock.
        Http::Server* server = m_server;
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        // Destroying a QThread that is still running ends the program, so the destructor waits for
        // it.
        m_thread.wait();
    }

    Http::Server* server() const { return m_server; }
    // Listening has to start on the server's thread, where its socket events are then delivered.
    // The lambda may write to a local variable because the call blocks until it has run. Port 0
    // asks the system for a free port.
    bool listen()
    {
        bool listening = false;
        Http::Server* server = m_server;
        QMetaObject::invokeMethod(
            server, [server, &listening] { listening = server->listen(QHostAddress::LocalHost, 0); },
            Qt::BlockingQueuedConnection);
        return listening;
    }
    // Read it after listen() has succeeded; the port is not chosen earlier.
    quint16 port() const { return m_server->serverPort(); }
    // The path must begin with a slash, as it directly follows the port. It is inserted last, so a
    // "%20" within it is not taken for a place marker.
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

private:
    QThread m_thread;
    // Owned by this object, but a raw pointer because it is deleted on m_thread.
    Http::Server* m_server;
};

// Bytes 0..size-1 of a pattern that makes misplaced ranges visible.
inline QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; the slowly growing i / 251 breaks that up. Byte 0
    // is 0, but byte 256 is (1792 + 1) & 0xff = 1, so data shifted by one such period does not
    // compare equal.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Returns the full path, or a null string if the file could not be opened or was written only in
// part. The file is closed on return, so its bytes are there for another reader.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Serves one local file that the test handed to it; it owns the open file, which the reply streams.
class FileHandler : public Http::RequestHandler
{
public:
    FileHandler(const QString& path, Http::Server* server, const QString& filePath)
        : Http::RequestHandler(path, server)
        , m_file(filePath)
    {}

    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        m_file.open(QIODevice::ReadOnly);
        // The reply gets a pointer to a member, so this handler must live until the reply has been
        // sent.
        return std::make_unique<Http::FileResponse>(&m_file, "application/octet-stream");
    }

private:
    QFile m_file;
};

// Answers every method with a text naming the handler, the method, the path, the Accept header
// and the body it received.
class EchoHandler : public Http::RequestHandler
{
public:
    EchoHandler(const QString& path, Http::Server* server, const QString& name)
        : Http::RequestHandler(path, server)
        , m_name(name)
    {}

    std::unique_ptr<Http::Response> handleGet(const QByteArray& body, const QByteArray& accept) override
    {
        return reply("GET", body, accept);
    }
    std::unique_ptr<Http::Response> handlePost(const QByteArray& body, const QByteArray& accept) override
    {
        return reply("POST", body, accept);
    }
    std::unique_ptr<Http::Response> handlePut(const QByteArray& body, const QByteArray& accept) override
    {
        return reply("PUT", body, accept);
    }
    std::unique_ptr<Http::Response> handleDelete(const QByteArray& body, const QByteArray& accept) override
    {
        return reply("DELETE", body, accept);
    }

private:
    // The arguments go in together in a single pass, so a "%1" inside a body is echoed as it is. A
    // handler named "echo" that gets a POST of "q" on /echo without an Accept header answers "echo
    // POST /echo accept= body=q".
    std::unique_ptr<Http::Response> reply(const char* method, const QByteArray& body, const QByteArray& accept)
    {
        return std::make_unique<Http::TextResponse>(
            200,
            QStringLiteral("%1 %2 %3 accept=%4 body=%5")
                .arg(m_name, QLatin1String(method), path(), QString::fromUtf8(accept), QString::fromUtf8(body)));
    }

    QString m_name;
};

// The six verbs of SyncHttp, for tables of cases.
enum Verb { Get, GetWithData, Post, Put, Delete, DeleteWithData };

// The verb is an int so that it can come straight from a test table column. Not every argument
// reaches every call: Get and Delete ignore data, Delete also ignores type, and GetWithData, Put
// and DeleteWithData ignore accept. Mind the order too, since syncGet takes accept before type and
// syncPost the other way round. Any value outside the enum runs as DeleteWithData.
inline bool callVerb(SyncHttp& http, int verb, const QString& path, const QByteArray& data, QByteArray& reply,
                     const QString& type = QString(), const QString& accept = QString())
{
    switch (verb) {
    case Get:
        return http.syncGet(path, reply, accept, type);
    case GetWithData:
        return http.syncGetWithData(path, data, reply, type);
    case Post:
        return http.syncPost(path, data, reply, type, accept);
    case Put:
        return http.syncPut(path, data, reply, type);
    case Delete:
        return http.syncDelete(path, reply, accept);
    default:
        return http.syncDeleteWithData(path, data, reply, type);
    }
}

inline Http::RequestHandlerFactory fileFactory(const QString& filePath)
{
    // The path is captured by value because the factory outlives this call. Each call of the
    // factory makes a handler with a QFile of its own.
    return [filePath](const QString& path, Http::Server* server) {
        return std::make_unique<FileHandler>(path, server, filePath);
    };
}

inline Http::RequestHandlerFactory echoFactory(const QString& name)
{
    return
        [name](const QString& path, Http::Server* server) { return std::make_unique<EchoHandler>(path, server, name); };
}

// What a scripted peer does after it wrote its answer to a request.
enum class PeerEnd { Keep, Close, Reset, Stall };

// One answer of the script. With the default end, a step needs nothing but its reply bytes, and an
// empty reply sends nothing.
struct PeerStep
{
    QByteArray reply;
    PeerEnd end = PeerEnd::Keep;
};

// connection and request count from 0; request counts within the connection.
using PeerScript = std::function<PeerStep(int connection, int request, const QByteArray& head)>;

// The Content-Length lets the client see the end of the body while the connection stays open,
// which PeerEnd::Keep relies on.
inline QByteArray okReply(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A peer on 127.0.0.1 that reads whole requests (head and Content-Length body) and answers each as
// its script says, with raw bytes, on a thread of its own.
class ScriptedPeer
{
public:
    // The script runs on the peer's thread, so whatever it shares with the test needs its own
    // protection.
    explicit ScriptedPeer(PeerScript script)
        : m_script(std::move(script))
    {
        // Listening starts before the move, so port() is valid as soon as the constructor returns.
        // A client that connects before the thread is up waits in the listen queue.
        m_server.listen(QHostAddress::LocalHost);
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_thread.start();
    }
    ~ScriptedPeer()
    {
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                // The sockets are children of the server. Deleting them here ends their handlers,
                // which use this object. The server itself is a member that is destroyed after the
                // thread has ended, and an object can only be moved away by the thread it lives
                // on, hence the move at this point.
                m_server.close();
                qDeleteAll(m_server.findChildren<QTcpSocket*>());
                m_server.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_server.serverPort(); }
    // The requests received, each with the connection it came on.
    QList<QPair<int, QByteArray>> requests() const
    {
        QMutexLocker locker(&m_mutex);
        return m_requests;
    }
    int connections() const
    {
        QMutexLocker locker(&m_mutex);
        return m_connections;
    }

private:
    // Runs on the peer's thread, once for each connection, and numbers connections in the order
    // they are taken from the queue.
    void serve(QTcpSocket* socket)
    {
        int connection = 0;
        {
            QMutexLocker locker(&m_mutex);
            connection = m_connections++;
        }
        // State of this one connection, kept alive by the handler that captures it: bytes not yet
        // used, and the number of requests answered.
        auto buffer = std::make_shared<QByteArray>();
        auto served = std::make_shared<int>(0);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection, buffer, served] {
            buffer->append(socket->readAll());
            // A readyRead may bring part of a request or several at once. The loop answers every
            // complete request and leaves the rest in the buffer for the next signal.
            for (;;) {
                const int headEnd = buffer->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                const QByteArray head = buffer->left(headEnd + 4);
                // The line break in the pattern ties the name to the start of a line, so
                // "X-Content-Length" does not match.
                const QRegularExpression lengthHeader("(?i)\r\ncontent-length: *([0-9]+)");
                const QRegularExpressionMatch length = lengthHeader.match(head);
                // A head of 80 bytes that announces 5 gives 85; with 83 bytes buffered the handler
                // returns and tries again when more arrive. Without the header the request ends
                // with its head.
                const int total = head.size() + (length.hasMatch() ? length.captured(1).toInt() : 0);
                if (buffer->size() < total)
                    return;
                const QByteArray request = buffer->left(total);
                buffer->remove(0, total);
                {
                    // Recorded before the answer is written, so a client that has its reply will
                    // find its request in requests().
                    QMutexLocker locker(&m_mutex);
                    m_requests.append(qMakePair(connection, request));
                }
                // The script gets the whole request, body included. The mutex is free again by
                // now, so the script may call requests() or connections().
                const PeerStep step = m_script(connection, (*served)++, request);
                socket->write(step.reply);
                // Hands the bytes to the system now, because the abort() of a reset would discard
                // what is still in the socket's buffer.
                socket->flush();
                switch (step.end) {
                case PeerEnd::Keep:
                    break;
                case PeerEnd::Close:
                    // Closes after pending bytes are written. Further requests left in the buffer
                    // get no answer.
                    socket->disconnectFromHost();
                    return;
                case PeerEnd::Reset: {
                    // No lingering: the close sends a reset.
                    const linger off{1, 0};
                    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof(off));
                    socket->abort();
                    return;
                }
                case PeerEnd::Stall:
                    // This drops the signal connections, not the network connection: the client
                    // keeps an open socket on which nothing more is answered.
                    socket->disconnect();
                    return;
                }
            }
        });
    }

    PeerScript m_script;
    QThread m_thread;
    QTcpServer m_server;
    // Guards m_requests and m_connections, which the peer's thread writes and the test reads. It
    // is mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QList<QPair<int, QByteArray>> m_requests;
    int m_connections = 0;
};

} // namespace HttpTestSupport
