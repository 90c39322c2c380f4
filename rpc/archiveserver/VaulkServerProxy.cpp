#include "rpc/archiveserver/VaulkServerProxy.h"

#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "rpc/RpcLogging.h"
#include "rpc/ingestserver/CaughtCall.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceType.h"

namespace Vaulk {

namespace {

// The archive interface is served by the admin server: its port setting holds for both.
const Key vaulkRpcPortKey = registerSettingsKey("admin-qrpc-port");
const int defaultVaulkRpcPort = 12100;

} // namespace

class Server::ServerImpl : public QObject
{
public:
    explicit ServerImpl(Server* owner)
        : QObject(owner)
        , owner(owner)
    {}

    Server* const owner;
    ivaulk::VaulkServer stub;
    Version interfaceVersion;
    Version releaseVersion;

    // A wrapped call: connected, or the failure value without a call.
    template <typename Call> bool wrapped(const char* prefix, Call call)
    {
        if (!owner->isConnected())
            owner->connectToServer();
        if (!owner->isConnected())
            return false;
        return QRPC::caughtCall(lcRpcArchive, QtDebugMsg, prefix, call);
    }
};

Server& Server::instance()
{
    static Server* server = new Server(Admin::Server::instance().address());
    return *server;
}

Server::Server(const QHostAddress& address, QObject* parent)
    : ManagedServer(Version(3, 0, 1), parent)
    , p(new ServerImpl(this))
{
    setAddress(address);
    connect(&p->stub, &ivaulk::VaulkServer::notification, this, &Server::notification);
    connect(&p->stub, &ivaulk::VaulkServer::restoreStarted, this, &Server::restoreStarted);
    connect(&p->stub, &ivaulk::VaulkServer::restoreCompleted, this, &Server::restoreCompleted);
    connect(&p->stub, &ivaulk::VaulkServer::itemStateChanged, this, &Server::itemStateChanged);
    connect(&p->stub, &ivaulk::VaulkServer::itemProgressChanged, this, &Server::itemProgressChanged);
}

Server::~Server()
{
    shutdown();
}

void Server::shutdown()
{
    ServerImpl* impl = p;
    if (!impl)
        return;
    ManagedServer::shutdown();
    disconnect(this, nullptr, nullptr, nullptr);
    impl->stub.disconnectFromServer();
    p = nullptr;
}

quint16 Server::rpcPort() const
{
    return quint16(Settings::instance()->value(vaulkRpcPortKey, defaultVaulkRpcPort).toInt());
}

QRPC::ClientObject* Server::createClientObject() const
{
    return new ivaulk::VaulkServer();
}

QRPC::ClientObject* Server::clientObject() const
{
    return p ? &p->stub : nullptr;
}

Version Server::serverInterfaceVersion() const
{
    return p ? p->interfaceVersion : Version();
}

Version Server::serverReleaseVersion() const
{
    return p ? p->releaseVersion : Version();
}

int Server::serviceType() const
{
    return int(Quarn::Service::Admin);
}

void Server::handleConnectionChanged(bool connected)
{
    if (connected && p) {
        QRPC::askServerVersions(lcRpcArchive, p->stub, p->interfaceVersion, p->releaseVersion,
                                "[Vaulk::Server::version()] - caught exception:", "connected to vaulk server:");
        const QString user = Assets::CurrentUser::username();
        qCDebug(lcRpcArchive).nospace() << "attempting login to vaulk server as: " << user;
        QRPC::caughtCall(lcRpcArchive, QtWarningMsg, "[login()] - caught exception:", [&] { p->stub.login(user); });
        // The server may have gone during these calls, and its loss been reported already.
        if (!isConnected())
            return;
    }
    ManagedServer::handleConnectionChanged(connected);
}

bool Server::enabled()
{
    bool answer = false;
    return p && p->wrapped("[enabled]caught exception:", [&] { answer = p->stub.enabled(); }) && answer;
}

QList<Vaulk::RestoreJob> Server::getRestoreJobs()
{
    QList<Vaulk::RestoreJob> jobs;
    if (p)
        p->wrapped("[getRestoreJobs]caught exception:", [&] { jobs = p->stub.getRestoreJobs(); });
    return jobs;
}

int Server::createRestoreJob()
{
    int id = -1;
    if (!p || !p->wrapped("[createRestoreJob]caught exception:", [&] { id = p->stub.createRestoreJob(); }))
        return -1;
    return id;
}

bool Server::updateRestoreJob(const Vaulk::RestoreJob& job)
{
    if (!p)
        return false;
    Vaulk::RestoreJob config;
    config.id = job.id;
    const QPair<QString, QString> user = Assets::CurrentUser::credentials();
    config.userName = user.first;
    config.password = user.second;
    config.name = job.name;
    config.items = job.items;
    config.restoreTarget = job.restoreTarget;
    config.restoreLocation = job.restoreLocation;
    config.restoreTime = job.restoreTime;
    config.linkToMaster = job.linkToMaster;
    bool answer = false;
    return p->wrapped("[updateRestoreJob]caught exception:", [&] { answer = p->stub.updateRestoreJob(config); })
        && answer;
}

bool Server::startRestoreJob(const Vaulk::RestoreJob& job)
{
    bool answer = false;
    return p && p->wrapped("[startRestoreJob]caught exception:", [&] { answer = p->stub.startRestoreJob(job.id); })
        && answer;
}

bool Server::removeRestoreJob(const Vaulk::RestoreJob& job)
{
    bool answer = false;
    return p && p->wrapped("[removeRestoreJob]caught exception:", [&] { answer = p->stub.removeRestoreJob(job.id); })
        && answer;
}

bool Server::deleteBackups(const Vaulk::BackupDetailList& backups)
{
    bool answer = false;
    return p && p->wrapped("[deleteBackups]caught exception:", [&] { answer = p->stub.deleteBackups(backups); })
        && answer;
}

QList<Vaulk::BackupRaid> Server::getBackupRaids()
{
    QList<Vaulk::BackupRaid> raids;
    if (p)
        p->wrapped("[getBackupRaids]caught exception:", [&] { raids = p->stub.getBackupRaids(); });
    return raids;
}

QList<Vaulk::BackupTapeServer> Server::getBackupTapeServers()
{
    QList<Vaulk::BackupTapeServer> servers;
    if (p)
        p->wrapped("[getBackupTapeServers]caught exception:", [&] { servers = p->stub.getBackupTapeServers(); });
    return servers;
}

} // namespace Vaulk
