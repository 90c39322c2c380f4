#pragma once

#include "core/util/Version.h"
#include "rpc/admin/AdminTypes.h"
#include "services/details/ServiceDetails.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

#include <memory>

namespace Testing {

class StandInRpcServer;
class StandInService;

// One user account of the stand-in admin server.
struct StandInAdminUser
{
    QString name;
    QString password;
    bool administrator = false;
    // Feature names as the user record carries them ("ingest", "scan", ...).
    QStringList features;
    int id = 0;
};

// One ingest channel's use as the stand-in reports it.
struct StandInChannel
{
    StandInChannel() = default;
    StandInChannel(int id, bool inUse, const QString& user, const QUuid& server = QUuid(),
                   const QString& serverName = QString())
        : id(id)
        , inUse(inUse)
        , user(user)
        , server(server)
        , serverName(serverName)
    {}

    int id = 0;
    bool inUse = false;
    QString user;
    // The ingest server the channel records on, as getServer and getServerName answer.
    QUuid server;
    QString serverName;
};

// The admin server of the local stand-in cluster, on 127.0.0.1: its binary RPC interface "AdminServer"
// (handshake, version, build, release, login, logout, channel status, network mode, remember-me, the
// ping signal) and its HTTP admin routes (users, features, clients, service details, media spaces,
// mount points). It has one demo user from construction on, whose name and password are the settings
// "standin/demo-user" and "standin/demo-password" (defaults "demo" and "demo"); tests add others. Serves
// from threads of its own, so a client that blocks its thread is served too. Thread-safe.
class StandInAdminServer
{
public:
    StandInAdminServer();
    ~StandInAdminServer();
    StandInAdminServer(const StandInAdminServer&) = delete;
    StandInAdminServer& operator=(const StandInAdminServer&) = delete;

    // Listens on the ports (0: a free one each); false when either cannot be had.
    bool start(quint16 rpcPort = 0, quint16 httpPort = 0);
    // Closes both servers; a later start listens again, keeping users and answers.
    void stop();
    // Places the admin service at this server's HTTP port for the service clients of this process, until
    // the server is destroyed.
    void placeAdminService();
    bool isRunning() const;
    quint16 rpcPort() const;
    quint16 httpPort() const;

    static QString demoUserName();
    static QString demoPassword();
    // The ingest server of the two demo channels, and its name.
    static QUuid demoIngestServerId();
    static QString demoIngestServerName();

    // Adds or replaces the account of that name.
    void addUser(const StandInAdminUser& user);
    void removeUser(const QString& name);
    // The users logged in over RPC now, in order of login.
    QStringList loggedInUsers() const;
    // Logins and logouts received over RPC.
    int loginCount() const;
    int logoutCount() const;

    // Answers of the RPC interface.
    void setInterfaceVersion(const Version& version);
    void setReleaseVersion(const Version& version);
    void setBuild(const QString& build);
    void setNetworkMode(const QString& mode);
    void setAllowRememberMe(bool allow);
    // The servers the RPC interface names for a kind: the first for the database, files, scan, automation
    // and device control, all for ingest. Until set, asking for them answers an exception.
    enum class ServerKind { Database, Files, Scan, Automation, Ingest, DeviceControl };
    void setServerDetails(ServerKind kind, const QList<ServiceDetails>& servers);
    void setChannels(const QList<StandInChannel>& channels);
    // The codecs the logged-in user may record to on a channel, as getUserCodecs answers them (by the
    // codec's row id in admin.codecs and its name); a channel never set answers an empty list.
    void setUserCodecs(int channelId, const QList<iadmin::Codec>& codecs);
    // The inputs the logged-in user may use on a channel, as getUserInputs answers them; a channel never
    // set answers an empty list.
    void setUserInputs(int channelId, const QList<iadmin::Source>& inputs);
    // Makes every login fail with the remote exception "LoginException" and this message ("reason##text").
    void setLoginRefusal(const QString& message);
    // Sends channelStatusChanged with the current channels to every connection.
    void announceChannels();
    // Every channel claim and release received, in order: "acquire <id> <user>: <answer>",
    // "release <id> <user>".
    QStringList channelLog() const;
    // Closes every RPC connection, as a restarting server would.
    void dropConnections();

    // Answers of the HTTP routes.
    void setClientFeatures(const QStringList& names);
    void setServiceDetails(const QString& serviceName, const QVariantMap& details);
    void setMediaSpaces(const QVariantList& mediaSpaces);
    void setMountPoint(const QString& mediaSpaceUuid, const QVariantMap& mountPoint);
    void setClients(const QVariantList& packages);

    // The underlying servers, for a test's own routes and request log; null before start.
    StandInRpcServer* rpc() const;
    StandInService* http() const;

private:
    class StandInAdminServerPrivate;
    std::unique_ptr<StandInAdminServerPrivate> d;
};

} // namespace Testing
