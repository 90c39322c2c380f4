#include "rpc/client/ClientObject.h"

#include "core/settings/QrpcSettings.h"
#include "rpc/RpcLogging.h"
#include "rpc/client/FrameReader.h"
#include "rpc/client/SignalQueue.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <climits>
#include <utility>

namespace QRPC {

namespace {

// The waits the protocol fixes: a connect or reply wait without time-out, and the push of a small write.
constexpr int unlimitedWaitStepMs = 30000;
constexpr int writeWaitMs = 200;
// Payloads below one Ethernet frame's worth are pushed out at once.
constexpr int pushedPayloadBytes = 1480;
// Signal packets wait for the event loop; a server sending more than it hands on is made to wait,
// not forgotten: the socket reads no more until they are handed on, and TCP holds the server back.
// The event loop stops reading at the first bound; a call reads on to the second, since its reply
// comes behind the signals sent before it, and past that waits until its time-out.
constexpr qint64 maxHeldSignalBytes = 16 * 1024 * 1024;
constexpr qint64 maxHeldSignalBytesInCall = 48 * 1024 * 1024;
// What the socket reads from the system at a time, and so holds beyond the bounds at most.
constexpr qint64 socketReadBufferBytes = 4 * 1024 * 1024;

// The server's one-byte answer to the handshake.
enum class HandshakeAnswer : quint8 {
    Accepted = 0,
    NoServerObject = 1,
    NoObjectName = 2,
};

QAtomicInt lastPacketID;

int takePacketID()
{
    int last = lastPacketID.loadRelaxed();
    for (;;) {
        const int next = last >= INT_MAX || last < 0 ? 1 : last + 1;
        if (lastPacketID.testAndSetOrdered(last, next, last))
            return next;
    }
}

QString peerText(const QTcpSocket* socket)
{
    return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}

} // namespace

class ClientObject::ClientObjectPrivate
{
public:
    QTcpSocket* socket = nullptr;
    FrameReader reader;
    QHash<int, QByteArray> replies;
    SignalQueue signalQueue;
    // Ids sent on this connection and not yet answered: only their replies are kept.
    QSet<int> outstandingIDs;
    QSet<int> abandonedIDs;
    int timeoutMs = 0;
    ExceptionFactory exceptionFactory = nullptr;
    QMutex queueLock;
    QTimer* pingTimer = nullptr;
    QTimer* keepAliveTimer = nullptr;

    int waitStepMs() const { return timeoutMs == 0 ? unlimitedWaitStepMs : timeoutMs; }
    // What a connection leaves behind must not reach the next one: a cut frame's bytes would be read
    // as the head of its first frame, a stored reply could answer a new request of the same id, and a
    // queued signal would report the old connection's state as the new one's.
    void forgetConnection()
    {
        reader.clear();
        replies.clear();
        outstandingIDs.clear();
        abandonedIDs.clear();
        QMutexLocker locker(&queueLock);
        signalQueue.clear();
    }
    qint64 heldSignalBytes()
    {
        QMutexLocker locker(&queueLock);
        return signalQueue.heldBytes();
    }
    // Takes every queued signal packet out, leaving the queue empty.
    SignalQueue takeQueuedSignals()
    {
        SignalQueue packets;
        QMutexLocker locker(&queueLock);
        std::swap(packets, signalQueue);
        return packets;
    }
};

ClientObject::ClientObject(QObject* parent)
    : QObject(parent)
    , d(new ClientObjectPrivate)
{
    // Children, so that they follow the object to its thread.
    d->pingTimer = new QTimer(this);
    d->keepAliveTimer = new QTimer(this);
}

ClientObject::~ClientObject() = default;

void ClientObject::setKeepAlive(int pingMs, int timeoutMs)
{
    d->pingTimer->setInterval(pingMs);
    d->keepAliveTimer->setInterval(timeoutMs);
    d->pingTimer->start();
    d->keepAliveTimer->start();
}

void ClientObject::connectToServer(const QString& host, quint16 port)
{
    if (d->socket && d->socket->state() == QAbstractSocket::ConnectedState)
        throw AlreadyConnectedException(QStringLiteral("Already connected to the server"));
    if (d->socket) {
        disconnect(d->socket, &QIODevice::readyRead, nullptr, nullptr);
    } else {
        d->socket = new QTcpSocket(this);
        d->socket->setReadBufferSize(socketReadBufferBytes);
        connect(d->socket, &QAbstractSocket::stateChanged, this, &ClientObject::stateChanged);
        connect(d->socket, &QAbstractSocket::errorOccurred, this, &ClientObject::error);
    }
    d->socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!d->socket->waitForConnected(d->waitStepMs())) {
        const QString reason = d->socket->errorString();
        QTcpSocket* socket = d->socket;
        d->socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        throw ConnectFailedException(reason);
    }
    d->forgetConnection();

    const QByteArray name = interfaceName().toUtf8();
    QByteArray length;
    QDataStream(&length, QIODevice::WriteOnly) << qint32(name.size());
    d->socket->write(length);
    d->socket->write(name);
    if (d->socket->bytesToWrite() > 0 && !d->socket->waitForBytesWritten(writeWaitMs))
        throw FailedWriteException(QStringLiteral("failed to write handshake"));

    if (d->socket->bytesAvailable() < 1 && !d->socket->waitForReadyRead(d->waitStepMs()))
        throw ConnectFailedException(QStringLiteral("Handshake timed out"));
    char answer = 0;
    if (d->socket->bytesAvailable() < 1 || d->socket->read(&answer, 1) != 1)
        throw ConnectFailedException(QStringLiteral("Handshake failed"));
    switch (HandshakeAnswer(quint8(answer))) {
    case HandshakeAnswer::Accepted:
        break;
    case HandshakeAnswer::NoServerObject:
        throw ConnectFailedException(QStringLiteral("Failed to instantiate server object"));
    case HandshakeAnswer::NoObjectName:
        throw ConnectFailedException(QStringLiteral("Failed to get server object name"));
    default:
        throw ConnectFailedException(QStringLiteral("Unknown handshake error"));
    }

    connect(d->socket, &QIODevice::readyRead, this, &ClientObject::dataReady);
    d->pingTimer->stop();
    d->keepAliveTimer->stop();
    d->pingTimer->disconnect(this);
    d->keepAliveTimer->disconnect(this);
    disconnect(this, SIGNAL(pingClient()), this, SLOT(onPingClient()));
    if (d->pingTimer->interval() > 0)
        d->pingTimer->start();
    if (d->keepAliveTimer->interval() > 0)
        d->keepAliveTimer->start();
    connect(d->pingTimer, &QTimer::timeout, this, &ClientObject::onPingServer);
    connect(d->keepAliveTimer, &QTimer::timeout, this, &ClientObject::keepAliveTimedOut);
    connect(this, SIGNAL(pingClient()), this, SLOT(onPingClient()));
    qCDebug(lcRpcClient) << "ClientObject::connectToServer: connected to" << interfaceName() << "at" << host << port;
    // Frames that came in the handshake reply's segment raise no readyRead of their own.
    if (d->socket->bytesAvailable() > 0)
        dataReady();
}

void ClientObject::disconnectFromServer()
{
    d->pingTimer->stop();
    d->keepAliveTimer->stop();
    d->pingTimer->disconnect(this);
    d->keepAliveTimer->disconnect(this);
    disconnect(this, SIGNAL(pingClient()), this, SLOT(onPingClient()));
    if (d->socket) {
        QTcpSocket* socket = d->socket;
        d->socket = nullptr;
        socket->disconnectFromHost();
        socket->disconnect(this);
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        // Later, not at once: the owner may well call this from one of the socket's own signals.
        socket->deleteLater();
    }
    d->forgetConnection();
}

int ClientObject::sendPacket(const QByteArray& payload)
{
    if (!d->socket || d->socket->state() != QAbstractSocket::ConnectedState)
        throw NotConnectedException(QStringLiteral("Not connected to the server"));
    const int packetID = takePacketID();
    QByteArray frame;
    frame.reserve(payload.size() + 8);
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << qint32(packetID) << payload;
    d->outstandingIDs.insert(packetID);
    d->socket->write(frame);
    if (payload.size() < pushedPayloadBytes && d->socket->bytesToWrite() > 0
        && !d->socket->waitForBytesWritten(writeWaitMs)) {
        throw FailedWriteException(QStringLiteral("sendPacket: failed to write data of size %1").arg(payload.size()));
    }
    if (d->socket->bytesToWrite() > 0 && !d->socket->flush())
        throw FailedWriteException(QStringLiteral("sendPacket: failed to flush data"));
    qCDebug(lcRpcClient) << "ClientObject::sendPacket: packet" << packetID << "of" << payload.size() << "bytes to"
                         << interfaceName();
    return packetID;
}

QByteArray ClientObject::waitForResponse(int packetID)
{
    QElapsedTimer clock;
    clock.start();
    bool heldBack = false;
    for (;;) {
        readFrames(maxHeldSignalBytesInCall);
        const auto found = d->replies.find(packetID);
        if (found != d->replies.end()) {
            const QByteArray payload = found.value();
            d->replies.erase(found);
            d->outstandingIDs.remove(packetID);
            return payload;
        }
        if (d->timeoutMs != 0 && clock.elapsed() > d->timeoutMs) {
            d->outstandingIDs.remove(packetID);
            d->abandonedIDs.insert(packetID);
            throw TimeoutException(QStringLiteral("waitForResponse: timed out waiting for packet %1 (%2)")
                                       .arg(packetID)
                                       .arg(d->timeoutMs));
        }
        if (!d->socket || d->socket->state() != QAbstractSocket::ConnectedState)
            throw LostConnectionException(QStringLiteral("waitForResponse: lost connection to the server"));
        const int waitMs
            = d->timeoutMs == 0 ? unlimitedWaitStepMs : int(qMax<qint64>(1, d->timeoutMs - clock.elapsed()));
        if (d->heldSignalBytes() >= maxHeldSignalBytesInCall) {
            // Only the event loop hands them on, and the reply comes behind them: the call waits out its
            // time while the server waits to send.
            if (!heldBack)
                qCWarning(lcRpcClient).noquote()
                    << "ClientObject::waitForResponse: more than" << maxHeldSignalBytesInCall
                    << "bytes of signal packets from" << peerText(d->socket) << "for" << interfaceName()
                    << "wait to be handed on; packet" << packetID << "waits behind them";
            heldBack = true;
            QThread::msleep(ulong(waitMs));
            continue;
        }
        d->socket->waitForReadyRead(waitMs);
    }
}

void ClientObject::setTimeout(int timeoutMs)
{
    d->timeoutMs = qMax(0, timeoutMs);
}

int ClientObject::timeout() const
{
    return d->timeoutMs;
}

QAbstractSocket::SocketState ClientObject::socketState() const
{
    return d->socket ? d->socket->state() : QAbstractSocket::UnconnectedState;
}

void ClientObject::applyConnectionSettings()
{
    setTimeout(Util::qrpcTimeout());
    if (Util::qrpcHeartbeatEnabled())
        setKeepAlive(Util::qrpcHeartbeatInterval(), Util::qrpcHeartbeatTimeout());
}

int ClientObject::peekNextPacketID()
{
    const int last = lastPacketID.loadRelaxed();
    return last >= INT_MAX || last < 0 ? 1 : last + 1;
}

void ClientObject::setLastPacketID(int packetID)
{
    lastPacketID.storeRelaxed(packetID);
}

void ClientObject::pingServer()
{}

void ClientObject::setExceptionFactory(ExceptionFactory factory)
{
    d->exceptionFactory = factory;
}

QByteArray ClientObject::call(const QByteArray& request)
{
    return waitForResponse(sendPacket(request));
}

bool ClientObject::readSignalNumber(QDataStream& in, qint32& number)
{
    in >> number;
    return in.status() == QDataStream::Ok;
}

bool ClientObject::checkSignalRead(const QDataStream& in, qint32 number) const
{
    if (in.status() == QDataStream::Ok)
        return true;
    qCWarning(lcRpcClient).noquote() << "ClientObject::checkSignalRead: signal" << number << "of" << interfaceName()
                                     << "from"
                                     << (d->socket ? peerText(d->socket) : QStringLiteral("a closed connection"))
                                     << "is shorter than its arguments; dropped";
    return false;
}

ExceptionFactory ClientObject::exceptionFactory() const
{
    return d->exceptionFactory;
}

void ClientObject::slotHandleSignalPacket()
{
    const QPointer<ClientObject> alive(this);
    SignalQueue packets = d->takeQueuedSignals();
    while (!packets.isEmpty()) {
        const QList<QByteArray> block = packets.takeFirstBlock();
        for (const QByteArray& payload : block) {
            handleSignalPacket(payload);
            // A receiver may have deleted the object.
            if (!alive)
                return;
        }
    }
    // The socket read no more while they were held: what came meanwhile is read now.
    dataReady();
}

void ClientObject::dataReady()
{
    readFrames(maxHeldSignalBytes);
}

void ClientObject::readFrames(qint64 maxHeldBytes)
{
    if (!d->socket || d->socket->bytesAvailable() <= 0)
        return;
    // Left in the socket until the signals held are handed on: its buffer fills, it stops reading,
    // and TCP makes the server wait.
    if (d->heldSignalBytes() >= maxHeldBytes)
        return;
    d->reader.append(d->socket->readAll());
    FrameReader::Frame frame;
    for (;;) {
        const FrameReader::Result result = d->reader.next(frame);
        if (result == FrameReader::Result::NeedMore)
            return;
        if (result == FrameReader::Result::BadLength) {
            qCWarning(lcRpcClient).noquote()
                << "ClientObject::dataReady: frame of" << d->reader.badLength() << "bytes from" << peerText(d->socket)
                << "for" << interfaceName() << "is above the limit of" << FrameReader::maxPayloadBytes
                << "bytes; dropping the connection";
            d->reader.clear();
            d->socket->abort();
            return;
        }
        if (frame.packetID != 0) {
            if (d->outstandingIDs.contains(frame.packetID) && !d->replies.contains(frame.packetID)) {
                d->replies.insert(frame.packetID, frame.payload);
            } else if (!d->abandonedIDs.remove(frame.packetID)) {
                qCWarning(lcRpcClient).noquote()
                    << "ClientObject::dataReady: dropping a reply of" << frame.payload.size() << "bytes from"
                    << peerText(d->socket) << "for" << interfaceName() << "packet" << frame.packetID
                    << "that no call is waiting for";
            }
            continue;
        }
        // Held for the event loop, which hands a burst on in one posted call.
        bool first = false;
        {
            QMutexLocker locker(&d->queueLock);
            first = d->signalQueue.isEmpty();
            d->signalQueue.append(frame.payload);
        }
        if (first)
            QMetaObject::invokeMethod(this, "slotHandleSignalPacket", Qt::QueuedConnection);
    }
}

void ClientObject::onPingClient()
{
    // Servers ping every client object, also those that never asked for a keep-alive (a channel's
    // control, a capture job): nothing is wrong then, so it is no warning.
    if (d->keepAliveTimer->isActive())
        d->keepAliveTimer->start();
    else
        qCDebug(lcRpcClient) << "ClientObject::onPingClient(): keep alive not enabled for this client" << this;
}

void ClientObject::onPingServer()
{
    if (!d->socket || d->socket->state() != QAbstractSocket::ConnectedState)
        return;
    try {
        waitForResponse(sendPacket(request(0)));
    } catch (const Exception& e) {
        qCDebug(lcRpcClient).noquote() << "[ClientObject::onPingServer()]caught exception:" << e.typeName()
                                       << e.message();
    }
}

} // namespace QRPC
