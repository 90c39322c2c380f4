#pragma once

#include "core/util/Version.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

class QDebug;

// One server's presence announcement: who it is, its group and its services ("data", a list of
// service maps). On the wire: a 4-byte big-endian length of the text, then the JSON text as one zlib
// stream (qCompress's framing).
class BroadcastPacket
{
public:
    // The largest text a datagram may declare; larger ones are dropped before anything is allocated.
    static constexpr quint32 MaxTextBytes = 1024 * 1024;

    BroadcastPacket() = default;

    // Decodes one datagram; the default packet (null id) when it cannot be decoded. A datagram too
    // short to hold the framing or declaring more than MaxTextBytes is dropped with a warning naming
    // the sender.
    static BroadcastPacket fromJSON(const QByteArray& datagram, const QHostAddress& sender = QHostAddress());
    // Fills the packet from a map; false, with the packet unchanged, without "id" or "ip".
    bool fromVariant(const QVariant& value);
    // The packet carries "data" that is not a list of service maps: garbled, not an announcement of
    // no services.
    bool hasUnreadableServices() const;

    // By id, ip, group id, bids, key and data; name, version, build and receivedOn take no part.
    bool operator!=(const BroadcastPacket& other) const;
    bool operator==(const BroadcastPacket& other) const { return !(*this != other); }

    QUuid id;
    QUuid groupId;
    QString groupName;
    QHostAddress ip;
    QString hostname;
    Version version;
    QString build;
    QList<QUuid> bids;
    // The sender of the datagram; never read from the packet itself.
    QHostAddress receivedOn;
    QString key;
    QVariant data;
};

QDebug operator<<(QDebug debug, const BroadcastPacket& packet);

Q_DECLARE_METATYPE(BroadcastPacket)
