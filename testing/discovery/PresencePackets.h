#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Testing {

// Presence packets as servers broadcast them, for tests that send them over UDP on 127.0.0.1.
namespace PresencePackets {

// One service map: "name", "port", "state" as text and "type" "monitored_process"; "leader" when
// leader is 0 or 1 (-1 leaves it out).
QVariantMap service(const QString& name, int port, const QString& state = QStringLiteral("running"), int leader = -1);
// A packet map with "id", "ip", "hostname", "group_id", "group_name", "version" and "data".
QVariantMap packet(const QUuid& id, const QString& ip, const QUuid& groupId, const QVariantList& services,
                   const QString& version = QStringLiteral("2023.1"));
// The datagram of a packet map: 4-byte big-endian length, then the zlib-compressed JSON text.
QByteArray datagram(const QVariantMap& packet);
// Sends the bytes as one datagram to 127.0.0.1 at the port; false when the send fails.
bool send(const QByteArray& bytes, quint16 port);
// A UDP port that was free a moment ago.
quint16 freePort();

} // namespace PresencePackets

} // namespace Testing
