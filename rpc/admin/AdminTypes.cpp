#include "rpc/admin/AdminTypes.h"

#include <QtCore/QDataStream>

QDataStream& operator<<(QDataStream& stream, const iadmin::ChannelStatus& value)
{
    return stream << value.channelID << value.inUse << value.user;
}

QDataStream& operator>>(QDataStream& stream, iadmin::ChannelStatus& value)
{
    return stream >> value.channelID >> value.inUse >> value.user;
}

QDataStream& operator<<(QDataStream& stream, const iadmin::Codec& value)
{
    return stream << value.id << value.name;
}

QDataStream& operator>>(QDataStream& stream, iadmin::Codec& value)
{
    return stream >> value.id >> value.name;
}

QDataStream& operator<<(QDataStream& stream, const iadmin::Source& value)
{
    return stream << value.serverID << value.deviceName << value.number << value.label;
}

QDataStream& operator>>(QDataStream& stream, iadmin::Source& value)
{
    return stream >> value.serverID >> value.deviceName >> value.number >> value.label;
}

QDataStream& operator<<(QDataStream& stream, const iadmin::LoggedInUser& value)
{
    return stream << value.userName << value.address << qint32(value.app);
}

QDataStream& operator>>(QDataStream& stream, iadmin::LoggedInUser& value)
{
    qint32 app = 0;
    stream >> value.userName >> value.address >> app;
    value.app = Quarn::App(app);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const iadmin::UserDetails& value)
{
    return stream << value.first << value.second;
}

QDataStream& operator>>(QDataStream& stream, iadmin::UserDetails& value)
{
    return stream >> value.first >> value.second;
}

QDataStream& operator<<(QDataStream& stream, const iadmin::ProxyMountDetails& value)
{
    for (const QString& text : value.texts)
        stream << text;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, iadmin::ProxyMountDetails& value)
{
    for (QString& text : value.texts)
        stream >> text;
    return stream;
}
