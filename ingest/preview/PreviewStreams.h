#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

class QHostAddress;
class QTcpSocket;

namespace iingest {
class IngestServer;
} // namespace iingest

// The two TCP connections that carry a live channel's pictures and sound to the player.
namespace Ingest {

// The greeting that names a stream pair on one of its connections: the text's length as a signed
// 32-bit big-endian number, then "<kind>:<braced connection id>" in UTF-8 (48 bytes in all).
QByteArray previewStreamGreeting(const QString& kind, const QUuid& connectionId);
// Writes the greeting's length and text as two writes and waits at most 200 ms for them to leave;
// false when they did not.
bool writePreviewStreamGreeting(QTcpSocket* socket, const QString& kind, const QUuid& connectionId);
// A socket without parent connected to the address and port within "qrpc-timeout"; null after the
// warning "<who>: failed to connect to socket:" with the address and port.
std::unique_ptr<QTcpSocket> connectPreviewSocket(const QHostAddress& address, quint16 port, const char* who);

// Both connections of a stream pair on a server's streaming port, video first, each greeted with its
// kind and the connection id; "<who>: failed to write connection id to socket" when a greeting fails.
// A connection that did not come up is null.
struct GreetedStreams
{
    std::unique_ptr<QTcpSocket> video;
    std::unique_ptr<QTcpSocket> audio;
};
// The server's "rawsocket" output module that feeds a stream pair, and the connection id naming the pair;
// both null when there is none.
struct StreamPair
{
    QUuid outputModule;
    QUuid connectionId;
};
// Disconnects and destroys the pair's output module on a connected server's stub and clears the pair;
// with no stub (no server, or not connected) the pair is only cleared, after the warning "<who>: not
// connected to server". A failed call is logged and keeps the pair as it was.
void destroyStreamPairModule(iingest::IngestServer* connectedServer, StreamPair& pair, const char* who);

GreetedStreams openGreetedStreams(const QHostAddress& address, quint16 port, const QUuid& connectionId,
                                  const char* who);

} // namespace Ingest
