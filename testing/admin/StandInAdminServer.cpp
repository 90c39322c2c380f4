#include "testing/admin/StandInAdminServer.h"

#include "core/settings/Settings.h"
#include "records/json/JsonText.h"
#include "rpc/admin/AdminTypes.h"
#include "testing/rpc/StandInRpcServer.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QUrlQuery>

#include <optional>

namespace Testing {

namespace {

const Key demoUserKey = registerSettingsKey("standin/demo-user");
const Key demoPasswordKey = registerSettingsKey("standin/demo-password");
const QString adminInterface = QStringLiteral("AdminServer");

// The admin server's method numbers that the stand-in answers.
enum AdminMethod : qint32 {
    MethodPing = 0,
    MethodVersion = 1,
    MethodBuild = 2,
    MethodRelease = 3,
    MethodLogin = 4,
    MethodLogout = 5,
    MethodAcquireChannel = 6,
    MethodReleaseChannel = 7,
    MethodChannelStatus = 8,
    MethodUserCodecs = 9,
    MethodUserInputs = 10,
    MethodGetServer = 11,
    MethodDatabaseServerDetails = 18,
    MethodFileServerDetails = 19,
    MethodScanServerDetails = 20,
    MethodAutomationServerDetails = 21,
    MethodIngestServersDetails = 23,
    MethodNetworkMode = 27,
    MethodGetServerName = 29,
    MethodTobrinIngestServersDetails = 30,
    MethodAllowRememberMe = 32,
    MethodDevicecontrolServerDetails = 33
};

template <typename Value> QByteArray streamed(const Value& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace

class StandInAdminServer::StandInAdminServerPrivate
{
public:
    mutable QMutex lock;
    QList<StandInAdminUser> users;
    QStringList loggedIn;
    QStringList channelLog;
    int logins = 0;
    int logouts = 0;
    Version interfaceVersion{3, 2, 1};
    Version releaseVersion{2023, 1};
    QString build = QStringLiteral("20231201.120000.standin");
    QString networkMode = QStringLiteral("manual");
    // Unset: the method is not played and answers an exception.
    QList<ServiceDetails> databaseServer;
    QList<ServiceDetails> fileServer;
    QList<ServiceDetails> scanServer;
    QList<ServiceDetails> automationServer;
    QList<ServiceDetails> devicecontrolServer;
    QList<ServiceDetails> ingestServers;
    bool ingestServersSet = false;
    bool allowRememberMe = true;
    QList<StandInChannel> channels;
    QHash<qint32, QList<iadmin::Codec>> userCodecs;
    QHash<qint32, QList<iadmin::Source>> userInputs;
    QString loginRefusal;
    QStringList clientFeatures;
    QVariantMap serviceDetails;
    QVariantList mediaSpaces;
    QVariantMap mountPoints;
    QVariantList clients;
    std::optional<ServicePlacement> placement;

    std::unique_ptr<StandInRpcServer> rpc;
    std::unique_ptr<StandInService> http;

    int userIndex(const QString& name) const
    {
        for (int i = 0; i < users.size(); ++i) {
            if (users.at(i).name == name)
                return i;
        }
        return -1;
    }

    QList<iadmin::ChannelStatus> wireChannels() const
    {
        QList<iadmin::ChannelStatus> status;
        for (const StandInChannel& channel : channels)
            status.append({channel.id, channel.inUse, channel.user});
        return status;
    }

    StandInRpcAnswer answerRpc(const StandInRpcCall& call)
    {
        QMutexLocker locker(&lock);
        QDataStream in(call.arguments());
        switch (call.method) {
        case MethodPing:
            return StandInRpcAnswer::ok();
        case MethodVersion:
            return StandInRpcAnswer::ok(streamed(interfaceVersion));
        case MethodBuild:
            return StandInRpcAnswer::ok(streamed(build));
        case MethodRelease:
            return StandInRpcAnswer::ok(streamed(releaseVersion));
        case MethodLogin: {
            QString name;
            QString password;
            qint32 app = 0;
            QString agent;
            in >> name >> password >> app >> agent;
            ++logins;
            if (!loginRefusal.isEmpty())
                return StandInRpcAnswer::exception(QStringLiteral("LoginException"), loginRefusal);
            const int index = userIndex(name);
            // The server does not know every user the record service knows: unknown names pass here
            // and are refused by the user lookup.
            if (index >= 0 && users.at(index).password != password) {
                return StandInRpcAnswer::exception(QStringLiteral("LoginException"),
                                                   QStringLiteral("bad_password##Wrong user name or password"));
            }
            loggedIn.append(name);
            return StandInRpcAnswer::ok(streamed(true));
        }
        case MethodLogout:
            ++logouts;
            if (!loggedIn.isEmpty())
                loggedIn.removeLast();
            return StandInRpcAnswer::ok();
        case MethodAcquireChannel: {
            qint32 id = 0;
            in >> id;
            const QString user = loggedIn.isEmpty() ? QString() : loggedIn.last();
            for (StandInChannel& channel : channels) {
                if (channel.id == id && channel.user.isEmpty() && !user.isEmpty()) {
                    channel.user = user;
                    channelLog.append(QStringLiteral("acquire %1 %2: true").arg(id).arg(user));
                    return StandInRpcAnswer::ok(streamed(true));
                }
            }
            channelLog.append(QStringLiteral("acquire %1 %2: false").arg(id).arg(user));
            return StandInRpcAnswer::ok(streamed(false));
        }
        case MethodReleaseChannel: {
            qint32 id = 0;
            in >> id;
            for (StandInChannel& channel : channels) {
                if (channel.id == id)
                    channel.user.clear();
            }
            channelLog.append(
                QStringLiteral("release %1 %2").arg(id).arg(loggedIn.isEmpty() ? QString() : loggedIn.last()));
            return StandInRpcAnswer::ok();
        }
        case MethodGetServer:
        case MethodGetServerName: {
            qint32 id = 0;
            in >> id;
            for (const StandInChannel& channel : channels) {
                if (channel.id == id)
                    return StandInRpcAnswer::ok(call.method == MethodGetServer ? streamed(channel.server)
                                                                               : streamed(channel.serverName));
            }
            return call.method == MethodGetServer ? StandInRpcAnswer::ok(streamed(QUuid()))
                                                  : StandInRpcAnswer::ok(streamed(QString()));
        }
        case MethodChannelStatus:
            return StandInRpcAnswer::ok(streamed(wireChannels()));
        case MethodUserCodecs: {
            qint32 id = 0;
            in >> id;
            return StandInRpcAnswer::ok(streamed(userCodecs.value(id)));
        }
        case MethodUserInputs: {
            qint32 id = 0;
            in >> id;
            return StandInRpcAnswer::ok(streamed(userInputs.value(id)));
        }
        case MethodNetworkMode:
            return StandInRpcAnswer::ok(streamed(networkMode));
        case MethodAllowRememberMe:
            return StandInRpcAnswer::ok(streamed(allowRememberMe));
        case MethodDatabaseServerDetails:
        case MethodFileServerDetails:
        case MethodScanServerDetails:
        case MethodAutomationServerDetails:
        case MethodDevicecontrolServerDetails: {
            const QList<ServiceDetails>& server = call.method == MethodScanServerDetails ? scanServer
                : call.method == MethodDatabaseServerDetails                             ? databaseServer
                : call.method == MethodFileServerDetails                                 ? fileServer
                : call.method == MethodDevicecontrolServerDetails                        ? devicecontrolServer
                                                                                         : automationServer;
            if (server.isEmpty())
                break;
            return StandInRpcAnswer::ok(streamed(server.first()));
        }
        case MethodIngestServersDetails:
            if (!ingestServersSet)
                break;
            return StandInRpcAnswer::ok(streamed(ingestServers));
        case MethodTobrinIngestServersDetails:
            // The stand-in cluster runs no Tobrin ingest servers.
            return StandInRpcAnswer::ok(streamed(QList<ServiceDetails>()));
        default:
            break;
        }
        return StandInRpcAnswer::exception(QStringLiteral("QRPC::UnknownExceptionException"),
                                           QStringLiteral("method %1 is not played by the stand-in").arg(call.method));
    }

    // Changes a table under the lock, then sets the routes again.
    template <typename Change> void changeRoutes(Change change)
    {
        {
            QMutexLocker locker(&lock);
            change();
        }
        publishRoutes();
    }

    // The HTTP routes answer from the tables as they are when the routes are set; a change of a table
    // sets them again.
    void publishRoutes()
    {
        if (!http)
            return;
        QMutexLocker locker(&lock);
        http->clearRoutes();
        // A name the table lacks: the service answers an empty object, which reads as no user. Set first:
        // of two matching routes the newer wins.
        http->route("GET", QStringLiteral("/users")).reply(200, "{}", "application/json");
        for (const StandInAdminUser& user : qAsConst(users)) {
            QVariantMap record;
            record.insert(QStringLiteral("user_id"), user.id);
            record.insert(QStringLiteral("username"), user.name);
            record.insert(QStringLiteral("is_administrator"), user.administrator);
            record.insert(QStringLiteral("features"), user.features);
            const QString path = QStringLiteral("/users?")
                + QUrlQuery({{QStringLiteral("username"), user.name}}).toString(QUrl::FullyEncoded);
            http->route("GET", path).reply(200, variantToJson(record), "application/json");
        }
        http->route("GET", QStringLiteral("/features")).reply(200, variantToJson(clientFeatures), "application/json");
        http->route("GET", QStringLiteral("/clients")).reply(200, variantToJson(clients), "application/json");
        // The client asks for these two in the serialised-variant form unless it goes through a gateway.
        const QByteArray variantType = "application/x-qvariant";
        http->route("GET", QStringLiteral("/mediaspaces"))
            .reply(200, StandInMetadataService::encode(mediaSpaces, StandInMetadataService::Body::QVariant),
                   variantType);
        for (auto it = serviceDetails.cbegin(); it != serviceDetails.cend(); ++it) {
            http->route("GET", QStringLiteral("/service-details/") + it.key())
                .reply(200, variantToJson(it.value()), "application/json");
            http->route("GET", QStringLiteral("/service-details/%1?list=true").arg(it.key()))
                .reply(200, variantToJson(QVariantList{it.value()}), "application/json");
        }
        for (auto it = mountPoints.cbegin(); it != mountPoints.cend(); ++it) {
            http->route("GET", QStringLiteral("/mountpoints/") + it.key())
                .reply(200, variantToJson(it.value()), "application/json");
        }
        http->route("GET", QStringLiteral("/mountpoints/servers"))
            .reply(200, StandInMetadataService::encode(QVariantList(), StandInMetadataService::Body::QVariant),
                   variantType);
    }
};

StandInAdminServer::StandInAdminServer()
    : d(std::make_unique<StandInAdminServerPrivate>())
{
    // The project pane offers restore jobs (16), proxy downloads (2048) and new projects (4096) to the
    // demo user; the media view offers the deletion of the user's own clips (32), not of others'; ingest
    // mode offers the Schedule tab (2); the demo camera cards and File Ingest mode need the devices right (4);
    // the logging panel and the timeline take log entries and markers (metadata writes); the media view's
    // "Capture..." merges clips into one capture, and clip names and tapes may be changed (256).
    d->users.append({demoUserName(),
                     demoPassword(),
                     false,
                     {QStringLiteral("ingest"), QStringLiteral("scheduling"), QStringLiteral("devices"),
                      QStringLiteral("scan"), QStringLiteral("vaulk_file_restore"), QStringLiteral("download"),
                      QStringLiteral("create_projects"), QStringLiteral("delete_own_files"),
                      QStringLiteral("meta_data_writes"), QStringLiteral("update_all_meta_data")},
                     1});
    d->channels = {{1, true, QString(), demoIngestServerId(), demoIngestServerName()},
                   {2, true, QString(), demoIngestServerId(), demoIngestServerName()}};
}

StandInAdminServer::~StandInAdminServer()
{
    stop();
    d->placement.reset();
}

void StandInAdminServer::placeAdminService()
{
    d->placement.emplace(Quarn::Service::Admin, httpPort());
}

bool StandInAdminServer::start(quint16 rpcPort, quint16 httpPort)
{
    stop();
    d->rpc = std::make_unique<StandInRpcServer>(rpcPort);
    d->http = std::make_unique<StandInService>(httpPort);
    if (!d->rpc->isListening() || !d->http->isListening()) {
        stop();
        return false;
    }
    d->rpc->acceptInterface(adminInterface);
    StandInAdminServerPrivate* impl = d.get();
    d->rpc->setHandler(adminInterface, [impl](const StandInRpcCall& call) { return impl->answerRpc(call); });
    d->publishRoutes();
    return true;
}

void StandInAdminServer::stop()
{
    d->rpc.reset();
    d->http.reset();
    QMutexLocker locker(&d->lock);
    d->loggedIn.clear();
}

bool StandInAdminServer::isRunning() const
{
    return d->rpc != nullptr;
}

quint16 StandInAdminServer::rpcPort() const
{
    return d->rpc ? d->rpc->port() : 0;
}

quint16 StandInAdminServer::httpPort() const
{
    return d->http ? d->http->port() : 0;
}

QString StandInAdminServer::demoUserName()
{
    return Settings::instance()->value(demoUserKey, QStringLiteral("demo")).toString();
}

QString StandInAdminServer::demoPassword()
{
    return Settings::instance()->value(demoPasswordKey, QStringLiteral("demo")).toString();
}

void StandInAdminServer::addUser(const StandInAdminUser& user)
{
    {
        QMutexLocker locker(&d->lock);
        StandInAdminUser added = user;
        const int index = d->userIndex(user.name);
        if (added.id <= 0)
            added.id = index >= 0 ? d->users.at(index).id : d->users.size() + 1;
        if (index >= 0)
            d->users[index] = added;
        else
            d->users.append(added);
    }
    d->publishRoutes();
}

void StandInAdminServer::removeUser(const QString& name)
{
    {
        QMutexLocker locker(&d->lock);
        const int index = d->userIndex(name);
        if (index >= 0)
            d->users.removeAt(index);
    }
    d->publishRoutes();
}

QStringList StandInAdminServer::loggedInUsers() const
{
    QMutexLocker locker(&d->lock);
    return d->loggedIn;
}

QUuid StandInAdminServer::demoIngestServerId()
{
    return QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000e001}"));
}

QString StandInAdminServer::demoIngestServerName()
{
    return QStringLiteral("Stand-in ingest");
}

QStringList StandInAdminServer::channelLog() const
{
    QMutexLocker locker(&d->lock);
    return d->channelLog;
}

int StandInAdminServer::loginCount() const
{
    QMutexLocker locker(&d->lock);
    return d->logins;
}

int StandInAdminServer::logoutCount() const
{
    QMutexLocker locker(&d->lock);
    return d->logouts;
}

void StandInAdminServer::setInterfaceVersion(const Version& version)
{
    QMutexLocker locker(&d->lock);
    d->interfaceVersion = version;
}

void StandInAdminServer::setReleaseVersion(const Version& version)
{
    QMutexLocker locker(&d->lock);
    d->releaseVersion = version;
}

void StandInAdminServer::setBuild(const QString& build)
{
    QMutexLocker locker(&d->lock);
    d->build = build;
}

void StandInAdminServer::setNetworkMode(const QString& mode)
{
    QMutexLocker locker(&d->lock);
    d->networkMode = mode;
}

void StandInAdminServer::setServerDetails(ServerKind kind, const QList<ServiceDetails>& servers)
{
    QMutexLocker locker(&d->lock);
    switch (kind) {
    case ServerKind::Database:
        d->databaseServer = servers.mid(0, 1);
        break;
    case ServerKind::Files:
        d->fileServer = servers.mid(0, 1);
        break;
    case ServerKind::Scan:
        d->scanServer = servers.mid(0, 1);
        break;
    case ServerKind::Automation:
        d->automationServer = servers.mid(0, 1);
        break;
    case ServerKind::DeviceControl:
        d->devicecontrolServer = servers.mid(0, 1);
        break;
    case ServerKind::Ingest:
        d->ingestServers = servers;
        d->ingestServersSet = true;
        break;
    }
}

void StandInAdminServer::setAllowRememberMe(bool allow)
{
    QMutexLocker locker(&d->lock);
    d->allowRememberMe = allow;
}

void StandInAdminServer::setChannels(const QList<StandInChannel>& channels)
{
    QMutexLocker locker(&d->lock);
    d->channels = channels;
}

void StandInAdminServer::setUserInputs(int channelId, const QList<iadmin::Source>& inputs)
{
    QMutexLocker locker(&d->lock);
    d->userInputs.insert(channelId, inputs);
}

void StandInAdminServer::setUserCodecs(int channelId, const QList<iadmin::Codec>& codecs)
{
    QMutexLocker locker(&d->lock);
    d->userCodecs.insert(channelId, codecs);
}

void StandInAdminServer::setLoginRefusal(const QString& message)
{
    QMutexLocker locker(&d->lock);
    d->loginRefusal = message;
}

void StandInAdminServer::announceChannels()
{
    QByteArray arguments;
    {
        QMutexLocker locker(&d->lock);
        arguments = streamed(d->wireChannels());
    }
    if (d->rpc)
        d->rpc->sendSignal(adminInterface, StandInRpcServer::signalPayload(1, arguments));
}

void StandInAdminServer::dropConnections()
{
    if (d->rpc)
        d->rpc->closeConnections();
    QMutexLocker locker(&d->lock);
    d->loggedIn.clear();
}

void StandInAdminServer::setClientFeatures(const QStringList& names)
{
    d->changeRoutes([&] { d->clientFeatures = names; });
}

void StandInAdminServer::setServiceDetails(const QString& serviceName, const QVariantMap& details)
{
    d->changeRoutes([&] { d->serviceDetails.insert(serviceName, details); });
}

void StandInAdminServer::setMediaSpaces(const QVariantList& mediaSpaces)
{
    d->changeRoutes([&] { d->mediaSpaces = mediaSpaces; });
}

void StandInAdminServer::setMountPoint(const QString& mediaSpaceUuid, const QVariantMap& mountPoint)
{
    d->changeRoutes([&] { d->mountPoints.insert(mediaSpaceUuid, mountPoint); });
}

void StandInAdminServer::setClients(const QVariantList& packages)
{
    d->changeRoutes([&] { d->clients = packages; });
}

StandInRpcServer* StandInAdminServer::rpc() const
{
    return d->rpc.get();
}

StandInService* StandInAdminServer::http() const
{
    return d->http.get();
}

} // namespace Testing
