#pragma once

#include "records/ingest/IngestWireTypes.h"
#include "rpc/admin/AdminTypes.h"
#include "rpc/client/ServerObject.h"
#include "services/details/ServiceDetails.h"

namespace iadmin {

RIZIVE_QRPC_REMOTE_EXCEPTION(LoginException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ChannelException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ServiceDetailsException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ProxyException)

// The admin interfaces' exception factory: their four classes, then the transport's names.
[[noreturn]] void throwException(const QString& typeName, const QString& message);

// The client stub of the admin server's "AdminServer" object. Every method blocks for its reply and
// throws QRPC exceptions; the signals come from the server's signal packets.
class AdminServer : public QRPC::ServerObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        Login = 4,
        Logout = 5,
        AcquireChannel = 6,
        ReleaseChannel = 7,
        GetChannelStatus = 8,
        GetUserCodecs = 9,
        GetUserInputs = 10,
        GetServer = 11,
        GetLoggedInUsers = 12,
        GetProxyMountDetails = 13,
        GetScanMountDetails = 14,
        GetAutomationMountDetails = 15,
        GetProxyManagementConfig = 16,
        GetCorvanelMasterServerDetails = 17,
        GetDatabaseServerDetails = 18,
        GetFileServerDetails = 19,
        GetScanServerDetails = 20,
        GetAutomationServerDetails = 21,
        GetDravelServerDetails = 22,
        GetIngestServersDetails = 23,
        GetVaulkMasterServerDetails = 24,
        SetVaulkEnabled = 25,
        GetVaulkEnabled = 26,
        GetNetworkMode = 27,
        SetNetworkMode = 28,
        GetServerName = 29,
        GetTobrinIngestServersDetails = 30,
        SetAllowRememberMe = 31,
        GetAllowRememberMe = 32,
        GetDevicecontrolServerDetails = 33,
    };

    // The signals by their numbers on the wire.
    enum class Signal : qint32 {
        PingClient = 0,
        ChannelStatusChanged = 1,
        LoggedInUsersChanged = 2,
    };

public:
    explicit AdminServer(QObject* parent = nullptr);
    ~AdminServer() override;

    QString interfaceName() const override;

signals:
    void pingClient();
    void channelStatusChanged(QList<iadmin::ChannelStatus> status);
    void loggedInUsersChanged();

public slots:
    bool login(const QString& username, const QString& password, Quarn::App app, const QString& userAgent);
    void logout();
    bool acquireChannel(int channel_id);
    void releaseChannel(int channel_id);
    QList<iadmin::ChannelStatus> getChannelStatus();
    QList<iadmin::Codec> getUserCodecs(int channel_id);
    QList<iadmin::Source> getUserInputs(int channel_id);
    QUuid getServer(int channel_id);
    QList<iadmin::LoggedInUser> getLoggedInUsers();
    iadmin::ProxyMountDetails getProxyMountDetails();
    iadmin::UserDetails getScanMountDetails();
    iadmin::UserDetails getAutomationMountDetails();
    ProxyManagementConfig getProxyManagementConfig();
    ServiceDetails getCorvanelMasterServerDetails();
    ServiceDetails getDatabaseServerDetails();
    ServiceDetails getFileServerDetails();
    ServiceDetails getScanServerDetails();
    ServiceDetails getAutomationServerDetails();
    ServiceDetails getDravelServerDetails();
    QList<ServiceDetails> getIngestServersDetails();
    ServiceDetails getVaulkMasterServerDetails();
    void setVaulkEnabled(bool enabled);
    bool getVaulkEnabled();
    QString getNetworkMode();
    void setNetworkMode(const QString& mode);
    QString getServerName(int channel_id);
    QList<ServiceDetails> getTobrinIngestServersDetails();
    void setAllowRememberMe(bool enabled);
    bool getAllowRememberMe();
    ServiceDetails getDevicecontrolServerDetails();

protected:
    void handleSignalPacket(const QByteArray& payload) override;
};

} // namespace iadmin
