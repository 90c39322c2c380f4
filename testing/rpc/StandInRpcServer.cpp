/*
 * Runs a scriptable RPC server in a thread of its own, so that a blocking test thread cannot stall
 * it. A connection first sends its interface name and gets an answer byte; after an accepting 0
 * its bytes are cut into frames, recorded, and answered from the table, by a handler or with an
 * empty success. Sockets, connections and timers are used in the server thread only, so public
 * methods that need them are invoked there and wait for the result. The scripted tables and the
 * record are shared under the lock, and the two counters are atomics.
 */
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDataStream>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace Testing {

namespace {

constexpr int maxInterfaceNameBytes = 4096;

// A call from the server's own thread (an answer that sends a signal) runs at once; any other waits
// for the server's thread.
Qt::ConnectionType sameThreadOr(const QObject* object)
{
    // A blocking queued call from the object's own thread would wait for itself forever, hence the
    // direct call there.
    return QThread::currentThread() == object->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
}
// Also keeps the int casts of the payload size in read() within range.
constexpr qint64 maxRequestBytes = 64 * 1024 * 1024;

} // namespace

StandInRpcAnswer StandInRpcAnswer::ok(const QByteArray& result)
{
    StandInRpcAnswer answer;
    QDataStream out(&answer.reply, QIODevice::WriteOnly);
    out << qint16(0);
    // Appended raw, not streamed, because streaming a QByteArray would put a length in front of
    // the result. An empty result leaves just the two status bytes.
    answer.reply.append(result);
    return answer;
}

StandInRpcAnswer StandInRpcAnswer::exception(const QString& typeName, const QString& message)
{
    StandInRpcAnswer answer;
    QDataStream out(&answer.reply, QIODevice::WriteOnly);
    out << qint16(1) << typeName << message;
    return answer;
}

class StandInRpcServer::StandInRpcServerPrivate : public QObject
{
public:
    struct StandInRpcConnection
    {
        // Turns null when the socket is deleted, so later steps can test for it.
        QPointer<QTcpSocket> socket;
        quint64 id = 0;
        QByteArray buffer;
        QString interfaceName;
        bool handshaken = false;
        // Set after a refused or deliberately unanswered handshake: the socket stays open but
        // nothing more is read from it.
        bool silent = false;
    };

    // Guards the tables and the record; the sockets belong to the server thread alone.
    mutable QMutex lock;
    QHash<QString, int> handshakeAnswers;
    QHash<QString, QList<QByteArray>> handshakeSignals;
    QHash<QPair<QString, qint32>, StandInRpcAnswer> answers;
    QHash<QString, StandInRpcHandler> handlers;
    int chunkBytes = 0;
    bool mergeWrites = false;
    QList<StandInRpcCall> calls;
    QAtomicInt connectionCount;
    QAtomicInt answeredHandshakes;
    quint16 port = 0;

    QThread thread;
    // In the server thread from here on.
    QTcpServer* server = nullptr;
    QTimer* pingTimer = nullptr;
    QList<StandInRpcConnection*> connections;
    quint64 lastConnectionId = 0;

    void listen(quint16 listenPort)
    {
        // Created here rather than in the constructor, so that server and timer belong to the
        // server thread. If listening fails, port stays 0 and no pings start.
        server = new QTcpServer(this);
        pingTimer = new QTimer(this);
        connect(pingTimer, &QTimer::timeout, this, [this] { writeToAll({}, frame(0, signalPayload(0)), true); });
        connect(server, &QTcpServer::newConnection, this, &StandInRpcServerPrivate::accept);
        if (server->listen(QHostAddress::LocalHost, listenPort)) {
            port = server->serverPort();
            pingTimer->start(StandInRpcServer::defaultPingClientIntervalMs);
        }
    }

    void shutdown()
    {
        for (StandInRpcConnection* connection : qAsConst(connections)) {
            // Cuts the signals first; otherwise deleting an open socket could report a disconnect
            // and queue a drop() for a connection freed just below.
            if (connection->socket)
                connection->socket->disconnect(this);
            delete connection->socket;
            delete connection;
        }
        connections.clear();
        delete server;
        server = nullptr;
        delete pingTimer;
        pingTimer = nullptr;
    }

    void accept()
    {
        // One newConnection signal may stand for several waiting sockets, so all are taken.
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            auto* connection = new StandInRpcConnection;
            connection->socket = socket;
            connection->id = ++lastConnectionId;
            connections.append(connection);
            connect(socket, &QIODevice::readyRead, this, [this, connection] { read(connection); });
            // Later: a close can come from inside read(), which still holds the connection.
            connect(socket, &QAbstractSocket::disconnected, this, [this, connection] {
                QMetaObject::invokeMethod(
                    this, [this, connection] { drop(connection); }, Qt::QueuedConnection);
            });
        }
    }

    void drop(StandInRpcConnection* connection)
    {
        // Only the first drop of a connection finds it in the list; a repeated one returns before
        // touching the freed pointer.
        if (!connections.removeOne(connection))
            return;
        // Only accepted handshakes were added to the count, so only those are taken off.
        if (connection->handshaken)
            connectionCount.fetchAndSubRelaxed(1);
        if (connection->socket) {
            connection->socket->disconnect(this);
            connection->socket->deleteLater();
        }
        delete connection;
    }

    void close(StandInRpcConnection* connection)
    {
        if (connection->socket)
            connection->socket->disconnectFromHost();
    }

    // Out as the test asked: whole, or in pieces that each go out on their own.
    void write(QTcpSocket* socket, const QByteArray& bytes)
    {
        int chunk = 0;
        {
            // The lock covers just the copy of the setting, not the slow socket writes that
            // follow.
            QMutexLocker locker(&lock);
            chunk = chunkBytes;
        }
        if (chunk <= 0) {
            socket->write(bytes);
            socket->flush();
            return;
        }
        // With a chunk of 4, 10 bytes go out as 4, 4 and 2. The flush, the wait and the short
        // pause keep the pieces from being joined in the socket's buffer, and the state is checked
        // each time because the peer may leave in between.
        for (int at = 0; at < bytes.size() && socket->state() == QAbstractSocket::ConnectedState; at += chunk) {
            socket->write(bytes.mid(at, chunk));
            socket->flush();
            socket->waitForBytesWritten(100);
            QThread::usleep(200);
        }
    }

    void writeFrames(QTcpSocket* socket, const QList<QByteArray>& frames)
    {
        bool merge = false;
        {
            QMutexLocker locker(&lock);
            merge = mergeWrites;
        }
        // Merging comes before chunking: frames of 12 and 10 bytes with a chunk of 8 go out as 8,
        // 8, 6 when merged, but as 8, 4 and 8, 2 when not.
        if (merge) {
            QByteArray all;
            for (const QByteArray& f : frames)
                all.append(f);
            write(socket, all);
            return;
        }
        for (const QByteArray& f : frames)
            write(socket, f);
    }

    // An empty interface name reaches every interface, as the ping does. The result counts the
    // connections written to, not those that received the bytes.
    int writeToAll(const QString& interfaceName, const QByteArray& bytes, bool handshakenOnly)
    {
        int written = 0;
        const QList<StandInRpcConnection*> current = connections;
        for (StandInRpcConnection* connection : current) {
            if (!connection->socket || (handshakenOnly && !connection->handshaken))
                continue;
            if (!interfaceName.isEmpty() && connection->interfaceName != interfaceName)
                continue;
            write(connection->socket, bytes);
            ++written;
        }
        return written;
    }

    void read(StandInRpcConnection* connection)
    {
        if (!connection->socket || connection->silent)
            return;
        connection->buffer.append(connection->socket->readAll());
        // Bytes behind the handshake stay in the buffer, so requests sent together with it are
        // handled by the loop below in the same call.
        if (!connection->handshaken && !readHandshake(connection))
            return;
        while (connection->handshaken && connection->buffer.size() >= 8) {
            const uchar* header = reinterpret_cast<const uchar*>(connection->buffer.constData());
            const qint32 packetID = qFromBigEndian<qint32>(header);
            const quint32 length = qFromBigEndian<quint32>(header + 4);
            // QDataStream writes a null QByteArray as length 0xFFFFFFFF with no bytes after it.
            // Without this case such a request would look like one of almost 4 GiB and abort the
            // connection.
            const qint64 payloadBytes = length == 0xFFFFFFFFu ? 0 : qint64(length);
            if (payloadBytes > maxRequestBytes) {
                connection->socket->abort();
                return;
            }
            // The header stays in the buffer too, so the next read starts again from the same
            // frame.
            if (connection->buffer.size() < 8 + payloadBytes)
                return;
            StandInRpcCall call;
            call.interfaceName = connection->interfaceName;
            call.connectionId = connection->id;
            call.packetID = packetID;
            call.payload = connection->buffer.mid(8, int(payloadBytes));
            connection->buffer.remove(0, 8 + int(payloadBytes));
            // A payload under 4 bytes holds no method number, so the call keeps its default method
            // and is still recorded and answered.
            if (call.payload.size() >= 4)
                call.method = qFromBigEndian<qint32>(reinterpret_cast<const uchar*>(call.payload.constData()));
            answerCall(connection, call);
            // The answer may have closed the connection, and then the requests still buffered are
            // not answered.
            if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }

    // False while the handshake is incomplete or refused.
    bool readHandshake(StandInRpcConnection* connection)
    {
        if (connection->buffer.size() < 4)
            return false;
        const qint32 nameBytes = qFromBigEndian<qint32>(reinterpret_cast<const uchar*>(connection->buffer.constData()));
        // Checked before waiting for the name, so that a nonsensical length cannot keep the
        // connection buffering.
        if (nameBytes < 0 || nameBytes > maxInterfaceNameBytes) {
            connection->socket->abort();
            return false;
        }
        if (connection->buffer.size() < 4 + nameBytes)
            return false;
        connection->interfaceName = QString::fromUtf8(connection->buffer.mid(4, nameBytes));
        connection->buffer.remove(0, 4 + nameBytes);
        int answerByte = 1;
        QList<QByteArray> signalPayloads;
        {
            QMutexLocker locker(&lock);
            // A name nobody accepted gets 1, a refusal. 0 accepts, -1 leaves the client without
            // any answer and -2 closes the connection; other values are sent as the byte and
            // refuse.
            answerByte = handshakeAnswers.value(connection->interfaceName, 1);
            signalPayloads = handshakeSignals.value(connection->interfaceName);
        }
        if (answerByte == -2) {
            close(connection);
            return false;
        }
        if (answerByte == -1) {
            connection->silent = true;
            return false;
        }
        QByteArray bytes(1, char(answerByte));
        if (answerByte == 0) {
            // Goes out in the same write as the accepting byte, so a client can find signals right
            // behind the handshake answer.
            for (const QByteArray& payload : qAsConst(signalPayloads))
                bytes.append(frame(0, payload));
        }
        write(connection->socket, bytes);
        // Counts refusals as well, but not the -1 and -2 cases, which returned above without an
        // answer byte.
        answeredHandshakes.fetchAndAddRelaxed(1);
        if (answerByte != 0) {
            connection->silent = true;
            return false;
        }
        connection->handshaken = true;
        connectionCount.fetchAndAddRelaxed(1);
        return true;
    }

    void answerCall(StandInRpcConnection* connection, const StandInRpcCall& call)
    {
        StandInRpcAnswer answer = StandInRpcAnswer::ok();
        StandInRpcHandler handler;
        {
            QMutexLocker locker(&lock);
            // Recorded before the answer is made, so waitForCalls() can return while the reply is
            // still outstanding.
            calls.append(call);
            // A table entry wins over the handler, which then never sees the call.
            const auto found = answers.constFind(qMakePair(call.interfaceName, call.method));
            if (found != answers.constEnd())
                answer = found.value();
            else
                handler = handlers.value(call.interfaceName);
        }
        // Runs without the lock, so a handler may change answers or read calls() on this server.
        // It holds up the server thread, and with it every other connection, until it returns.
        if (handler)
            answer = handler(call);
        if (answer.delayMs > 0) {
            // The timer keeps copies and a guarded socket pointer, as the connection may be gone
            // when it fires. The server goes on meanwhile, so a later request can be answered
            // before a delayed one.
            QPointer<QTcpSocket> socket = connection->socket;
            QTimer::singleShot(answer.delayMs, this, [this, socket, call, answer] {
                if (socket)
                    deliver(socket, call, answer);
            });
            return;
        }
        deliver(connection->socket, call, answer);
    }

    void deliver(QTcpSocket* socket, const StandInRpcCall& call, const StandInRpcAnswer& answer)
    {
        QList<QByteArray> frames;
        for (const QByteArray& payload : answer.signalsBefore)
            frames.append(frame(0, payload));
        // Checked first, so with noReply set neither rawReply nor closeAfterBytes has any effect.
        if (answer.noReply) {
            writeFrames(socket, frames);
            return;
        }
        QByteArray reply = answer.rawReply.isEmpty() ? frame(call.packetID, answer.reply) : answer.rawReply;
        if (answer.closeAfterBytes >= 0) {
            // Only the reply is cut; signals before it go out whole. An ok() without result makes
            // a frame of 8 + 2 = 10 bytes, so a limit of 4 sends half the header, and 0 sends none
            // of the reply.
            reply.truncate(answer.closeAfterBytes);
            frames.append(reply);
            writeFrames(socket, frames);
            socket->waitForBytesWritten(100);
            socket->disconnectFromHost();
            return;
        }
        frames.append(reply);
        writeFrames(socket, frames);
    }
};

StandInRpcServer::StandInRpcServer(quint16 port)
    : d(new StandInRpcServerPrivate)
{
    // Moved before the thread starts, so listen() runs there. The blocking call returns once the
    // port is known; port never changes afterwards, so it is read without the lock.
    d->moveToThread(&d->thread);
    d->thread.start();
    QMetaObject::invokeMethod(
        d.get(), [this, port] { d->listen(port); }, Qt::BlockingQueuedConnection);
}

StandInRpcServer::~StandInRpcServer()
{
    // Sockets and timers have to be deleted in their own thread, so this runs while its event loop
    // still turns. The thread must then have finished before d goes, since destroying a running
    // QThread ends the process.
    QMetaObject::invokeMethod(
        d.get(), [this] { d->shutdown(); }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

bool StandInRpcServer::isListening() const
{
    return d->port != 0;
}

quint16 StandInRpcServer::port() const
{
    return d->port;
}

void StandInRpcServer::acceptInterface(const QString& name, int answerByte)
{
    QMutexLocker locker(&d->lock);
    d->handshakeAnswers.insert(name, answerByte);
}

void StandInRpcServer::setSignalsAfterHandshake(const QString& name, const QList<QByteArray>& payloads)
{
    QMutexLocker locker(&d->lock);
    d->handshakeSignals.insert(name, payloads);
}

void StandInRpcServer::answer(const QString& interfaceName, qint32 method, const StandInRpcAnswer& answer)
{
    QMutexLocker locker(&d->lock);
    d->answers.insert(qMakePair(interfaceName, method), answer);
}

void StandInRpcServer::setHandler(const QString& interfaceName, const StandInRpcHandler& handler)
{
    QMutexLocker locker(&d->lock);
    d->handlers.insert(interfaceName, handler);
}

void StandInRpcServer::clearAnswers()
{
    // Interfaces stay accepted, so later calls get an empty success.
    QMutexLocker locker(&d->lock);
    d->answers.clear();
    d->handlers.clear();
}

void StandInRpcServer::setWriteChunkBytes(int bytes)
{
    QMutexLocker locker(&d->lock);
    d->chunkBytes = bytes;
}

void StandInRpcServer::setMergeWrites(bool merge)
{
    QMutexLocker locker(&d->lock);
    d->mergeWrites = merge;
}

int StandInRpcServer::sendSignal(const QString& interfaceName, const QByteArray& payload)
{
    int written = 0;
    QMetaObject::invokeMethod(
        d.get(), [&] { written = d->writeToAll(interfaceName, frame(0, payload), true); }, sameThreadOr(d.get()));
    return written;
}

bool StandInRpcServer::sendSignalTo(quint64 connectionId, const QByteArray& payload)
{
    bool written = false;
    QMetaObject::invokeMethod(
        d.get(),
        [&] {
            // Ids are not reused, so at most one connection matches; false means it is gone or its
            // handshake was not accepted.
            for (StandInRpcServerPrivate::StandInRpcConnection* connection : d->connections) {
                if (connection->id == connectionId && connection->socket && connection->handshaken) {
                    d->write(connection->socket, frame(0, payload));
                    written = true;
                }
            }
        },
        sameThreadOr(d.get()));
    return written;
}

int StandInRpcServer::sendRaw(const QString& interfaceName, const QByteArray& bytes)
{
    int written = 0;
    // Always queued, so unlike sendSignal() it must be called from outside the server thread, not
    // from a handler.
    QMetaObject::invokeMethod(
        d.get(), [&] { written = d->writeToAll(interfaceName, bytes, true); }, Qt::BlockingQueuedConnection);
    return written;
}

void StandInRpcServer::setPingClientInterval(int intervalMs)
{
    QMetaObject::invokeMethod(
        d.get(),
        [&] {
            if (intervalMs > 0)
                d->pingTimer->start(intervalMs);
            else
                d->pingTimer->stop();
        },
        Qt::BlockingQueuedConnection);
}

void StandInRpcServer::closeConnections()
{
    QMetaObject::invokeMethod(
        d.get(),
        [&] {
            // Connections leave the list later through a queued drop(), so connectionCount() may
            // still be above 0 on return; waitForConnectionCount(0) waits for that.
            const QList<StandInRpcServerPrivate::StandInRpcConnection*> current = d->connections;
            for (StandInRpcServerPrivate::StandInRpcConnection* connection : current)
                d->close(connection);
        },
        Qt::BlockingQueuedConnection);
}

int StandInRpcServer::connectionCount() const
{
    return d->connectionCount.loadRelaxed();
}

bool StandInRpcServer::waitForConnectionCount(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits for the exact number, as connections both come and go. A timeout of -1 never expires.
    while (connectionCount() != count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

int StandInRpcServer::answeredHandshakes() const
{
    return d->answeredHandshakes.loadRelaxed();
}

bool StandInRpcServer::waitForAnsweredHandshakes(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // This counter only grows, so reaching or passing the number is enough.
    while (answeredHandshakes() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

QList<StandInRpcCall> StandInRpcServer::calls() const
{
    QMutexLocker locker(&d->lock);
    return d->calls;
}

bool StandInRpcServer::waitForCalls(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Counts the whole record, including calls from before the wait, unless clearCalls() was used
    // first.
    while (calls().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

void StandInRpcServer::clearCalls()
{
    QMutexLocker locker(&d->lock);
    d->calls.clear();
}

QByteArray StandInRpcServer::signalPayload(qint32 number, const QByteArray& arguments)
{
    QByteArray payload;
    QDataStream(&payload, QIODevice::WriteOnly) << number;
    // The arguments are already streamed, so they follow the number without a length of their own.
    payload.append(arguments);
    return payload;
}

QByteArray StandInRpcServer::frame(qint32 packetID, const QByteArray& payload)
{
    QByteArray bytes;
    // Big-endian packet number, payload length, payload: signal 7 without arguments in packet 0
    // becomes 00000000 00000004 00000007, 12 bytes. read() takes requests apart by the same
    // layout.
    QDataStream(&bytes, QIODevice::WriteOnly) << packetID << payload;
    return bytes;
}

} // namespace Testing
