#pragma once

#include "records/session/Apps.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

class QDataStream;

// The values of the admin server's binary RPC interface, in their wire order.
namespace iadmin {

// The use of one ingest channel.
struct ChannelStatus
{
    qint32 channelID = 0;
    bool inUse = false;
    QString user;
};

// An output codec a user may record to on a channel.
struct Codec
{
    qint32 id = 0;
    QString name;
};

// An input a user may use on a channel.
struct Source
{
    QUuid serverID;
    QString deviceName;
    qint32 number = 0;
    QString label;
};

// One logged-in client.
struct LoggedInUser
{
    QString userName;
    QHostAddress address;
    Quarn::App app = Quarn::AppNone;
};

// The result of the scan and automation mount queries; the server's texts.
struct UserDetails
{
    QString first;
    QString second;
};

struct ProxyMountDetails
{
    QString texts[4];
};

} // namespace iadmin

QDataStream& operator<<(QDataStream& stream, const iadmin::ChannelStatus& value);
QDataStream& operator>>(QDataStream& stream, iadmin::ChannelStatus& value);
QDataStream& operator<<(QDataStream& stream, const iadmin::Codec& value);
QDataStream& operator>>(QDataStream& stream, iadmin::Codec& value);
QDataStream& operator<<(QDataStream& stream, const iadmin::Source& value);
QDataStream& operator>>(QDataStream& stream, iadmin::Source& value);
QDataStream& operator<<(QDataStream& stream, const iadmin::LoggedInUser& value);
QDataStream& operator>>(QDataStream& stream, iadmin::LoggedInUser& value);
QDataStream& operator<<(QDataStream& stream, const iadmin::UserDetails& value);
QDataStream& operator>>(QDataStream& stream, iadmin::UserDetails& value);
QDataStream& operator<<(QDataStream& stream, const iadmin::ProxyMountDetails& value);
QDataStream& operator>>(QDataStream& stream, iadmin::ProxyMountDetails& value);

Q_DECLARE_METATYPE(iadmin::ChannelStatus)
Q_DECLARE_METATYPE(iadmin::Codec)
Q_DECLARE_METATYPE(iadmin::Source)
Q_DECLARE_METATYPE(iadmin::LoggedInUser)
Q_DECLARE_METATYPE(iadmin::UserDetails)
Q_DECLARE_METATYPE(iadmin::ProxyMountDetails)
