#include "records/json/JsonText.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceMonitor.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/services/ServicePlacement.h"
#include "testing/standin/StandInService.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <optional>

using Quarn::Service;
using Testing::StandInAdminServer;

namespace ConfigureServicesTestData {

ServiceDetails serverAt(const char* address)
{
    ServiceDetails details;
    details.setAddress(QHostAddress(QString::fromLatin1(address)));
    return details;
}

QStringList addressesOf(Service type)
{
    QStringList addresses;
    for (const ServiceHost& host : ServiceMonitor::instance()->services(type))
        addresses.append(host.address.toString());
    return addresses;
}

// The stand-in admin server with a logged-in session, and the host's daemon placed on a free port.
struct Fixture
{
    StandInAdminServer admin;
    Testing::StandInService daemon;
    std::optional<Testing::ServicePlacement> daemonPlacement;
    std::unique_ptr<Admin::Server> session;

    bool start()
    {
        if (!admin.start())
            return false;
        admin.placeAdminService();
        daemonPlacement.emplace(Service::Daemon, daemon.port());
        session = std::make_unique<Admin::Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
        QSignalSpy up(session.get(), &ManagedServer::connectionChanged);
        return up.wait(15000) && session->isConnected()
            && session->login(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword(), Quarn::AppRizive)
            == Admin::Server::LoginResult::LoggedIn;
    }

    QPair<QString, QString> credentials() const
    {
        return qMakePair(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
    }

    QStringList adminPaths() const
    {
        QStringList paths;
        for (const Testing::StandInRequest& request : admin.http()->requests())
            paths.append(QString::fromUtf8(request.target));
        return paths;
    }

    ~Fixture()
    {
        session.reset();
        daemonPlacement.reset();
    }
};

} // namespace ConfigureServicesTestData

using ConfigureServicesTestData::addressesOf;
using ConfigureServicesTestData::serverAt;

// The service locations a login places, against the stand-in admin server and a daemon on a free port.
class ConfigureServicesTest : public QObject
{
    Q_OBJECT

private slots:
    // The login override: the admin host holds the defaults, the daemon's "/services" places what it
    // runs, the admin service is asked only for the rest, and the admin server's own answers come last.
    // First in the run, while the locations it adds to are empty.
    void loginOverride()
    {
        ConfigureServicesTestData::Fixture f;
        QVERIFY(f.start());
        f.daemon.route("GET", QStringLiteral("/services"))
            .reply(200, R"({"data":[{"name":"scan"},{"name":"automation"},{"name":"nonsense"},{"name":"scan"}]})",
                   "application/json");
        f.admin.setServiceDetails(QStringLiteral("trelm"), {{QStringLiteral("address"), QStringLiteral("10.0.0.7")}});
        f.admin.setServiceDetails(QStringLiteral("ingest"), {{QStringLiteral("address"), QStringLiteral("10.0.0.8")}});
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Automation, {serverAt("10.0.0.9")});
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Scan, {ServiceDetails()});
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Ingest, {});
        f.session->setLoginOverride(QHostAddress(QHostAddress::LocalHost));
        QSignalSpy announced(ServiceMonitor::instance(), &ServiceMonitor::servicesChanged);
        f.session->configureServices(f.credentials());

        QCOMPARE(f.daemon.requestCount(), 1);
        const Testing::StandInRequest services = f.daemon.requests().first();
        QCOMPARE(services.target, QByteArray("/services"));
        QVERIFY(!services.hasHeader("Authorization"));
        QVERIFY(!services.hasHeader("Accept"));
        QVERIFY(!services.hasHeader("Content-Type"));

        const QString host = QStringLiteral("127.0.0.1");
        for (Service type : {Service::Admin, Service::Mysqld, Service::Metadata, Service::Search, Service::Amqp,
                             Service::FilesHttp, Service::FilesSmb})
            QCOMPARE(addressesOf(type), QStringList{host});
        // Announced by the daemon; a null address from the admin server leaves it there.
        QCOMPARE(addressesOf(Service::Scan), QStringList{host});
        // Announced by the daemon, then named by the admin server, which comes later.
        QCOMPARE(addressesOf(Service::Automation), QStringList{"10.0.0.9"});
        QCOMPARE(addressesOf(Service::Trelm), QStringList{"10.0.0.7"});
        QCOMPARE(addressesOf(Service::Ingest), QStringList{"10.0.0.8"});
        QCOMPARE(addressesOf(Service::Daemon), (QStringList{host, "10.0.0.7", "10.0.0.8"}));

        const QStringList asked = f.adminPaths();
        QVERIFY(asked.contains(QStringLiteral("/service-details/trelm")));
        QVERIFY(asked.contains(QStringLiteral("/service-details/ingest?list=true")));
        QVERIFY(!asked.contains(QStringLiteral("/service-details/scan")));
        QVERIFY(!asked.contains(QStringLiteral("/service-details/automation")));
        QCOMPARE(announced.count(), 1);
        QVERIFY(announced.first().first().toUuid().isNull());
    }

    // Without a login override (or the option "database") the host's defaults and the daemon are left
    // alone; the servers the admin server names are placed all the same.
    void withoutOverride()
    {
        ConfigureServicesTestData::Fixture f;
        QVERIFY(f.start());
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Automation, {serverAt("10.0.0.21")});
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Scan, {serverAt("10.0.0.22")});
        f.admin.setServerDetails(StandInAdminServer::ServerKind::Ingest,
                                 {serverAt("10.0.0.23"), serverAt("10.0.0.24")});
        QSignalSpy announced(ServiceMonitor::instance(), &ServiceMonitor::servicesChanged);
        f.session->configureServices(f.credentials());
        QCOMPARE(f.daemon.requestCount(), 0);
        QCOMPARE(announced.count(), 0);
        QCOMPARE(addressesOf(Service::Automation), QStringList{"10.0.0.21"});
        QCOMPARE(addressesOf(Service::Scan), QStringList{"10.0.0.22"});
        QCOMPARE(addressesOf(Service::Ingest), QStringList{"10.0.0.23"});
        QVERIFY(!f.adminPaths().contains(QStringLiteral("/service-details/trelm")));
        QVERIFY(f.adminPaths().contains(QStringLiteral("/service-details/amqp")));
    }

    // A daemon that does not answer leaves every candidate to the admin service.
    void daemonDown()
    {
        ConfigureServicesTestData::Fixture f;
        QVERIFY(f.start());
        f.daemon.route("GET", QStringLiteral("/services")).reply(503);
        f.session->setLoginOverride(QHostAddress(QHostAddress::LocalHost));
        f.session->configureServices(f.credentials());
        const QStringList asked = f.adminPaths();
        for (const char* name : {"trelm", "scan", "vaulk", "automation", "gateway", "sync", "dravel", "transfer", "sso",
                                 "gpi", "rendermaster"})
            QVERIFY2(asked.contains(QStringLiteral("/service-details/") + QLatin1String(name)), name);
    }
};

RIZIVE_TEST(ConfigureServicesTest)
#include "ConfigureServicesTest.moc"
