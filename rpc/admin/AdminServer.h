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
