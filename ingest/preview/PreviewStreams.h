#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

class QHostAddress;
class QTcpSocket;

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

} // namespace Ingest
