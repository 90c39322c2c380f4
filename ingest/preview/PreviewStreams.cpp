/*
 * Opens and greets the two TCP connections of a preview, and takes down the server module that
 * feeds them. openGreetedStreams connects a socket, writes the greeting with the connection id on
 * it and then does the same for the next one. These calls block the calling thread, within the
 * connect timeout and the greeting's own limit. destroyStreamPairModule does not touch the
 * sockets; it works on the ids kept in a StreamPair.
 */
#include "ingest/preview/PreviewStreams.h"

#include "core/settings/QrpcSettings.h"
#include "ingest/IngestLogging.h"
#include "rpc/ingest/IngestServer.h"
#include "rpc/ingestserver/CaughtCall.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

namespace Ingest {

namespace {

// One limit for length and text together, not for each write.
constexpr int greetingWaitMs = 200;

} // namespace

QByteArray previewStreamGreeting(const QString& kind, const QUuid& connectionId)
{
    // For "VIDEO" the text has 5 + 1 + 38 = 44 bytes, so the prefix is 00 00 00 2C. The length
    // counts UTF-8 bytes and leaves out its own four.
    const QByteArray text = QStringLiteral("%1:%2").arg(kind, connectionId.toString()).toUtf8();
    QByteArray bytes(4, '\0');
    qToBigEndian<qint32>(qint32(text.size()), bytes.data());
    return bytes + text;
}

bool writePreviewStreamGreeting(QTcpSocket* socket, const QString& kind, const QUuid& connectionId)
{
    const QByteArray greeting = previewStreamGreeting(kind, connectionId);
    // write() only queues the bytes in the socket's buffer; the loop below pushes them out.
    if (socket->write(greeting.constData(), 4) != 4 || socket->write(greeting.mid(4)) != greeting.size() - 4)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (socket->bytesToWrite() > 0) {
        // Each pass waits only for what is left of the limit: after 150 ms, at most 50 ms more.
        const int leftMs = greetingWaitMs - int(waited.elapsed());
        if (leftMs <= 0 || !socket->waitForBytesWritten(leftMs))
            return false;
    }
    return true;
}

std::unique_ptr<QTcpSocket> connectPreviewSocket(const QHostAddress& address, quint16 port, const char* who)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address, port, QIODevice::ReadWrite);
    if (socket->waitForConnected(Util::qrpcTimeout()))
        return socket;
    qCWarning(lcPreview).noquote() << QStringLiteral("%1: failed to connect to socket:").arg(QLatin1String(who))
                                   << address.toString() << port;
    return nullptr;
}

void destroyStreamPairModule(iingest::IngestServer* connectedServer, StreamPair& pair, const char* who)
{
    qCDebug(lcPreview) << "destroySocketOutputModule";
    if (pair.outputModule.isNull())
        return;
    if (!connectedServer) {
        qCWarning(lcPreview).noquote() << QStringLiteral("%1: not connected to server").arg(QLatin1String(who));
        pair = StreamPair();
        return;
    }
    qCDebug(lcPreview) << "destroying socket output module";
    // An exception from disconnectOutput skips destroyOutputModule too. The pair keeps its ids
    // then, so a later call can try again.
    if (QRPC::caughtCall(lcPreview, QtWarningMsg, "[destroyOutputModule] - caught exception:", [&] {
            connectedServer->disconnectOutput(pair.outputModule);
            qCDebug(lcPreview) << "disconnected";
            connectedServer->destroyOutputModule(pair.outputModule);
            qCDebug(lcPreview) << "destroyed";
        }))
        pair = StreamPair();
}

GreetedStreams openGreetedStreams(const QHostAddress& address, quint16 port, const QUuid& connectionId, const char* who)
{
    GreetedStreams streams;
    const auto greet = [&](const QString& kind) {
        std::unique_ptr<QTcpSocket> socket = connectPreviewSocket(address, port, who);
        if (socket && !writePreviewStreamGreeting(socket.get(), kind, connectionId))
            qCWarning(lcPreview).noquote()
                << QStringLiteral("%1: failed to write connection id to socket").arg(QLatin1String(who));
        return socket;
    };
    streams.video = greet(QStringLiteral("VIDEO"));
    streams.audio = greet(QStringLiteral("AUDIO"));
    return streams;
}

} // namespace Ingest
