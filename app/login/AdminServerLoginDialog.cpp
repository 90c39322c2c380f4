/*
 * Drives the login through the admin server as a small state machine over the base login form.
 * Discovery results, connection changes, a timeout and the OK button can each lead to setState(),
 * which updates the message, the address field and the OK button. Choosing a server group clears
 * the address override and starts a new search; entering Connected tries single sign-on and looks
 * for a newer package. validate() needs a connected session before it compares versions and logs
 * in. The destructor still uses the session to store the connection choice.
 */
#include "app/login/AdminServerLoginDialog.h"

#include "app/AppLogging.h"
#include "app/login/SingleSignOn.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/http/SyncHttp.h"
#include "core/logging/Timer.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "core/util/SystemInfo.h"
#include "rpc/session/AdminSession.h"
#include "services/ServicesSettings.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ClientPackage.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/login/QUARNPackageVersion.h"
#include "services/messages/AMQPServiceMonitor.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QShortcut>

namespace {

// How long, in milliseconds, a search may last before onWaitTimeout() turns it into NotAvailable.
constexpr int adminSearchWaitMs = 10000;
constexpr int updateHeadTimeoutMs = 2000;

} // namespace

// As a QObject child of the dialog it is deleted after the dialog's destructor body has run, so
// that body can still use it.
class AdminServerLoginDialog::AdminServerLoginDialogPrivate : public QObject
{
public:
    AdminServerLoginDialogPrivate(AdminServerLoginDialog* dialog, Admin::Server* session, int applicationId);

    void onExitSSOMode();
    void onConnectionAvailable(bool connected);
    void onWaitTimeout();
    void setState(State state);
    void onAvailableClustersChanged();

    void enterConnected();
    bool applySingleSignOn();
    void checkForUpdate();
    void startSearching();

    AdminServerLoginDialog* q;
    // Not owned: either the process-wide session or the caller's. It has to outlive the dialog,
    // whose destructor still reads it.
    Admin::Server* session;
    int applicationId;
    State state = Searching;
    bool stateApplied = false;
    QTimer waitTimer;
    bool singleSignOnLeft = false;
    // The group read from the settings, kept until discovery reports it or another one is chosen.
    // A null id means that nothing is awaited.
    Cluster pendingCluster;
};

AdminServerLoginDialog::AdminServerLoginDialogPrivate::AdminServerLoginDialogPrivate(AdminServerLoginDialog* dialog,
                                                                                     Admin::Server* session,
                                                                                     int applicationId)
    : QObject(dialog)
    , q(dialog)
    , session(session)
    , applicationId(applicationId)
{
    waitTimer.setInterval(adminSearchWaitMs);
    connect(&waitTimer, &QTimer::timeout, this, &AdminServerLoginDialogPrivate::onWaitTimeout);
}

void AdminServerLoginDialog::AdminServerLoginDialogPrivate::startSearching()
{
    // Starting a running timer restarts it, so each new search gets the full 10 seconds.
    waitTimer.start();
    setState(Searching);
}

void AdminServerLoginDialog::AdminServerLoginDialogPrivate::onExitSSOMode()
{
    // The flag keeps enterConnected() from switching single sign-on back on; validate() enters
    // Connected again before it logs in.
    singleSignOnLeft = true;
    q->setSingleSignOn(false);
}

void AdminServerLoginDialog::AdminServerLoginDialogPrivate::onConnectionAvailable(bool connected)
{
    setState(connected ? Connected : NotAvailable);
}

void AdminServerLoginDialog::AdminServerLoginDialogPrivate::onWaitTimeout()
{
    // The timer repeats and is stopped only in validate(), so it also fires after a connection was
    // made. Without this test such a tick would replace Connected with an error.
    if (state == Searching)
        setState(NotAvailable);
}

// Applies the new state to the form before recording it, so state() still gives the previous value
// while enterConnected() runs. Setting the current state again is not skipped: validate() does so
// with Connected, which clears an old error.
void AdminServerLoginDialog::AdminServerLoginDialogPrivate::setState(State newState)
{
    q->button(QDialogButtonBox::Ok)->setEnabled(newState != Searching);
    Admin::Server& server = *session;
    switch (newState) {
    case Searching:
        q->setMessage(tr("Searching for Admin server..."));
        break;
    case NotAvailable:
        // currentCluster() has a null id while the group box is disabled, as with fewer than two
        // groups, so another group is suggested only when there is a choice.
        if (!q->currentCluster().id().isNull())
            q->setError(tr("Admin server not available.  Please enter the IP address of the Admin server or select a "
                           "different Server Group:"));
        else
            q->setError(tr("Admin server not available.  Please enter the IP address of the Admin server:"));
        q->setAddress(server.address().toString());
        q->showAddress(true);
        break;
    default:
        enterConnected();
        break;
    }
    state = newState;
    stateApplied = true;
}

void AdminServerLoginDialog::AdminServerLoginDialogPrivate::enterConnected()
{
    Admin::Server& server = *session;
    q->setMessage(QString());
    q->setAddress(server.address().toString());
    if (server.getNetworkMode() == Admin::Server::NetworkMode::Manual || !server.loginOverride().isNull()) {
        q->setMessage(tr("Connected to Admin server at:"));
        q->showAddress(true);
    } else {
        q->showAddress(false);
    }
    // Once the user has left single sign-on, the credentials are not even looked up. While it
    // applies, remembering is disallowed, so saveCredentials() does not ask for the cookie in the
    // password field to be remembered.
    const bool singleSignOn = !singleSignOnLeft && applySingleSignOn();
    q->setRememberMeAllowed(!singleSignOn && server.getAllowRememberMe());
    checkForUpdate();
}

bool AdminServerLoginDialog::AdminServerLoginDialogPrivate::applySingleSignOn()
{
    Timer trace(QStringLiteral("sso"));
    const QHostAddress ssoServer = ssoServerAddress(session->address());
    if (ssoServer.isNull())
        return false;
    const QString user = ssoUser(ssoServer);
    const QString cookie = ssoCookie(ssoServer);
    // Both parts are required; with one missing the form stays untouched. The cookie goes into the
    // password field, so validate() uses it like a typed password.
    if (user.isEmpty() || cookie.isEmpty())
        return false;
    q->setUsername(user);
    q->setPassword(cookie);
    q->setSingleSignOn(true);
    return true;
}

// Picks the highest package version above the running program's for this application and operating
// system. With program 3.2.0 and packages 3.1.0, 3.4.0 and 3.3.0 in that order, the first is
// skipped, the second becomes best and the third loses to it. Equal versions keep the earlier
// package.
void AdminServerLoginDialog::AdminServerLoginDialogPrivate::checkForUpdate()
{
    const QUARNPackageVersion program(Util::releaseVersion(), Util::buildIdentifier());
    Admin::JSONClient client(session->address(), q->username(), q->password());
    const QPair<bool, QList<ClientPackage>> answer = client.getClients(session->address());
    if (!answer.first)
        return;
    const QList<ClientPackage>& packages = answer.second;
    const ClientPackage* best = nullptr;
    QUARNPackageVersion bestVersion;
    for (const ClientPackage& package : packages) {
        qCDebug(lcAppLogin) << "checking:" << package.filename;
        if (int(package.product) != applicationId || package.platform != SystemInfo::instance()->operatingSystem())
            continue;
        const QUARNPackageVersion version(package.version, package.build);
        if (!(program < version))
            continue;
        if (best && !(bestVersion < version))
            continue;
        qCDebug(lcAppLogin) << "  matched";
        best = &package;
        bestVersion = version;
    }
    if (!best)
        return;
    const QUrl url(best->local_url);
    SyncHttp http(url.host(), SyncHttp::Scheme::Http, 80);
    http.setTimeout(updateHeadTimeoutMs);
    const qint64 length = http.head(url.path(QUrl::FullyEncoded));
    qCDebug(lcAppLogin) << "head:" << url.host() << url.path() << length;
    // The link is offered only if the request reports a length of at least 1; zero and negative
    // results count as unreachable.
    if (length < 1) {
        qCWarning(lcAppLogin) << "url" << best->local_url.left(200) << "was not reachable";
        return;
    }
    q->setDownloadLink(QStringLiteral("Update available."), best->local_url);
}

// Runs on each discovery change and once from loadCredentials(). A group from the settings has
// priority: while it is awaited nothing else is chosen, even if other groups are present.
// Otherwise the first group is taken, but only if the monitor has no cluster yet.
void AdminServerLoginDialog::AdminServerLoginDialogPrivate::onAvailableClustersChanged()
{
    const QList<Cluster> clusters = ServiceMonitor::instance()->clusters();
    q->setClusters(clusters);
    qCDebug(lcAppLogin) << "onAvailableClustersChanged"
                        << "clusters:" << clusters << " setting:" << pendingCluster;
    if (clusters.isEmpty())
        q->showServerGroups(false);
    else
        q->showServerGroups(clusters.size() > 1);
    if (!pendingCluster.id().isNull()) {
        if (clusters.contains(pendingCluster)) {
            qCDebug(lcAppLogin) << "..matched from settings";
            // Copied because clusterChosen() takes a reference and resets pendingCluster before it
            // passes the argument on; the member itself would reach the monitor empty.
            const Cluster fromSettings = pendingCluster;
            pendingCluster = Cluster();
            // setCurrentCluster() blocks the box's signal, so clusterChosen() has to be called by
            // hand.
            q->setCurrentCluster(fromSettings.id());
            q->clusterChosen(fromSettings);
        } else {
            qCDebug(lcAppLogin) << "..cluster from settings not seen yet";
        }
        return;
    }
    if (ServiceMonitor::instance()->cluster().id().isNull() && !clusters.isEmpty()) {
        qCDebug(lcAppLogin) << "..first time.  using first available cluster";
        q->setCurrentCluster(clusters.constFirst().id());
        q->clusterChosen(clusters.constFirst());
    }
}

AdminServerLoginDialog::AdminServerLoginDialog(QWidget* parent, Qt::WindowFlags flags, int applicationId)
    : AdminServerLoginDialog(Admin::Server::instance(), parent, flags, applicationId)
{}

AdminServerLoginDialog::AdminServerLoginDialog(Admin::Server& session, QWidget* parent, Qt::WindowFlags flags,
                                               int applicationId)
    : LoginDialog(parent, flags)
    , d(new AdminServerLoginDialogPrivate(this, &session, applicationId))
{
    connect(d->session, &Admin::Server::connectionChanged, d, &AdminServerLoginDialogPrivate::onConnectionAvailable);
    connect(ServiceMonitor::instance(), &ServiceMonitor::clustersChanged, d,
            &AdminServerLoginDialogPrivate::onAvailableClustersChanged);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_U), this);
    connect(shortcut, &QShortcut::activated, d, &AdminServerLoginDialogPrivate::onExitSSOMode);

    const QUuid stored(Settings::instance()->value(Services::SettingsKeys::serverGroup()).toString());
    // Must be set before loadCredentials(), which handles the groups already known and could
    // otherwise take the first one. The settings hold just the id; the name is filler.
    if (!stored.isNull())
        d->pendingCluster = Cluster(stored, QStringLiteral("dummy"));
    qCDebug(lcAppLogin) << "Cluster from Settings:" << d->pendingCluster;
    loadCredentials();
}

AdminServerLoginDialog::~AdminServerLoginDialog()
{
    Admin::Server& server = *d->session;
    if (!server.isConnected())
        return;
    ServiceMonitor* monitor = ServiceMonitor::instance();
    const Cluster preferred = monitor->cluster();
    qCInfo(lcAppLogin) << "ignoring any cluster other than" << preferred.name();
    monitor->setPreferredCluster(preferred, true);
    server.registerMessageHandler();
    const QHostAddress dynamicAddress = monitor->address(Quarn::Service::Admin);
    // An override equal to the discovered address does not count as manual, so the next start can
    // use discovery again. Manual network mode counts in any case.
    const bool manual = server.getNetworkMode() == Admin::Server::NetworkMode::Manual
        || (!server.loginOverride().isNull() && server.loginOverride() != dynamicAddress);
    qCInfo(lcAppLogin) << "network mode is manual:" << manual << "override ip:" << server.loginOverride()
                       << "dynamic ip: " << dynamicAddress << "storing manual ip:" << address();
    Settings* settings = Settings::instance();
    settings->beginTransaction();
    settings->setValue(Services::SettingsKeys::manualConnection(), manual, Settings::Level::Local);
    settings->setValue(Services::SettingsKeys::adminServer(), manual ? address() : QString(), Settings::Level::Local);
    settings->setValue(Services::SettingsKeys::serverGroup(), currentCluster().id().toString(), Settings::Level::Local);
    settings->endTransaction();
}

AdminServerLoginDialog::State AdminServerLoginDialog::state() const
{
    return d->state;
}

bool AdminServerLoginDialog::versionsFit(const Version& server, const Version& program)
{
    if (server.partCount() != program.partCount() || server.major() != program.major()
        || server.minor() != program.minor())
        return false;
    const Version pinned(3, 2, 0, 0);
    return !(program > pinned && server == pinned);
}

void AdminServerLoginDialog::loadCredentials()
{
    // Has to come first: it may call clusterChosen(), which clears the login override and the
    // address field and would wipe out a manual address applied below.
    d->onAvailableClustersChanged();
    if (!d->session->isConnected())
        d->startSearching();
    LoginDialog::loadCredentials();

    Settings* settings = Settings::instance();
    QString manualAddress = settings->value(Services::SettingsKeys::adminServer()).toString();
    bool manual = settings->value(Services::SettingsKeys::manualConnection(), false).toBool();
    CommandLineParser* parser = CommandLineParser::instance();
    // Either option beats the settings and forces manual mode. If both are given, database wins
    // because the loop stops at the first match.
    for (const char* option : {"database", "admin"}) {
        if (parser->isSet(QLatin1String(option))) {
            manualAddress = parser->value(QLatin1String(option)).toString();
            manual = true;
            break;
        }
    }
    setAddress(manualAddress);
    if (manual && !address().isEmpty()) {
        setMessage(tr("Manually connecting to Admin server..."));
        d->session->setLoginOverride(QHostAddress(address()));
    }
}

int AdminServerLoginDialog::validate()
{
    const int checked = LoginDialog::validate();
    if (checked != Accepted)
        return checked;
    Admin::Server& server = *d->session;
    const QHostAddress typed(address());
    // An address that is already connected is left alone; any other valid one becomes the override
    // and restarts the search. An empty field gives a null address and changes nothing.
    if (!typed.isNull() && !(server.isConnected() && typed == server.address())) {
        server.setLoginOverride(typed);
        d->startSearching();
    }
    // The attempt ends here without waiting. While a search runs OK is disabled; it comes back
    // when the session connects or the time is up.
    if (!server.isConnected())
        return NotConnected;
    const Version serverVersion = server.serverReleaseVersion();
    const Version programVersion = Util::releaseVersion();
    if (!versionsFit(serverVersion, programVersion)) {
        setError(QStringLiteral("<qt>This Client build is not compatible with the Admin Server.  Admin Server is v%1, "
                                "Client is v%2.<br/><br/>Please contact your Administrator for an updated build.</qt>")
                     .arg(serverVersion.toString().toHtmlEscaped(), programVersion.toString()));
        return VersionMismatch;
    }
    d->waitTimer.stop();
    // Comes before the credentials are read for login(), because entering Connected can replace
    // them with single sign-on values.
    d->setState(Connected);
    const Admin::Server::LoginResult result
        = server.login(username(), password(), Quarn::App(d->applicationId), QString());
    if (result != Admin::Server::LoginResult::LoggedIn) {
        const QString error = server.lastError();
        setError(error.isEmpty() ? tr("Failed to login") : error);
        return int(result);
    }
    server.configureServices(qMakePair(username(), password()));
    return Accepted;
}

// Points discovery, the session and the message broker at the cluster. The preference is set
// before the service lookups so that they can refer to it, and the override is cleared because an
// address typed for another group would otherwise keep applying.
void AdminServerLoginDialog::clusterChosen(const Cluster& cluster)
{
    qCInfo(lcAppLogin) << "AdminServerLoginDialog::clusterChosen" << cluster;
    d->pendingCluster = Cluster();
    ServiceMonitor* monitor = ServiceMonitor::instance();
    monitor->setPreferredCluster(cluster, false);
    d->session->setLoginOverride(QHostAddress());
    const ServiceHost amqp = monitor->firstService(Quarn::Service::Amqp);
    const QHostAddress admin = monitor->firstService(Quarn::Service::Admin).address;
    // A broker discovery does not name may still be placed by hand ("amqp-host", with its own port):
    // the AMQP service monitor knows where, and a null host here would drop it.
    if (amqp.address.isNull())
        AMQPServiceMonitor::instance()->onServicesChanged();
    else
        SystemMessageHandler::systemMessages()->setHost(amqp.address.toString());
    setAddress(admin.isNull() ? QString() : admin.toString());
    d->startSearching();
    showAddress(false);
}

// The application id passed here selects the packages that checkForUpdate() considers and is sent
// with the login.
DozorodLoginDialog::DozorodLoginDialog(QWidget* parent, Qt::WindowFlags flags)
    : AdminServerLoginDialog(parent, flags, int(Quarn::AppRizive))
{}
