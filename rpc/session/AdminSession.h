#pragma once

#include "records/session/Apps.h"
#include "rpc/admin/AdminTypes.h"
#include "rpc/session/ManagedServer.h"
#include "services/details/ServiceDetails.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

class SystemMessageHandler;

namespace Admin {

// The process-wide session with the admin server: logs the user in and out, keeps the user's rights and
// the installation's client features, logs in again by itself after the connection came back, refuses
// to announce a server whose interface version differs from its own, places the cluster's services
// after a login and answers where its servers run. Main thread only; every call that asks the server
// blocks for at most "qrpc-timeout".
class Server : public ManagedServer
{
    Q_OBJECT

public:
    // The numbers are those the login dialogs test for.
    enum class LoginResult {
        LoggedIn = 0,
        NotConnected = 1,
        Refused = 2,
        BadPassword = 3,
        NoDatabase = 5,
        NoCorvanel = 6,
        CallFailed = 8
    };
    enum class NetworkMode { Unknown = 0, Manual = 1, Discovered = 2 };

    // The one session: its address is the option "admin" when that is an address, else discovery's; its
    // port the setting "admin-qrpc-port" (default 12100). Made on first use, shut down at exit.
    static Server& instance();
    // A session of its own, for tests and tools; a null or Any address follows discovery.
    Server(const QHostAddress& address, quint16 rpcPort, QObject* parent = nullptr);
    ~Server() override;

    // Blocking. userAgent empty: "Quarn/<release> (<platform>)". A refusal's explanation goes to
    // lastError(); a refused user record ("bad_user") also logs out on the server.
    LoginResult login(const QString& username, const QString& password, Quarn::App app,
                      const QString& userAgent = QString());
    // Ends the session for good: no re-login after a reconnection.
    void logout();
    bool isLoggedIn() const;
    bool isAdministrator() const;
    // Every requested flag is among the user's; no flags at all only for a user without any.
    bool userHasFeature(Quarn::Features flags) const;
    // The installation's feature names, fetched once per process; the name compared in lower case
    // without "-" and "_".
    bool hasClientFeature(const QString& name);
    bool canSearchComments();
    // Whether the server lets the user remember the login; false when the server cannot be asked (not
    // connected, or the call failed), so nothing is remembered on a guess.
    bool getAllowRememberMe();
    QString lastError() const;
    // The user name and password of the last successful login (the re-login's credentials).
    QPair<QString, QString> credentials() const;

    NetworkMode getNetworkMode();
    void setLoginOverride(const QHostAddress& address);
    QHostAddress loginOverride() const;
    // After a successful login: the manual service locations and the system messages' broker
    // credentials. Blocking.
    void configureServices(const QPair<QString, QString>& credentials);

    // Asked with each login too (and here again while the answer is empty).
    ServiceDetails getFileServerDetails();
    // The files server as the last login's answer named it, without asking the server: the window's thread
    // reads it when a clip opens. Empty when the server named none or was not asked.
    ServiceDetails knownFileServerDetails() const;
    ServiceDetails getDatabaseServerDetails();
    ServiceDetails getDevicecontrolServerDetails();
    ServiceDetails getVaulkMasterServerDetails();
    QList<ServiceDetails> getIngestServersDetails();
    QList<ServiceDetails> getTobrinIngestServersDetails();

    // Registers the session with the dispatcher of "quarn_system_messages"; a second call is ignored.
    void registerMessageHandler();
    // The same with a dispatcher of the caller's, which must outlive the session or be told first.
    void registerMessageHandler(SystemMessageHandler* dispatcher);
    // One system message as the dispatcher delivers it; true for the four user subjects.
    bool handleMessage(const QString& subject, const QVariant& value);

    // Ingest channels. The status list is the login's and then the server's announcements; the queries
    // read it without asking the server.
    QList<iadmin::ChannelStatus> channelStatus() const;
    bool acquire(int channelId);
    void release(int channelId);
    QList<int> allowedChannels() const;
    QList<int> freeChannels() const;
    QList<int> userChannels() const;
    QString channelUser(int channelId) const;
    // A live-capture channel (1) and a file-ingest channel (4).
    int channelTypes() const;
    // Cached per channel until the connection goes down; entries without a name are dropped.
    QList<iadmin::Codec> outputFormats(int channelId);
    // Cached per channel for the whole run.
    QList<iadmin::Source> getUserInputs(int channelId);
    QUuid getServer(int channelId);
    QString getServerName(int channelId);

    void shutdown() override;
    quint16 rpcPort() const override;
    QRPC::ClientObject* createClientObject() const override;
    QRPC::ClientObject* clientObject() const override;
    Version serverInterfaceVersion() const override;
    Version serverReleaseVersion() const override;
    int serviceType() const override;

signals:
    void channelsInUseChanged();
    void loggedInChanged(bool loggedIn);
    void loggedInUsersChanged();
    void usersChanged();
    void featuresChanged();
    void userFeaturesChanged(const QString& username);
    // An administrator's message to this user or to all; emitted from the event loop after the delivery
    // returned, so a receiver may show it modally.
    void systemMessage(const QString& message);
    // An administrator ended this user's session on this machine; emitted before the session shuts down
    // and the event loop is told to exit with code 2.
    void disconnectedByAdministrator(const QString& reason);

protected:
    void handleConnectionChanged(bool connected) override;

private:
    class ServerImpl;
    // A child of this object; null after shutdown.
    ServerImpl* p;
};

} // namespace Admin
