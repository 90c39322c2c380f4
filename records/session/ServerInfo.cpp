#include "records/session/ServerInfo.h"

#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>

namespace Util {

namespace ServerInfoHelpers {
struct Registration
{
    Registration()
    {
        qRegisterMetaType<NetworkInterface>("Util::NetworkInterface");
        qRegisterMetaTypeStreamOperators<NetworkInterface>("Util::NetworkInterface");
        qRegisterMetaType<ServerInfo>("Util::ServerInfo");
        qRegisterMetaTypeStreamOperators<ServerInfo>("Util::ServerInfo");
    }
};
const Registration registration;
} // namespace ServerInfoHelpers

bool ServerInfo::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    masterServerName = map.value(QStringLiteral("masterServerName")).toString();
    serverName = map.value(QStringLiteral("serverName")).toString();
    netbiosName = map.value(QStringLiteral("netbiosName")).toString();
    const QVariantList list = map.value(QStringLiteral("interfaces")).toList();
    for (const QVariant& element : list) {
        const QVariantMap entryMap = element.toMap();
        NetworkInterface entry;
        entry.address = QHostAddress(entryMap.value(QStringLiteral("address")).toString());
        entry.mask = quint16(entryMap.value(QStringLiteral("mask")).toULongLong());
        if (!entry.address.isNull())
            interfaces.append(entry);
    }
    return true;
}

QVariantMap ServerInfo::toJSON() const
{
    QVariantList list;
    for (const NetworkInterface& entry : interfaces) {
        if (entry.address.isNull())
            continue;
        list.append(QVariantMap{{QStringLiteral("address"), entry.address.toString()},
                                {QStringLiteral("mask"), int(entry.mask)}});
    }
    return QVariantMap{{QStringLiteral("masterServerName"), masterServerName},
                       {QStringLiteral("serverName"), serverName},
                       {QStringLiteral("netbiosName"), netbiosName},
                       {QStringLiteral("interfaces"), list}};
}

QHostAddress ServerInfo::firstAddress() const
{
    for (const NetworkInterface& entry : interfaces) {
        if (!entry.address.isNull())
            return entry.address;
    }
    return QHostAddress();
}

QList<QHostAddress> ServerInfo::addresses() const
{
    QList<QHostAddress> result;
    for (const NetworkInterface& entry : interfaces)
        result.append(entry.address);
    return result;
}

bool ServerInfo::operator==(const ServerInfo& other) const
{
    return masterServerName == other.masterServerName && serverName == other.serverName
        && netbiosName == other.netbiosName && interfaces == other.interfaces;
}

} // namespace Util

QDataStream& operator<<(QDataStream& stream, const Util::NetworkInterface& entry)
{
    return stream << entry.mask << entry.address;
}

QDataStream& operator>>(QDataStream& stream, Util::NetworkInterface& entry)
{
    stream >> entry.mask;
    Records::StreamLists::readHostAddress(stream, entry.address, "Util::NetworkInterface >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Util::ServerInfo& info)
{
    stream << info.masterServerName << info.serverName << info.netbiosName;
    stream << quint32(info.interfaces.size());
    for (const Util::NetworkInterface& entry : info.interfaces)
        stream << entry;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Util::ServerInfo& info)
{
    info.interfaces.clear();
    for (QString* name : {&info.masterServerName, &info.serverName, &info.netbiosName})
        Records::StreamLists::readText(stream, *name, "Util::ServerInfo >>");
    quint32 count = 0;
    stream >> count;
    // Each interface takes at least three bytes.
    if (stream.status() != QDataStream::Ok || !Records::StreamLists::countFits(stream, count, 3))
        return stream;
    for (quint32 i = 0; i < count; ++i) {
        Util::NetworkInterface entry;
        stream >> entry;
        if (stream.status() != QDataStream::Ok) {
            info.interfaces.clear();
            return stream;
        }
        info.interfaces.append(entry);
    }
    return stream;
}
