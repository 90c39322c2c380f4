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
    return invoke<bool>(Method::Login, username, password, qint32(app), userAgent);
}

void AdminServer::logout()
{
    invokeVoid(Method::Logout);
}

bool AdminServer::acquireChannel(int channel_id)
{
    return invoke<bool>(Method::AcquireChannel, qint32(channel_id));
}

void AdminServer::releaseChannel(int channel_id)
{
    invokeVoid(Method::ReleaseChannel, qint32(channel_id));
}

QList<ChannelStatus> AdminServer::getChannelStatus()
{
    return invoke<QList<ChannelStatus>>(Method::GetChannelStatus);
}

QList<Codec> AdminServer::getUserCodecs(int channel_id)
{
    return invoke<QList<Codec>>(Method::GetUserCodecs, qint32(channel_id));
}

QList<Source> AdminServer::getUserInputs(int channel_id)
{
    return invoke<QList<Source>>(Method::GetUserInputs, qint32(channel_id));
}

QUuid AdminServer::getServer(int channel_id)
{
    return invoke<QUuid>(Method::GetServer, qint32(channel_id));
}

QList<LoggedInUser> AdminServer::getLoggedInUsers()
{
    return invoke<QList<LoggedInUser>>(Method::GetLoggedInUsers);
}

ProxyMountDetails AdminServer::getProxyMountDetails()
{
    return invoke<ProxyMountDetails>(Method::GetProxyMountDetails);
}

UserDetails AdminServer::getScanMountDetails()
{
    return invoke<UserDetails>(Method::GetScanMountDetails);
}

UserDetails AdminServer::getAutomationMountDetails()
{
    return invoke<UserDetails>(Method::GetAutomationMountDetails);
}

ProxyManagementConfig AdminServer::getProxyManagementConfig()
{
    return invoke<ProxyManagementConfig>(Method::GetProxyManagementConfig);
}

ServiceDetails AdminServer::getCorvanelMasterServerDetails()
{
    return invoke<ServiceDetails>(Method::GetCorvanelMasterServerDetails);
}

ServiceDetails AdminServer::getDatabaseServerDetails()
{
    return invoke<ServiceDetails>(Method::GetDatabaseServerDetails);
}

ServiceDetails AdminServer::getFileServerDetails()
{
    return invoke<ServiceDetails>(Method::GetFileServerDetails);
}

ServiceDetails AdminServer::getScanServerDetails()
{
    return invoke<ServiceDetails>(Method::GetScanServerDetails);
}

ServiceDetails AdminServer::getAutomationServerDetails()
{
    return invoke<ServiceDetails>(Method::GetAutomationServerDetails);
}

ServiceDetails AdminServer::getDravelServerDetails()
{
    return invoke<ServiceDetails>(Method::GetDravelServerDetails);
}

QList<ServiceDetails> AdminServer::getIngestServersDetails()
{
    return invoke<QList<ServiceDetails>>(Method::GetIngestServersDetails);
}

ServiceDetails AdminServer::getVaulkMasterServerDetails()
{
    return invoke<ServiceDetails>(Method::GetVaulkMasterServerDetails);
}

void AdminServer::setVaulkEnabled(bool enabled)
{
    invokeVoid(Method::SetVaulkEnabled, enabled);
}

bool AdminServer::getVaulkEnabled()
{
    return invoke<bool>(Method::GetVaulkEnabled);
}

QString AdminServer::getNetworkMode()
{
    return invoke<QString>(Method::GetNetworkMode);
}

void AdminServer::setNetworkMode(const QString& mode)
{
    invokeVoid(Method::SetNetworkMode, mode);
}

QString AdminServer::getServerName(int channel_id)
{
    return invoke<QString>(Method::GetServerName, qint32(channel_id));
}

QList<ServiceDetails> AdminServer::getTobrinIngestServersDetails()
{
    return invoke<QList<ServiceDetails>>(Method::GetTobrinIngestServersDetails);
}

void AdminServer::setAllowRememberMe(bool enabled)
{
    invokeVoid(Method::SetAllowRememberMe, enabled);
}

bool AdminServer::getAllowRememberMe()
{
    return invoke<bool>(Method::GetAllowRememberMe);
}

ServiceDetails AdminServer::getDevicecontrolServerDetails()
{
    return invoke<ServiceDetails>(Method::GetDevicecontrolServerDetails);
}

void AdminServer::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    switch (Signal(number)) {
    case Signal::PingClient:
        emit pingClient();
        break;
    case Signal::ChannelStatusChanged: {
        QList<ChannelStatus> status;
        if (readSignalArguments(in, number, status))
            emit channelStatusChanged(status);
        break;
    }
    case Signal::LoggedInUsersChanged:
        emit loggedInUsersChanged();
        break;
    default:
        break;
    }
}

} // namespace iadmin
