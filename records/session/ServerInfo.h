#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

class QDataStream;

namespace Util {

// One network interface of a file server as the admin service lists it.
struct NetworkInterface
{
    quint16 mask = 0;
    QHostAddress address;

    bool operator==(const NetworkInterface& other) const { return mask == other.mask && address == other.address; }
    bool operator!=(const NetworkInterface& other) const { return !(*this == other); }
};

// A file server described by its names and network interfaces (the SMB servers of a space).
class ServerInfo
{
public:
    QString masterServerName;
    QString serverName;
    QString netbiosName;
    QList<NetworkInterface> interfaces;

    // Reads the names and the interfaces whose address parses; masks are cut to 16 bits. The
    // record is not cleared first. Always true.
    bool fromJSON(const QVariant& value);
    // Interfaces with a null address are left out.
    QVariantMap toJSON() const;
    // The first interface address that is not null; null when there is none.
    QHostAddress firstAddress() const;
    QList<QHostAddress> addresses() const;

    bool operator==(const ServerInfo& other) const;
    bool operator!=(const ServerInfo& other) const { return !(*this == other); }
};

} // namespace Util

QDataStream& operator<<(QDataStream& stream, const Util::NetworkInterface& entry);
QDataStream& operator>>(QDataStream& stream, Util::NetworkInterface& entry);
QDataStream& operator<<(QDataStream& stream, const Util::ServerInfo& info);
// A stream that fails inside the interface list leaves the list empty.
QDataStream& operator>>(QDataStream& stream, Util::ServerInfo& info);

Q_DECLARE_METATYPE(Util::NetworkInterface)
Q_DECLARE_METATYPE(Util::ServerInfo)
