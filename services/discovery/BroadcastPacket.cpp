#include "services/discovery/BroadcastPacket.h"

#include "core/binary/Inflate.h"
#include "core/text/QuotedPrefix.h"
#include "core/util/Uuid.h"
#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"
#include "services/discovery/ServiceInfo.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtCore/QtEndian>

namespace {

// The text of a datagram, or empty when its framing is wrong or its declared size is not believable.
QByteArray uncompressPresenceDatagram(const QByteArray& datagram, const QHostAddress& sender)
{
    // The framing and at least the two bytes of a zlib header.
    if (datagram.size() < 6) {
        qCWarning(lcServiceMonitorUdp) << "BroadcastPacket::fromJSON: datagram of" << datagram.size() << "bytes from"
                                       << sender.toString() << "is too short";
        return QByteArray();
    }
    const quint32 declared = qFromBigEndian<quint32>(datagram.constData());
    if (declared == 0 || declared > BroadcastPacket::MaxTextBytes) {
        qCWarning(lcServiceMonitorUdp) << "BroadcastPacket::fromJSON: datagram from" << sender.toString() << "declares"
                                       << declared << "bytes, more than" << BroadcastPacket::MaxTextBytes << "or none";
        return QByteArray();
    }
    // zlib cannot expand by more than about 1032 to 1; a larger claim is not a real packet.
    if (quint64(declared) > quint64(datagram.size() - 4) * 1032 + 64) {
        qCWarning(lcServiceMonitorUdp) << "BroadcastPacket::fromJSON: datagram from" << sender.toString() << "declares"
                                       << declared << "bytes for" << datagram.size() - 4 << "compressed bytes";
        return QByteArray();
    }
    // Inflation stops at the declared size: a datagram may expand a thousandfold beyond its claim.
    const QByteArray text = Core::inflateExactly(datagram.mid(4), declared);
    if (text.size() != int(declared)) {
        qCWarning(lcServiceMonitorUdp) << "BroadcastPacket::fromJSON: datagram from" << sender.toString()
                                       << "does not uncompress to its declared" << declared << "bytes";
        return QByteArray();
    }
    return text;
}

} // namespace

BroadcastPacket BroadcastPacket::fromJSON(const QByteArray& datagram, const QHostAddress& sender)
{
    const QByteArray text = uncompressPresenceDatagram(datagram, sender);
    const QVariant value = text.isEmpty() ? QVariant() : jsonToVariant(text);
    BroadcastPacket packet;
    if (!packet.fromVariant(value)) {
        qCWarning(lcServiceMonitorUdp).noquote()
            << "BroadcastPacket::fromJSON: failed to parse JSON data from" << sender.toString() << ":\n"
            << Core::quotedPrefix(text);
        return BroadcastPacket();
    }
    return packet;
}

bool BroadcastPacket::fromVariant(const QVariant& value)
{
    if (value.type() != QVariant::Map)
        return false;
    const QVariantMap map = value.toMap();
    const QVariant idValue = map.value(QStringLiteral("id"));
    const QVariant ipValue = map.value(QStringLiteral("ip"));
    if (!idValue.canConvert<QString>() || !ipValue.canConvert<QString>())
        return false;
    id = QUuid(idValue.toString());
    ip = QHostAddress(ipValue.toString());
    hostname = map.value(QStringLiteral("hostname")).toString();
    if (map.contains(QStringLiteral("bids"))) {
        const QVariantList list = map.value(QStringLiteral("bids")).toList();
        for (const QVariant& bid : list) {
            const QUuid uuid(bid.toString());
            if (!uuid.isNull())
                bids.append(uuid);
        }
    }
    groupId = QUuid(map.value(QStringLiteral("group_id")).toString());
    groupName = map.value(QStringLiteral("group_name")).toString();
    if (map.contains(QStringLiteral("version")))
        version = Version::fromString(map.value(QStringLiteral("version")).toString());
    if (map.contains(QStringLiteral("build_id")))
        build = map.value(QStringLiteral("build_id")).toString();
    else if (map.contains(QStringLiteral("revision")))
        build = map.value(QStringLiteral("revision")).toString();
    key = map.value(QStringLiteral("key")).toString();
    data = map.value(QStringLiteral("data"));
    return true;
}

bool BroadcastPacket::hasUnreadableServices() const
{
    if (!data.isValid())
        return false;
    if (data.userType() != QMetaType::QVariantList)
        return true;
    const QVariantList services = data.toList();
    for (const QVariant& service : services) {
        if (!ServiceInfo::isServiceMap(service))
            return true;
    }
    return false;
}

bool BroadcastPacket::operator!=(const BroadcastPacket& other) const
{
    return id != other.id || ip != other.ip || groupId != other.groupId || bids != other.bids || key != other.key
        || data != other.data;
}

QDebug operator<<(QDebug debug, const BroadcastPacket& packet)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "BroadcastPacket:\n";
    debug << " Version:" << packet.version.toString() << "\n";
    debug << " Source host:" << packet.ip.toString() << "\n";
    debug << " Source ID:" << uuidToString(packet.id) << "\n";
    if (!packet.bids.isEmpty()) {
        QStringList relays;
        for (const QUuid& bid : packet.bids)
            relays.append(uuidToString(bid));
        debug << "  Routed through:" << relays.join(QStringLiteral(", ")) << "\n";
    }
    debug << " Received on:" << packet.receivedOn.toString();
    debug << "  Group:" << packet.groupName << "\n";
    debug << "  Key:" << packet.key << "\n";
    debug << "  Message:\n";
    const QVariantList services = packet.data.toList();
    for (const QVariant& service : services) {
        ServiceInfo info;
        if (info.fromVariant(service))
            debug << info;
    }
    return debug;
}
