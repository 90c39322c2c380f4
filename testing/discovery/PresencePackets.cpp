/*
 * Builds a presence packet as nested variant maps, packs it and sends it over loopback UDP: maps
 * from service() go into the list given to packet(), whose map passes through datagram() to
 * send(). The functions share no state, and each socket lives for one call.
 */
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QVariantMap>
#include <QtNetwork/QUdpSocket>

namespace Testing {

namespace PresencePackets {

QVariantMap service(const QString& name, int port, const QString& state, int leader)
{
    QVariantMap map;
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("port"), port);
    map.insert(QStringLiteral("state"), state);
    map.insert(QStringLiteral("type"), QStringLiteral("monitored_process"));
    // 1 inserts true; 0, like a number above 1, inserts false.
    if (leader >= 0)
        map.insert(QStringLiteral("leader"), leader == 1);
    return map;
}

QVariantMap packet(const QUuid& id, const QString& ip, const QUuid& groupId, const QVariantList& services,
                   const QString& version)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces));
    map.insert(QStringLiteral("ip"), ip);
    map.insert(QStringLiteral("hostname"), QString(QStringLiteral("host-") + ip));
    // A null group leaves out both keys. The name takes the id's first four characters, so groups
    // whose ids start alike share a name.
    if (!groupId.isNull()) {
        map.insert(QStringLiteral("group_id"), groupId.toString(QUuid::WithoutBraces));
        map.insert(QStringLiteral("group_name"),
                   QString(QStringLiteral("group-") + groupId.toString(QUuid::WithoutBraces).left(4)));
    }
    if (!version.isEmpty())
        map.insert(QStringLiteral("version"), version);
    map.insert(QStringLiteral("data"), services);
    return map;
}

QByteArray datagram(const QVariantMap& packet)
{
    return qCompress(QJsonDocument::fromVariant(packet).toJson(QJsonDocument::Compact));
}

bool send(const QByteArray& bytes, quint16 port)
{
    QUdpSocket socket;
    // True means the local stack took the whole datagram, not that anyone received it.
    return socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), port) == bytes.size();
}

quint16 freePort()
{
    QUdpSocket socket;
    // Port 0 lets the system choose; the socket releases the port on return so the caller can bind
    // it.
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    return socket.localPort();
}

} // namespace PresencePackets

} // namespace Testing
