#include "rpc/admin/AdminServer.h"

#include <QtCore/QDataStream>

namespace iadmin {

void throwException(const QString& typeName, const QString& message)
{
    QRPC::throwRemoteException(typeName, message,
                               {{"LoginException", &QRPC::raiseException<LoginException>},
                                {"ChannelException", &QRPC::raiseException<ChannelException>},
                                {"ServiceDetailsException", &QRPC::raiseException<ServiceDetailsException>},
                                {"ProxyException", &QRPC::raiseException<ProxyException>}});
}

AdminServer::AdminServer(QObject* parent)
    : QRPC::ServerObject(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<Quarn::App>("Quarn::App");
        qRegisterMetaType<QList<iadmin::ChannelStatus>>("QList<iadmin::ChannelStatus>");
        qRegisterMetaType<QList<iadmin::ChannelStatus>>("QList<ChannelStatus>");
        return true;
    }();
    Q_UNUSED(registered)
    setExceptionFactory(&throwException);
}

AdminServer::~AdminServer() = default;

QString AdminServer::interfaceName() const
{
    return QStringLiteral("AdminServer");
}

bool AdminServer::login(const QString& username, const QString& password, Quarn::App app, const QString& userAgent)
{
    return invoke<bool>(4, username, password, qint32(app), userAgent);
}

void AdminServer::logout()
{
    invokeVoid(5);
}

bool AdminServer::acquireChannel(int channel_id)
{
    return invoke<bool>(6, qint32(channel_id));
}

void AdminServer::releaseChannel(int channel_id)
{
    invokeVoid(7, qint32(channel_id));
}

QList<ChannelStatus> AdminServer::getChannelStatus()
{
    return invoke<QList<ChannelStatus>>(8);
}

QList<Codec> AdminServer::getUserCodecs(int channel_id)
{
    return invoke<QList<Codec>>(9, qint32(channel_id));
}

QList<Source> AdminServer::getUserInputs(int channel_id)
{
    return invoke<QList<Source>>(10, qint32(channel_id));
}

QUuid AdminServer::getServer(int channel_id)
{
    return invoke<QUuid>(11, qint32(channel_id));
}

QList<LoggedInUser> AdminServer::getLoggedInUsers()
{
    return invoke<QList<LoggedInUser>>(12);
}

ProxyMountDetails AdminServer::getProxyMountDetails()
{
    return invoke<ProxyMountDetails>(13);
}

UserDetails AdminServer::getScanMountDetails()
{
    return invoke<UserDetails>(14);
}

UserDetails AdminServer::getAutomationMountDetails()
{
    return invoke<UserDetails>(15);
}

ProxyManagementConfig AdminServer::getProxyManagementConfig()
{
    return invoke<ProxyManagementConfig>(16);
}

ServiceDetails AdminServer::getCorvanelMasterServerDetails()
{
    return invoke<ServiceDetails>(17);
}

ServiceDetails AdminServer::getDatabaseServerDetails()
{
    return invoke<ServiceDetails>(18);
}

ServiceDetails AdminServer::getFileServerDetails()
{
    return invoke<ServiceDetails>(19);
}

ServiceDetails AdminServer::getScanServerDetails()
{
    return invoke<ServiceDetails>(20);
}

ServiceDetails AdminServer::getAutomationServerDetails()
{
    return invoke<ServiceDetails>(21);
}

ServiceDetails AdminServer::getDravelServerDetails()
{
    return invoke<ServiceDetails>(22);
}

QList<ServiceDetails> AdminServer::getIngestServersDetails()
{
    return invoke<QList<ServiceDetails>>(23);
}

ServiceDetails AdminServer::getVaulkMasterServerDetails()
{
    return invoke<ServiceDetails>(24);
}

void AdminServer::setVaulkEnabled(bool enabled)
{
    invokeVoid(25, enabled);
}

bool AdminServer::getVaulkEnabled()
{
    return invoke<bool>(26);
}

QString AdminServer::getNetworkMode()
{
    return invoke<QString>(27);
}

void AdminServer::setNetworkMode(const QString& mode)
{
    invokeVoid(28, mode);
}

QString AdminServer::getServerName(int channel_id)
{
    return invoke<QString>(29, qint32(channel_id));
}

QList<ServiceDetails> AdminServer::getTobrinIngestServersDetails()
{
    return invoke<QList<ServiceDetails>>(30);
}

void AdminServer::setAllowRememberMe(bool enabled)
{
    invokeVoid(31, enabled);
}

bool AdminServer::getAllowRememberMe()
{
    return invoke<bool>(32);
}

ServiceDetails AdminServer::getDevicecontrolServerDetails()
{
    return invoke<ServiceDetails>(33);
}

void AdminServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    switch (number) {
    case 0:
        emit pingClient();
        break;
    case 1: {
        QList<ChannelStatus> status;
        if (readSignalArguments(in, number, status))
            emit channelStatusChanged(status);
        break;
    }
    case 2:
        emit loggedInUsersChanged();
        break;
    default:
        break;
    }
}

} // namespace iadmin
