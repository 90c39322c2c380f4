// Presence datagrams as they arrive on the broadcast port: the first byte chooses the framed datagram
// or the JSON text behind it; a packet that reads is merged into a host as the UDP and Consul monitors
// merge it, and written in its debug form.
#include "FuzzSupport.h"
#include "records/json/JsonText.h"
#include "services/discovery/BroadcastPacket.h"
#include "services/discovery/HostMonitor.h"

#include <QtCore/QDebug>

FUZZ_TARGET(presence)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int mode = input.choice(2);
    const QByteArray rest = input.rest();
    BroadcastPacket packet;
    if (mode == 0) {
        packet = BroadcastPacket::fromJSON(rest, QHostAddress(QHostAddress::LocalHost));
    } else if (!packet.fromVariant(jsonToVariant(rest))) {
        return 0;
    }
    if (packet.id.isNull() && mode == 0)
        return 0;
    HostMonitor host(packet.ip, packet.id, packet.hostname);
    host.packetReceived(packet);
    host.packetReceivedKeepingLeaders(packet);
    host.updateLeaders({LeaderRecord{Quarn::Service::Admin, packet.id, packet.hostname}});
    host.runningServiceTypes();
    host.ledServiceTypes();
    QString text;
    QDebug(&text) << packet;
    return 0;
}
