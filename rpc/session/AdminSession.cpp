/*
 * Holds a login session with the admin server: it logs in over RPC, caches what the server
 * answers, logs in again after a lost connection and tells the service monitor where the other
 * services are. Server is the public face and forwards to ServerImpl, which owns the RPC stub and
 * the state. handleConnectionChanged() drives the session, with the version check and a repeated
 * login on connect and a reset of the cached state on disconnect. After shutdown() the pointer p
 * is null, so methods that need the state check it first and answer with an empty or default
 * value. RPC failures are caught and logged here and reach callers as fallback values or a
 * LoginResult.
 */
#include "rpc/session/AdminSession.h"

#include "core/cmdline/CommandLineParser.h"
#include "core/http/SyncHttp.h"
#include "core/network/HostAddresses.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "core/util/SystemInfo.h"
#include "records/json/JsonText.h"
#include "rpc/RpcLogging.h"
#include "rpc/admin/AdminServer.h"
#include "rpc/ingest/IngestSource.h"
#include "services/admin/AdminJSONClient.h"
#include "services/details/UserSessions.h"
#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/json/JSONClientLastError.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <memory>

namespace Admin {

namespace {

const Key adminRpcPortKey = registerSettingsKey("admin-qrpc-port");

// Ingest inputs travel in serialised variants between the client and its servers under this name, so it
// is known, with its stream operators, before main.
[[maybe_unused]] const bool ingestSourceRegistered = [] {
    qRegisterMetaType<Ingest::Source>("Ingest::Source");
    qRegisterMetaTypeStreamOperators<Ingest::Source>("Ingest::Source");
    return true;
}();
const quint16 defaultAdminRpcPort = 12100;
// The pause before the last accepted credentials are tried again after a refused login.
const int reLoginDelayMs = 10000;

// The interface version this client speaks. handleConnectionChanged() compares it with the
// server's for equality, so a server that differs in any part that comparison looks at is not
// used.
Version sessionInterfaceVersion()
{
    return Version(3, 2, 1);
}

// Gives a null address both for an option that is not set and for a value that is not a literal IP
// address, since QHostAddress does not resolve host names. Callers take null to mean that nothing
// was given.
QHostAddress optionAddress(const QString& option)
{
    CommandLineParser* parser = CommandLineParser::instance();
    if (!parser->isSet(option))
        return QHostAddress();
    return QHostAddress(parser->value(option).toString());
}

QStringList optionTexts(const QString& option)
{
    return CommandLineParser::instance()->value(option).toStringList();
}

// The admin service client of the login: at the session's host, unless the admin service was placed
// somewhere by hand (a stand-in cluster), where the placement's port and scheme hold.
std::unique_ptr<Admin::JSONClient> sessionAdminClient(const QHostAddress& host, const QString& user,
                                                      const QString& password)
{
    if (!Services::ServiceLocations::find(Quarn::Service::Admin).isNull() || host.isNull())
        return std::make_unique<Admin::JSONClient>(user, password);
    return std::make_unique<Admin::JSONClient>(host, user, password);
}

// The ids of the status entries that pass, in list order.
template <typename Test> QList<int> channelIds(const QList<iadmin::ChannelStatus>& status, Test passes)
{
    QList<int> ids;
    for (const iadmin::ChannelStatus& entry : status) {
        if (passes(entry))
            ids.append(entry.channelID);
    }
    return ids;
}

// Makes spellings of one feature equal: "Rizive_Comment-Search" and "rizive-comment-search" both
// become "rizivecommentsearch". Only the name asked for goes through here, so the list it is
// looked up in has to hold names in this form already.
QString normalisedFeatureName(const QString& name)
{
    QString normal = name.toLower();
    normal.remove(QLatin1Char('-'));
    normal.remove(QLatin1Char('_'));
    return normal;
}

} // namespace

// The state behind Server, and the object the message dispatcher and the stub's signals talk to.
// It is a child of its Server, so it outlives shutdown(), which only clears the pointer to it, and
// is deleted with the Server.
class Server::ServerImpl : public QObject, public SystemMessageHandlerInterface
{
public:
    explicit ServerImpl(Server* owner)
        : QObject(owner)
        , owner(owner)
    {
        reset();
        connect(&stub, &iadmin::AdminServer::channelStatusChanged, this,
                [this](const QList<iadmin::ChannelStatus>& status) { onChannelStatusChanged(status); });
        connect(&stub, &iadmin::AdminServer::loggedInUsersChanged, owner, &Server::loggedInUsersChanged);
    }

    Server* const owner;
    iadmin::AdminServer stub;
    quint16 rpcPort = defaultAdminRpcPort;
    Quarn::Features features;
    bool administrator = false;
    bool loggedIn = false;
    // True from the first accepted login until a logout the server confirmed. While it is set, a
    // new connection or the retry timer logs in again without the user.
    bool reLogin = false;
    Quarn::App app = Quarn::AppNone;
    QString lastError;
    // Written only when a login has fully succeeded, so a refused attempt with other credentials
    // does not replace the pair that the automatic login uses.
    QPair<QString, QString> credentials;
    // The host chosen for this login by setLoginOverride(). When it is not null,
    // configureServices() uses it as the default place of the services, unless the "database"
    // option is given.
    QHostAddress loginOverride;
    // Caches filled by singleServer(); a null address means that the answer is not known yet. The
    // file server's entry is also filled by login().
    ServiceDetails fileServer;
    ServiceDetails databaseServer;
    ServiceDetails devicecontrolServer;
    QStringList clientFeatures;
    // Tells a list that was fetched and came back empty from one that was never fetched, so an
    // empty answer does not lead to a request on each hasClientFeature().
    bool clientFeaturesLoaded = false;
    QList<iadmin::ChannelStatus> channelStatus;
    QHash<int, QList<iadmin::Codec>> outputFormats;
    QHash<int, QList<iadmin::Source>> userInputs;
    // Unknown stands for "not asked yet" and makes getNetworkMode() ask the server; the other
    // values are kept until reset().
    NetworkMode networkMode = NetworkMode::Unknown;
    Version serverInterfaceVersion;
    Version serverReleaseVersion;
    QPointer<SystemMessageHandler> dispatcher;

    // Runs on each disconnect, so that nothing cached from one server is taken for the next one's
    // answer in the fields cleared here. The credentials, app and reLogin are left alone on
    // purpose: the automatic login after a reconnect is made from them.
    void reset()
    {
        administrator = false;
        loggedIn = false;
        fileServer = ServiceDetails();
        databaseServer = ServiceDetails();
        devicecontrolServer = ServiceDetails();
        networkMode = NetworkMode::Unknown;
        outputFormats.clear();
        serverInterfaceVersion = Version();
    }

    // One question to the server while connected; the fallback when not, or when the call fails.
    template <typename Result, typename Call> Result askServer(const char* warning, Call call, Result fallback)
    {
        if (!owner->isConnected())
            return fallback;
        try {
            return call();
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << warning << e.typeName() << e.message();
            return fallback;
        }
    }

    // Both flags are looked at again because things may have changed during the wait: a reconnect
    // may have logged in already, or the user may have logged out. If the connection is down,
    // login() returns at once and the next connect takes over.
    void onTryAgainTimeout()
    {
        if (!loggedIn && reLogin)
            owner->login(credentials.first, credentials.second, app, QString());
    }

    void onChannelStatusChanged(const QList<iadmin::ChannelStatus>& status)
    {
        channelStatus = status;
        emit owner->channelsInUseChanged();
    }

    bool handleMessage(const QString& subject, const QVariant& value) override
    {
        return owner->handleMessage(subject, value);
    }

    // A single server's details: the cache, else the admin server's answer, else discovery's in
    // network mode 2; kept also when still empty, so the next call asks again.
    ServiceDetails singleServer(ServiceDetails& cache, ServiceDetails (iadmin::AdminServer::*ask)(),
                                const char* warning, Quarn::Service discovered, bool adminHostFallback)
    {
        if (!cache.address().isNull())
            return cache;
        ServiceDetails details;
        if (owner->isConnected()) {
            try {
                // The caller passes the stub's method as a member pointer, so the three
                // single-server getters share the caching, the discovery step and the error
                // handling.
                details = (stub.*ask)();
                if (details.address().isNull() && owner->getNetworkMode() == NetworkMode::Discovered) {
                    details.setAddress(ServiceMonitor::instance()->firstService(discovered).address);
                    // Reached only in Discovered mode, when neither the admin server nor discovery
                    // knows an address. The service is then assumed to run on the admin server's
                    // own host; only the database getter asks for this.
                    if (details.address().isNull() && adminHostFallback)
                        details.setAddress(owner->address());
                }
            } catch (const QRPC::Exception& e) {
                qCWarning(lcRpcSession) << warning << e.typeName() << e.message();
                // Drops a half-filled answer, so the cache holds either a complete result or an
                // empty one.
                details = ServiceDetails();
            }
        }
        cache = details;
        return details;
    }

    // Builds the list from three sources in a fixed order: the admin server's answer, then the
    // addresses of the command line option, which are added to it, and discovery only when both
    // gave nothing and the mode is Discovered. If the question to the server throws, the other two
    // are not consulted and the list is empty. Nothing is cached; each call asks again.
    QList<ServiceDetails> serverList(QList<ServiceDetails> (iadmin::AdminServer::*ask)(), const QString& option,
                                     Quarn::Service discovered, const char* warning, const char* summary)
    {
        QList<ServiceDetails> list;
        if (owner->isConnected()) {
            try {
                list = (stub.*ask)();
                if (CommandLineParser::instance()->isSet(option)) {
                    for (const QString& text : optionTexts(option)) {
                        ServiceDetails details;
                        details.setAddress(QHostAddress(text));
                        list.append(details);
                    }
                }
                ServiceMonitor* monitor = ServiceMonitor::instance();
                if (list.isEmpty() && owner->getNetworkMode() == NetworkMode::Discovered) {
                    for (const ServiceHost& host : monitor->services(discovered)) {
                        ServiceDetails details;
                        details.setAddress(host.address);
                        list.append(details);
                    }
                }
                // The password field is reused to carry the host's id from the monitor, replacing
                // whatever was in it. Ingest::Servers::refresh() turns it back into a QUuid and
                // looks proxies up by it, so the two places must change together.
                for (ServiceDetails& details : list)
                    details.setPassword(monitor->hostId(details.address()).toString(QUuid::WithoutBraces));
            } catch (const QRPC::Exception& e) {
                qCWarning(lcRpcSession) << warning << e.typeName() << e.message();
            }
        }
        qCDebug(lcRpcSession) << summary << list.size();
        return list;
    }
};

Server& Server::instance()
{
    // Built on first use and never deleted. The end of the session comes from the aboutToQuit
    // connection, not from a destructor.
    static Server* session = [] {
        QHostAddress address(QHostAddress::Any);
        const QHostAddress option = optionAddress(QStringLiteral("admin"));
        if (!option.isNull())
            address = option;
        const int port = Settings::instance()->value(adminRpcPortKey, defaultAdminRpcPort).toInt();
        // The setting is checked before the narrowing to 16 bits. A value of 70000 would otherwise
        // wrap to port 4464; here it gives the default 12100, as do zero and negative values.
        auto* made = new Server(address, quint16(port > 0 && port <= 65535 ? port : defaultAdminRpcPort));
        // Shut down while the application object still runs: logging out needs the socket.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, made, [made] { made->shutdown(); });
        return made;
    }();
    return *session;
}

Server::Server(const QHostAddress& address, quint16 rpcPort, QObject* parent)
    : ManagedServer(sessionInterfaceVersion(), parent)
    , p(new ServerImpl(this))
{
    // The port is stored before the address is set, so anything that reads rpcPort() as a result
    // of setAddress() already gets the right one.
    p->rpcPort = rpcPort;
    qCDebug(lcRpcSession) << "Admin::Server: initializing with:" << address.toString();
    setAddress(address);
}

Server::~Server()
{
    // The handler is removed before shutdown(), because shutdown() clears p and with it the way to
    // the dispatcher.
    if (p && p->dispatcher)
        p->dispatcher->removeHandler(p);
    Server::shutdown();
}

// Logs in in two steps that must both succeed: the RPC login, then the user's record from the
// admin service, which supplies the id and the rights. A missing record is thrown as a
// LoginException and so takes the same path as a refusal by the server. loggedInChanged is emitted
// after a failed attempt too, with false. The "not connected" returns come before any state
// changes except lastError, and emit nothing.
Server::LoginResult Server::login(const QString& username, const QString& password, Quarn::App app,
                                  const QString& userAgent)
{
    if (!p)
        return LoginResult::NotConnected;
    if (!isConnected()) {
        qCWarning(lcRpcSession) << "Admin::Server::login - can't login - not connected";
        p->lastError = tr("Not connected to Admin server");
        return LoginResult::NotConnected;
    }
    LoginResult result = LoginResult::CallFailed;
    // Cleared before the calls, so a failure before the user's record is accepted leaves the
    // session logged out. The app is kept even from a failed attempt, since the retry passes it
    // on.
    p->loggedIn = false;
    p->app = app;
    QString agent = userAgent;
    if (agent.isEmpty()) {
        agent = QStringLiteral("Quarn/%1 (%2)")
                    .arg(Util::releaseVersion().toString(Version::AllParts), SystemInfo::instance()->platform());
    }
    qCDebug(lcRpcSession) << "attempting login to admin server as: " << username << "for" << app;
    // Remembers how far the attempt got. The handler below needs it to tell a refusal by the
    // server, where there is nothing to undo, from a login the server accepted but the client
    // could not complete.
    bool serverLoggedIn = false;
    try {
        p->stub.login(username, password, app, agent);
        serverLoggedIn = true;
        QuarnAPI::setCredentials(username, password);
        const Quarn::UserData user = sessionAdminClient(address(), username, password)->getUser(username);
        // The text follows the server's own "reason##message" form, so the handler below can take
        // it apart like any other refusal.
        if (user.userID() <= 0)
            throw iadmin::LoginException(QStringLiteral("bad_user##Failed to get user details from api service"));
        // An administrator gets the full administrator set whatever the record lists;
        // handleMessage() applies the same rule when the record changes.
        p->features = user.isAdministrator() ? Quarn::administratorFeatures() : user.features();
        p->administrator = user.isAdministrator();
        p->loggedIn = true;
        p->reLogin = true;
        p->credentials = qMakePair(username, password);
        result = LoginResult::LoggedIn;
        p->channelStatus = p->stub.getChannelStatus();
        // With the login, which waits on the server anyway: a clip opened later reads the answer and asks
        // nothing on the window's thread. A server that names none leaves the clip to discovery's.
        try {
            // Fills the cache that knownFileServerDetails() reads. The inner handler keeps a
            // failure of this one question from undoing a login that has already succeeded.
            p->fileServer = p->stub.getFileServerDetails();
        } catch (const QRPC::Exception& e) {
            qCDebug(lcRpcSession) << "[login] - no files server details:" << e.typeName() << e.message();
        }
    } catch (const iadmin::LoginException& e) {
        qCWarning(lcRpcSession) << "FAILED TO LOGIN";
        qCWarning(lcRpcSession) << "[login] - caught exception:" << e.typeName() << e.message();
        // The message has the form "reason##text". "bad_user##Failed to get user details from api
        // service" gives the text as lastError and "bad_user" as the reason, which matches none of
        // the names below and ends as Refused. value() gives an empty string for a missing piece,
        // so a message without "##" leaves lastError empty.
        const QStringList pieces = e.message().split(QStringLiteral("##"), Qt::SkipEmptyParts);
        p->lastError = pieces.value(1);
        p->features = {};
        p->channelStatus.clear();
        const QString reason = pieces.value(0);
        if (reason.contains(QLatin1String("no_database"), Qt::CaseInsensitive))
            result = LoginResult::NoDatabase;
        else if (reason.contains(QLatin1String("no_corvanel"), Qt::CaseInsensitive))
            result = LoginResult::NoCorvanel;
        else if (reason.contains(QLatin1String("bad_password"), Qt::CaseInsensitive))
            result = LoginResult::BadPassword;
        else
            result = LoginResult::Refused;
        // The server accepted this login; without a user record it must not stay logged in there.
        if (serverLoggedIn) {
            try {
                p->stub.logout();
            } catch (const QRPC::Exception& e) {
                qCWarning(lcRpcSession) << "[logout()] - caught exception:" << e.typeName() << e.message();
            }
        }
        // Only a session that was logged in before tries again; a refused first login is left to
        // the user. Each refused retry comes through here and starts the next wait, so the
        // attempts go on every 10 seconds until one is accepted, reLogin is cleared or the
        // connection is lost.
        if (p->reLogin) {
            QPointer<ServerImpl> impl(p);
            QTimer::singleShot(reLoginDelayMs, p, [impl] {
                if (impl)
                    impl->onTryAgainTimeout();
            });
        }
    } catch (const QRPC::Exception& e) {
        qCWarning(lcRpcSession) << "[login()] - caught exception:" << e.typeName() << e.message();
        // Other RPC failures drop the connection instead of starting the retry timer. When a
        // connection is back, handleConnectionChanged() logs in again if reLogin is set.
        p->stub.disconnectFromServer();
        p->features = {};
    }
    // If shutdown() ran during the calls above, p is null and there is no state left to report.
    if (!p)
        return result;
    qCDebug(lcRpcSession) << "Admin::Server::login:" << p->loggedIn << p->features;
    emit loggedInChanged(p->loggedIn);
    return result;
}

// Clears reLogin together with loggedIn once the server has confirmed, because otherwise the next
// reconnect would log the user straight back in. Without a connection or a login it returns
// without a signal.
void Server::logout()
{
    if (!p)
        return;
    if (!isConnected()) {
        qCWarning(lcRpcSession) << "Admin::Server::logout - can't logout - not connected";
        return;
    }
    if (!p->loggedIn)
        return;
    qCDebug(lcRpcSession) << "attempting logout from server";
    try {
        p->stub.logout();
        p->loggedIn = false;
        p->features = {};
        p->reLogin = false;
    } catch (const QRPC::Exception& e) {
        qCWarning(lcRpcSession) << "[logout()] - caught exception:" << e.typeName() << e.message();
        p->stub.disconnectFromServer();
    }
    if (p)
        emit loggedInChanged(p->loggedIn);
}

bool Server::isLoggedIn() const
{
    return p && p->loggedIn;
}

// The flag counts only together with loggedIn, so a flag left from an earlier login gives nobody
// administrator rights while logged out.
bool Server::isAdministrator() const
{
    return p && p->loggedIn && p->administrator;
}

// All the flags asked for must be present: with features A and B, asking for A|B is true and
// asking for A|C is false.
bool Server::userHasFeature(Quarn::Features flags) const
{
    if (!p || !p->loggedIn)
        return false;
    // An empty question needs its own case, since the mask test below would be true for everyone.
    // It is true only for a user who has no features at all.
    if (flags == Quarn::Features())
        return p->features == Quarn::Features();
    return (p->features & flags) == flags;
}

// The first call fetches the list with the stored credentials, over the admin JSON client and not
// the RPC stub, and the list is then kept for the life of the object. It therefore belongs after a
// login, and the first call can block on the request.
bool Server::hasClientFeature(const QString& name)
{
    if (!p)
        return false;
    if (!p->clientFeaturesLoaded) {
        Admin::JSONClient client(p->credentials);
        p->clientFeatures = client.getFeatures();
        p->clientFeaturesLoaded = true;
    }
    return p->clientFeatures.contains(normalisedFeatureName(name));
}

bool Server::canSearchComments()
{
    return hasClientFeature(QStringLiteral("rizive-comment-search"));
}

bool Server::getAllowRememberMe()
{
    if (!p)
        return false;
    return p->askServer(
        "[getAllowRememberMe] - caught exception:", [this] { return p->stub.getAllowRememberMe(); }, false);
}

QString Server::lastError() const
{
    return p ? p->lastError : QString();
}

QPair<QString, QString> Server::credentials() const
{
    return p ? p->credentials : QPair<QString, QString>();
}

// Asks the server once per connection. Any answer other than "manual", an empty one included,
// counts as Discovered. Unknown comes back when there is no connection or the call fails, and the
// next call then asks again.
Server::NetworkMode Server::getNetworkMode()
{
    if (!p)
        return NetworkMode::Unknown;
    if (p->networkMode != NetworkMode::Unknown)
        return p->networkMode;
    if (isConnected()) {
        try {
            const QString mode = p->stub.getNetworkMode();
            p->networkMode = mode == QLatin1String("manual") ? NetworkMode::Manual : NetworkMode::Discovered;
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[getNetworkMode] - caught exception:" << e.typeName() << e.message();
        }
    }
    return p->networkMode;
}

void Server::setLoginOverride(const QHostAddress& address)
{
    if (!p)
        return;
    changeAddress(address);
    p->loginOverride = address;
}

QHostAddress Server::loginOverride() const
{
    return p ? p->loginOverride : QHostAddress();
}

// Places the services in the monitor, source by source: first a default host for the basic ones,
// then what the daemon and the admin service know about a login override, then the admin server's
// own settings, then the command line, and last the ingest server. The order matters, because
// several sources write the same service, and the command line has to come after the servers'
// answers. Each source may fail on its own without stopping those after it.
void Server::configureServices(const QPair<QString, QString>& credentials)
{
    if (!p)
        return;
    using Quarn::Service;
    ServiceMonitor* monitor = ServiceMonitor::instance();
    QHostAddress host;
    bool overrideUsed = false;
    // The "database" option goes before the login override. With it, overrideUsed stays false and
    // the search for further services below is skipped, even if an override is set.
    if (CommandLineParser::instance()->isSet(QStringLiteral("database"))) {
        qCDebug(lcRpcSession) << "using command line option for quarn server";
        host = optionAddress(QStringLiteral("database"));
    } else if (!p->loginOverride.isNull()) {
        host = p->loginOverride;
        qCDebug(lcRpcSession) << "using login override for quarn server";
        overrideUsed = true;
    }
    bool locationsSet = false;
    if (!host.isNull()) {
        qCDebug(lcRpcSession) << "setting default location for services to:" << host.toString();
        // Metadata and search can be moved to another host with the "api" option; the other
        // services placed here stay on the main host.
        QHostAddress api = host;
        if (CommandLineParser::instance()->isSet(QStringLiteral("api")))
            api = optionAddress(QStringLiteral("api"));
        monitor->setServiceAddress(Service::Admin, host);
        monitor->setServiceAddress(Service::Mysqld, host);
        monitor->setServiceAddress(Service::Metadata, api);
        monitor->setServiceAddress(Service::Search, api);
        for (Service type : {Service::Amqp, Service::FilesHttp, Service::FilesSmb, Service::Daemon})
            monitor->setServiceAddress(type, host);
        locationsSet = true;
    }
    if (overrideUsed) {
        // The services still without a known place. The daemon's answer removes those that run on
        // the override host, and the admin service is then asked only for the rest.
        QList<Service> candidates = {Service::Trelm,   Service::Scan, Service::Vaulk,       Service::Automation,
                                     Service::Gateway, Service::Sync, Service::Dravel,      Service::Transfer,
                                     Service::Sso,     Service::Gpi,  Service::RenderMaster};
        // The daemon's port may be placed like any service's ("daemon-host" with a port); its default
        // JSON port otherwise.
        const int placedPort = Services::ServiceLocations::find(Service::Daemon).port;
        // A placed port is used only within 1 to 65535; anything else, such as no placement at
        // all, gives the daemon's default port.
        const quint16 daemonPort
            = placedPort > 0 && placedPort <= 65535 ? quint16(placedPort) : Quarn::defaultPort(Service::Daemon, 1, 0);
        SyncHttp daemon(host.toString(), SyncHttp::Scheme::Http, daemonPort);
        QByteArray body;
        if (daemon.syncGet(QStringLiteral("/services"), body, QString(), QString())) {
            // The expected answer is an object whose "data" is a list of objects with a "name".
            // Anything else turns into an empty list here, and all the candidates go on to the
            // admin service, just as after a failed request.
            const QVariantList entries = jsonToVariant(body).toMap().value(QStringLiteral("data")).toList();
            for (const QVariant& entry : entries) {
                const QString name = entry.toMap().value(QStringLiteral("name")).toString();
                const Service type = Quarn::serviceFromName(name);
                // removeAll() returns how many entries it took out, so one call both tests and
                // claims a type. A name that comes twice finds nothing the second time and is
                // skipped.
                if (type != Service::NoService && candidates.removeAll(type) > 0) {
                    qCDebug(lcRpcSession) << "using manual override configuration for" << name << host.toString();
                    monitor->setServiceAddress(type, host);
                }
            }
        }
        Admin::JSONClient client(credentials);
        for (Service type : qAsConst(candidates)) {
            const ServiceDetails details = client.serviceDetails(type);
            if (details.address().isNull())
                continue;
            qCDebug(lcRpcSession) << "using manual override configuration for" << Quarn::serviceName(type)
                                  << details.address().toString();
            monitor->setServiceAddress(type, details.address());
            // The host is also entered for the daemon, so that each machine found to run a service
            // is known as a daemon host too.
            monitor->addServiceAddress(Service::Daemon, details.address(), true);
        }
        // These types may run on several hosts, so every address is added, where the single
        // services above have one address set.
        for (Service type : {Service::Ingest, Service::ProxyWorker, Service::Transcode}) {
            for (const ServiceDetails& details : client.serviceDetailsList(type)) {
                if (details.address().isNull())
                    continue;
                qCDebug(lcRpcSession) << "using manual override configuration for" << Quarn::serviceName(type)
                                      << details.address().toString();
                monitor->addServiceAddress(type, details.address(), true);
                monitor->addServiceAddress(Service::Daemon, details.address(), true);
            }
        }
        // Called once all the hosts have been added, so they are published together and not one at
        // a time.
        monitor->publishManualHosts();
    }
    {
        Admin::JSONClient client(credentials);
        const ServiceDetails amqp = client.serviceDetails(Service::Amqp);
        // The broker's credentials are taken over only if the request just made left no error; a
        // failed one would replace them with an empty name and password. The check must directly
        // follow the request, as another JSON request could change the last error.
        if (!Util::JSONClient::hasLastError())
            SystemMessageHandler::systemMessages()->setCredentials(qMakePair(amqp.userName(), amqp.password()));
    }
    // Each row pairs a question to the stub with the service its answer places. The try block sits
    // inside the loop, so a failure for one server does not skip the next.
    const struct
    {
        ServiceDetails (iadmin::AdminServer::*ask)();
        const char* log;
        const char* warning;
        Service type;
    } asked[] = {
        {&iadmin::AdminServer::getAutomationServerDetails, "using manual configuration for automation server",
         "[getAutomationServerDetails] - caught exception:", Service::Automation},
        {&iadmin::AdminServer::getScanServerDetails, "using manual configuration for scan server",
         "[getScanServerDetails] - caught exception:", Service::Scan},
    };
    for (const auto& server : asked) {
        try {
            const ServiceDetails details = (p->stub.*server.ask)();
            if (!details.address().isNull()) {
                qCDebug(lcRpcSession) << server.log;
                monitor->setServiceAddress(server.type, details.address());
            }
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << server.warning << e.typeName() << e.message();
        }
    }
    // The command line's word on single services, applied after the servers' answers. "files"
    // covers two types, since the same host is used for SMB and HTTP access. A row whose option is
    // missing or is not an address changes nothing.
    const struct
    {
        const char* option;
        const char* log;
        QList<Service> types;
    } overrides[] = {
        {"files", "using command line override for files server", {Service::FilesSmb, Service::FilesHttp}},
        {"scan", "using command line override for scan server", {Service::Scan}},
        {"automation", "using command line override for automation server", {Service::Automation}},
        {"dravel", "using command line override for dravel server", {Service::Dravel}},
        {"trelm", "using command line override for trelm server", {Service::Trelm}},
    };
    for (const auto& option : overrides) {
        const QHostAddress address = optionAddress(QString::fromLatin1(option.option));
        if (address.isNull())
            continue;
        qCDebug(lcRpcSession) << option.log << address.toString();
        for (Service type : option.types)
            monitor->setServiceAddress(type, address);
    }
    try {
        // Asks the stub directly and not through getIngestServersDetails(), so neither the
        // "ingest" option nor discovery plays a part. Only the first server is placed here; the
        // full list is for callers of that method.
        const QList<ServiceDetails> ingest = p->stub.getIngestServersDetails();
        if (!ingest.isEmpty() && !ingest.first().address().isNull()) {
            qCDebug(lcRpcSession) << "using manual configuration for ingest server";
            monitor->setServiceAddress(Service::Ingest, ingest.first().address());
        }
    } catch (const QRPC::Exception& e) {
        qCWarning(lcRpcSession) << "[getIngestServersDetails] - caught exception:" << e.typeName() << e.message();
    }
    // Listeners are told once, when the addresses are all in place, so they do not act on a
    // half-finished set.
    if (locationsSet)
        monitor->notifyServicesChanged();
}

ServiceDetails Server::getFileServerDetails()
{
    if (!p)
        return {};
    return p->singleServer(p->fileServer, &iadmin::AdminServer::getFileServerDetails,
                           "[getFileServerDetails] - caught exception:", Quarn::Service::FilesHttp, false);
}

// Never asks the server, so it can be called where waiting is not acceptable. The address is null
// until login() or getFileServerDetails() has stored one.
ServiceDetails Server::knownFileServerDetails() const
{
    return p ? p->fileServer : ServiceDetails();
}

ServiceDetails Server::getDatabaseServerDetails()
{
    if (!p)
        return {};
    return p->singleServer(p->databaseServer, &iadmin::AdminServer::getDatabaseServerDetails,
                           "[getDatabaseServerDetails] - caught exception:", Quarn::Service::Mysqld, true);
}

ServiceDetails Server::getDevicecontrolServerDetails()
{
    if (!p)
        return {};
    return p->singleServer(p->devicecontrolServer, &iadmin::AdminServer::getDevicecontrolServerDetails,
                           "[getDevicecontrolServerDetails] - caught exception:", Quarn::Service::DeviceControl, false);
}

// No question is sent: the Vaulk master is taken to be on the admin server's host, and only the
// address is filled in.
ServiceDetails Server::getVaulkMasterServerDetails()
{
    ServiceDetails details;
    details.setAddress(address());
    return details;
}

QList<ServiceDetails> Server::getIngestServersDetails()
{
    if (!p)
        return {};
    return p->serverList(&iadmin::AdminServer::getIngestServersDetails, QStringLiteral("ingest"),
                         Quarn::Service::Ingest,
                         "[getIngestServersDetails] - caught exception:", "getIngestServersDetails:");
}

QList<ServiceDetails> Server::getTobrinIngestServersDetails()
{
    if (!p)
        return {};
    return p->serverList(&iadmin::AdminServer::getTobrinIngestServersDetails, QStringLiteral("tobrin"),
                         Quarn::Service::Tobrin,
                         "[getTobrinIngestServersDetails] - caught exception:", "getTobrinIngestServersDetails:");
}

void Server::registerMessageHandler()
{
    registerMessageHandler(SystemMessageHandler::systemMessages());
}

// The first dispatcher stays; a later call does nothing as long as that one exists. The pointer
// must not be null, since it is used at once.
void Server::registerMessageHandler(SystemMessageHandler* dispatcher)
{
    if (!p || p->dispatcher)
        return;
    p->dispatcher = dispatcher;
    dispatcher->addHandler(p);
}

// Returns true for the four "user:" subjects, whether or not the payload named a valid user. The
// two "admin:user:" subjects are acted on but still return false, like a subject it does not know.
bool Server::handleMessage(const QString& subject, const QVariant& value)
{
    if (!p)
        return false;
    const QString currentUser = p->credentials.first;
    if (subject == QLatin1String("user:updated:metadata") || subject == QLatin1String("user:updated:permissions")) {
        Quarn::UserData user;
        user.fromJSON(value);
        if (user.userID() > 0) {
            // A change to the logged-in user's own record takes effect at once, without a new
            // login. Records of other users only lead to userFeaturesChanged.
            if (user.username() == currentUser) {
                p->features = user.isAdministrator() ? Quarn::administratorFeatures() : user.features();
                p->administrator = user.isAdministrator();
                emit featuresChanged();
            }
            emit userFeaturesChanged(user.username());
        }
        return true;
    }
    if (subject == QLatin1String("user:added") || subject == QLatin1String("user:deleted")) {
        qCDebug(lcRpcSession).noquote() << subject << variantToJsonText(value);
        Quarn::UserData user;
        user.fromJSON(value);
        if (user.userID() > 0)
            emit usersChanged();
        return true;
    }
    if (subject == QLatin1String("admin:user:disconnect")) {
        UserSessions message;
        message.fromJSON(value);
        // Lower case because the comparison with the internal app name below is case-sensitive.
        const QString application = QCoreApplication::applicationName().toLower();
        for (const UserSession& session : message.sessions()) {
            // All three must match before this client ends itself: the session's host is this
            // machine, the user is the one logged in here, and the application is this one.
            // Another user's session, or another program on the same machine, goes on.
            if (!Util::isLocalAddress(session.host) || message.userName() != currentUser
                || Quarn::appInternalName(session.app) != application) {
                continue;
            }
            qCWarning(lcRpcSession) << "Admin server::handleMessage: matched admin disconnect message!"
                                    << message.toJSON().toMap();
            // Told before the shutdown, which removes every connection of this object; the receiver only
            // records the reason: the notice is shown once the event loop has ended.
            emit disconnectedByAdministrator(message.reason());
            shutdown();
            // Once this delivery has returned, not from inside the dispatcher.
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(2); });
            break;
        }
        return false;
    }
    if (subject == QLatin1String("admin:user:message")) {
        const QVariantMap payload = value.toMap();
        const QString recipient = payload.value(QStringLiteral("recipient")).toString();
        if ((recipient.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0
             || recipient.compare(currentUser, Qt::CaseInsensitive) == 0)
            && payload.contains(QStringLiteral("message"))) {
            const QString text = payload.value(QStringLiteral("message")).toString();
            // From the event loop, after this delivery has returned: a receiver may show it modally
            // without running a loop inside the dispatcher.
            QPointer<Server> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, text] {
                    if (self)
                        emit self->systemMessage(text);
                },
                Qt::QueuedConnection);
            qCDebug(lcRpcSession) << "User message: to:" << recipient << "message:" << text;
        }
        return false;
    }
    return false;
}

QList<iadmin::ChannelStatus> Server::channelStatus() const
{
    return p ? p->channelStatus : QList<iadmin::ChannelStatus>();
}

// Returns the server's answer and changes nothing locally: channelStatus follows when the server
// sends its next status. Ids start at 1, so zero and negative ones are turned away without a call.
bool Server::acquire(int channelId)
{
    if (channelId <= 0) {
        qCWarning(lcRpcSession) << "Admin::Server::acquire: invalid id";
        return false;
    }
    if (!p)
        return false;
    return p->askServer(
        "[acquireChannel] - caught exception:", [&] { return p->stub.acquireChannel(channelId); }, false);
}

void Server::release(int channelId)
{
    if (channelId <= 0) {
        qCWarning(lcRpcSession) << "Admin::Server::release invalid id";
        return;
    }
    if (!p || !isConnected())
        return;
    try {
        p->stub.releaseChannel(channelId);
    } catch (const QRPC::Exception& e) {
        qCWarning(lcRpcSession) << "[releaseChannel] - caught exception:" << e.typeName() << e.message();
    }
}

// Selects by the inUse flag alone, whoever the user is. With channel 1 in use by "op1", channel 2
// in use without a user and channel 3 neither, this gives 1 and 2, while freeChannels() gives 2
// and 3.
QList<int> Server::allowedChannels() const
{
    return channelIds(channelStatus(), [](const iadmin::ChannelStatus& status) { return status.inUse; });
}

QList<int> Server::freeChannels() const
{
    return channelIds(channelStatus(), [](const iadmin::ChannelStatus& status) { return status.user.isEmpty(); });
}

// Compares with the name of the last accepted login. Before the first one that name is empty, and
// the result is the same as freeChannels().
QList<int> Server::userChannels() const
{
    const QString user = credentials().first;
    return channelIds(channelStatus(), [&](const iadmin::ChannelStatus& status) { return status.user == user; });
}

// An empty string means either that the channel has no user or that the id is not in the list; the
// caller cannot tell the two apart.
QString Server::channelUser(int channelId) const
{
    for (const iadmin::ChannelStatus& status : channelStatus()) {
        if (status.channelID == channelId)
            return status.user;
    }
    return QString();
}

int Server::channelTypes() const
{
    return 5;
}

QList<iadmin::Codec> Server::outputFormats(int channelId)
{
    if (!p)
        return {};
    if (p->outputFormats.contains(channelId))
        return p->outputFormats.value(channelId);
    if (isConnected()) {
        try {
            const QList<iadmin::Codec> answer = p->stub.getUserCodecs(channelId);
            // An empty answer is not cached, so the next call asks again. An answer with only
            // nameless codecs is cached as an empty list, because the key is inserted whatever is
            // left.
            if (!answer.isEmpty()) {
                QList<iadmin::Codec> named;
                for (const iadmin::Codec& codec : answer) {
                    if (codec.name.isEmpty())
                        qCWarning(lcRpcSession) << "outputFormats: empty codec name";
                    else
                        named.append(codec);
                }
                p->outputFormats.insert(channelId, named);
            }
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[getUserCodecs] - caught exception:" << e.typeName() << e.message();
        }
    }
    return p->outputFormats.value(channelId);
}

// Whatever the server answers is cached per channel, an empty list included, unlike in
// outputFormats(). Only a failed call or a missing connection makes the next call ask again.
QList<iadmin::Source> Server::getUserInputs(int channelId)
{
    if (!p)
        return {};
    if (p->userInputs.contains(channelId))
        return p->userInputs.value(channelId);
    if (isConnected()) {
        try {
            p->userInputs.insert(channelId, p->stub.getUserInputs(channelId));
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[getUserInputs] - caught exception:" << e.typeName() << e.message();
        }
    }
    return p->userInputs.value(channelId);
}

QUuid Server::getServer(int channelId)
{
    if (!p)
        return QUuid();
    return p->askServer(
        "[getServer] - caught exception:", [&] { return p->stub.getServer(channelId); }, QUuid());
}

QString Server::getServerName(int channelId)
{
    if (!p)
        return QString();
    return p->askServer(
        "[getServerName] - caught exception:", [&] { return p->stub.getServerName(channelId); }, QString());
}

// The order matters: the logout needs the connection, so it comes before
// ManagedServer::shutdown(). disconnect() then removes the receivers of this object's signals, so
// dropping the stub's connection afterwards is not announced to them. p is cleared last, and a
// second call, such as the destructor's after aboutToQuit, returns at once.
void Server::shutdown()
{
    if (!p)
        return;
    if (isConnected() && p->loggedIn) {
        try {
            p->stub.logout();
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[Admin::Server::DTOR::logout()] caught exception:" << e.typeName()
                                    << e.message();
        }
    }
    ServerImpl* impl = p;
    ManagedServer::shutdown();
    disconnect();
    impl->stub.disconnectFromServer();
    p = nullptr;
}

quint16 Server::rpcPort() const
{
    return p ? p->rpcPort : defaultAdminRpcPort;
}

// Makes a new object on each call, apart from the session's own stub, and keeps no pointer to it.
QRPC::ClientObject* Server::createClientObject() const
{
    return new iadmin::AdminServer();
}

// Points at a member of ServerImpl, so the caller must not delete it; it is null after shutdown().
QRPC::ClientObject* Server::clientObject() const
{
    return p ? &p->stub : nullptr;
}

Version Server::serverInterfaceVersion() const
{
    return p ? p->serverInterfaceVersion : Version();
}

Version Server::serverReleaseVersion() const
{
    return p ? p->serverReleaseVersion : Version();
}

int Server::serviceType() const
{
    return int(Quarn::Service::Admin);
}

// On connect, the versions are read first, then the automatic login runs, and only then does the
// base class hear of the connection, so what it triggers finds the login already tried. p is
// tested again after each step because shutdown() may have run in between.
void Server::handleConnectionChanged(bool connected)
{
    if (!p)
        return;
    if (connected) {
        try {
            p->serverInterfaceVersion = p->stub.version();
            p->serverReleaseVersion = p->stub.release();
            const QString build = p->stub.build();
            qCDebug(lcRpcSession) << "connected to server: Interface:" << p->serverInterfaceVersion
                                  << "Release:" << p->serverReleaseVersion << "Build:" << build;
        } catch (const QRPC::Exception& e) {
            qCWarning(lcRpcSession) << "[Admin::Server::version()] - caught exception:" << e.typeName() << e.message();
        }
        // If the version call above failed, the version is still the empty one left by reset(),
        // which does not match either. In both cases the base class is not told that the
        // connection is up.
        if (p && serverInterfaceVersion() != interfaceVersion()) {
            qCWarning(lcRpcSession) << "Admin::Server: the server's interface" << serverInterfaceVersion() << "is not"
                                    << interfaceVersion();
            logout();
            return;
        }
        if (p && p->reLogin)
            login(p->credentials.first, p->credentials.second, p->app, QString());
        if (p)
            ManagedServer::handleConnectionChanged(true);
        return;
    }
    // Reset before the signal, so a receiver that asks isLoggedIn() already gets false. The signal
    // is sent on each disconnect, even if nobody was logged in.
    p->reset();
    emit loggedInChanged(false);
    ManagedServer::handleConnectionChanged(false);
}

} // namespace Admin
