#include "services/discovery/ServiceMonitorConsul.h"

#include "DiscoveryTestSupport.h"
#include "services/discovery/ConsulJSONClient.h"
#include "services/json/QuarnJSONClient.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/StandInConsul.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QJsonDocument>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DiscoveryTest;
using Testing::StandInConsul;

namespace {

const QUuid machineA(QStringLiteral("{0000000a-0000-4000-8000-000000000001}"));
const QUuid machineB(QStringLiteral("{0000000b-0000-4000-8000-000000000002}"));

StandInConsul::Registration registration(const QString& service, const QString& address, const QUuid& machine = QUuid())
{
    StandInConsul::Registration result;
    result.service = service;
    result.serviceId = service + QLatin1Char('-') + address;
    result.serviceAddress = address;
    result.port = 1234;
    if (!machine.isNull())
        result.meta.insert(QStringLiteral("machine_id"), machine.toString(QUuid::WithoutBraces));
    return result;
}

// A Consul monitor that polls only when told, against a stand-in agent.
struct ConsulFixture
{
    // The order matters: the monitor is built last, once the agent's address, the settings and the
    // reset local cluster are in place. The interval is in seconds. It still counts although
    // polling is by hand, because hosts are dropped by age measured in intervals, so tests about
    // forgetting pass 1 and the others can leave it at 0.
    explicit ConsulFixture(int pollIntervalSeconds = 0)
    {
        environment.set("CONSUL_HTTP_ADDR", consul.agentText().toLatin1());
        // The machine running the tests may have any of these variables set. They are removed so
        // that the agent's port comes from the address above and the host belongs to no cluster
        // unless a test says so.
        environment.unset("CONSUL_HTTP_PORT");
        environment.unset("CORVANEL_CLUSTER_UUID");
        environment.unset("CORVANEL_CLUSTER_NAME");
        environment.set("XDG_CONFIG_DIRS", "/nonexistent");
        environment.set("XDG_CONFIG_HOME", "/nonexistent");
        // Makes the local cluster be worked out again from the variables just changed. A test that
        // sets the cluster variables after building the fixture has to repeat this call before it
        // polls.
        Cluster::resetLocalCluster();
        settings.set("consul/poll-interval", pollIntervalSeconds);
        settings.set("consul/timeout", 2);
        monitor = std::make_unique<ServiceMonitor>(ServiceMonitor::Kind::Consul);
        // With an interval above 0 the monitor would also poll by itself, which would upset the
        // counts of requests and signals. Stopping it here still leaves check() and
        // onCheckTimeout() usable.
        consulMonitor()->stop();
    }
    // The body runs before any member is destroyed, so the local cluster a test set up is dropped
    // while the environment and settings overrides still exist.
    ~ConsulFixture() { Cluster::resetLocalCluster(); }

    // The unchecked cast holds because the monitor was built with Kind::Consul. It must not be
    // called after a test has reset the monitor pointer.
    ServiceMonitorConsul* consulMonitor() const { return static_cast<ServiceMonitorConsul*>(monitor->primary()); }
    void poll() const { consulMonitor()->check(); }
    QList<QByteArray> healthRequests() const
    {
        QList<QByteArray> paths;
        for (const Testing::StandInRequest& request : consul.requests()) {
            if (request.path().startsWith("/v1/health/"))
                paths.append(request.path());
        }
        return paths;
    }

    // Members are destroyed from the bottom up, and that order is needed: the monitor goes first,
    // and if a poll is running its destructor waits for it while the agent is still there to
    // answer. The settings and environment overrides go last.
    EnvironmentScope environment;
    SettingsScope settings;
    StandInConsul consul;
    std::unique_ptr<ServiceMonitor> monitor;
};

} // namespace

// Discovery through a Consul agent: what a poll learns, updates and forgets, leaders, and an agent
// that is down, slow or answers garbage.
class ServiceMonitorConsulTest : public QObject
{
    Q_OBJECT

private slots:
    // Port 0 means that the text named no port, and an empty host means that the text was refused.
    // A bad port refuses the whole text: "host:abc" yields no host at all, not "host" with port 0.
    // An unbracketed "::1" is read as an address and its last group is not split off as a port, so
    // a v6 address needs brackets to carry one.
    void agentLocations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("https");
        QTest::newRow("host:port") << "127.0.0.1:8500"
                                   << "127.0.0.1" << 8500 << false;
        QTest::newRow("http scheme") << "http://127.0.0.1:8501"
                                     << "127.0.0.1" << 8501 << false;
        QTest::newRow("https name") << "https://consul.example:8443"
                                    << "consul.example" << 8443 << true;
        QTest::newRow("bare address") << "10.0.0.1"
                                      << "10.0.0.1" << 0 << false;
        QTest::newRow("bare name") << "consul"
                                   << "consul" << 0 << false;
        QTest::newRow("bare v6") << "::1"
                                 << "::1" << 0 << false;
        QTest::newRow("bracketed v6") << "[::1]:8500"
                                      << "::1" << 8500 << false;
        QTest::newRow("other scheme") << "ftp://host:1"
                                      << "" << 0 << false;
        QTest::newRow("scheme only") << "http://"
                                     << "" << 0 << false;
        QTest::newRow("port not a number") << "host:abc"
                                           << "" << 0 << false;
    }
    void agentLocations()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, https);
        // An empty expected host doubles as the sign that a warning must come. The expectation has
        // to be set before the call, and Qt Test fails the row if the message never appears.
        if (host.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an agent address"));
        const ServiceMonitorConsul::AgentLocation location = ServiceMonitorConsul::parseAgentLocation(text);
        QCOMPARE(location.host, host);
        QCOMPARE(location.port, port);
        QCOMPARE(location.https, https);
    }

    // The order of precedence is the port in the address, then CONSUL_HTTP_PORT, then the
    // setting's 8500. A variable that is set but unreadable does not fall through to the default:
    // "x" gives 0, not 8500.
    void ports_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("portVariable");
        QTest::addColumn<int>("port");
        QTest::newRow("setting default") << QByteArray("10.0.0.1") << QByteArray() << 8500;
        QTest::newRow("CONSUL_HTTP_PORT") << QByteArray("10.0.0.1") << QByteArray("8501") << 8501;
        QTest::newRow("CONSUL_HTTP_PORT not a number") << QByteArray("10.0.0.1") << QByteArray("x") << 0;
        QTest::newRow("port of the address wins") << QByteArray("10.0.0.1:9000") << QByteArray("8501") << 9000;
    }
    // Builds the monitor without ConsulFixture, which would remove CONSUL_HTTP_PORT and put its
    // own agent into the address.
    void ports()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, portVariable);
        QFETCH(int, port);
        EnvironmentScope environment;
        environment.set("CONSUL_HTTP_ADDR", address);
        if (portVariable.isEmpty())
            environment.unset("CONSUL_HTTP_PORT");
        else
            environment.set("CONSUL_HTTP_PORT", portVariable);
        SettingsScope settings;
        settings.set("consul/poll-interval", 0);
        QTest::ignoreMessage(QtDebugMsg, "ServiceMonitorConsul: polling is disabled");
        ServiceMonitor monitor(ServiceMonitor::Kind::Consul);
        QCOMPARE(static_cast<ServiceMonitorConsul*>(monitor.primary())->port(), port);
        // 2 is the kind a Consul monitor reports. serviceBoundClientOnAnotherSite() uses the same
        // number to tell whether the process-wide monitor is one.
        QCOMPARE(monitor.monitorKind(), 2);
    }

    void learnsAndUpdates()
    {
        ConsulFixture fixture;
        StandInConsul& consul = fixture.consul;
        // Six names are offered and three are asked about: "consul", "web" and "bogus" match no
        // known service type. The requests are expected in alphabetical order (admin, api,
        // cv-mysql), which differs from the order given here.
        consul.setCatalog({QStringLiteral("consul"), QStringLiteral("web"), QStringLiteral("bogus"),
                           QStringLiteral("admin"), QStringLiteral("cv-mysql"), QStringLiteral("api")});
        consul.setHealth(QStringLiteral("admin"),
                         {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.5"), machineA)});
        // Same address as admin but another machine id, to show that the two services are merged
        // by address into one host that keeps the id read first.
        consul.setHealth(QStringLiteral("cv-mysql"),
                         {registration(QStringLiteral("cv-mysql"), QStringLiteral("10.0.0.5"), machineB)});
        consul.setHealth(QStringLiteral("api"), {registration(QStringLiteral("api"), QStringLiteral("10.0.0.6"))});
        QSignalSpy changed(fixture.monitor.get(), &ServiceMonitor::servicesChanged);
        fixture.poll();
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed.at(0).at(0).toUuid().isNull());
        // Only known service types are asked for, with "?stale".
        QCOMPARE(
            fixture.healthRequests(),
            (QList<QByteArray>{"/v1/health/service/admin", "/v1/health/service/api", "/v1/health/service/cv-mysql"}));
        // The first request of a poll is the one for the catalogue, so this checks that the stale
        // mode covers that as well as the health lists.
        QVERIFY(consul.requests().first().target.endsWith("?stale"));

        ServiceMonitor& monitor = *fixture.monitor;
        const ServiceHost admin = monitor.firstService(Quarn::Service::Admin);
        QCOMPARE(admin.address, QHostAddress(QStringLiteral("10.0.0.5")));
        // One packet per address: the second service's machine id does not alter it.
        QCOMPARE(admin.machineId, machineA);
        QCOMPARE(monitor.hostServices(machineA), (Quarn::ServiceList{Quarn::Service::Admin, Quarn::Service::Mysqld}));
        // A service with another accepted name keeps that name, so the table does not run "metadata".
        QVERIFY(monitor.firstService(Quarn::Service::Metadata).isNull());
        QCOMPARE(monitor.hosts(Cluster()).size(), 2);

        // The same answers again: no change, no signal.
        fixture.poll();
        QCOMPARE(changed.size(), 1);

        // A failing check stops the service.
        StandInConsul::Registration failing
            = registration(QStringLiteral("admin"), QStringLiteral("10.0.0.5"), machineA);
        // Only admin's health list changes. The host stays in the table and Mysqld on the same
        // address stays connected, so a failing check takes down one service and not its host.
        failing.checkStatus = QStringLiteral("critical");
        consul.setHealth(QStringLiteral("admin"), {failing});
        fixture.poll();
        QCOMPARE(changed.size(), 2);
        QVERIFY(monitor.firstService(Quarn::Service::Admin).isNull());
        QVERIFY(!monitor.isConnected(QHostAddress(QStringLiteral("10.0.0.5")), Quarn::Service::Admin));
        QVERIFY(monitor.isConnected(QHostAddress(QStringLiteral("10.0.0.5")), Quarn::Service::Mysqld));

        // A passing check of another registration does not count.
        StandInConsul::Registration other = registration(QStringLiteral("admin"), QStringLiteral("10.0.0.5"), machineA);
        other.checkServiceId = QStringLiteral("someone-else");
        consul.setHealth(QStringLiteral("admin"), {other});
        fixture.poll();
        QVERIFY(monitor.firstService(Quarn::Service::Admin).isNull());
    }

    void packetsFromEntries()
    {
        ConsulFixture fixture;
        StandInConsul& consul = fixture.consul;
        consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan"), QStringLiteral("storage_api")});
        StandInConsul::Registration noAddress = registration(QStringLiteral("admin"), QString());
        noAddress.nodeName = QStringLiteral("nodeA");
        noAddress.nodeAddress = QStringLiteral("10.0.0.5");
        noAddress.meta.insert(QStringLiteral("hostname"), QStringLiteral("ignored"));
        noAddress.meta.insert(QStringLiteral("build_id"), QStringLiteral("1234"));
        // An unreadable cluster id does not cost the host its packet; the packet just has a null
        // groupId.
        noAddress.meta.insert(QStringLiteral("cluster_id"), QStringLiteral("not-a-uuid"));
        // Neither the service nor the node has an address here, so there is nothing to key a
        // packet on. The entry is skipped with a warning and its neighbour in the same list is
        // still used.
        StandInConsul::Registration nowhere = registration(QStringLiteral("admin"), QString());
        nowhere.nodeAddress.clear();
        consul.setHealth(QStringLiteral("admin"), {noAddress, nowhere});
        StandInConsul::Registration named = registration(QStringLiteral("scan"), QStringLiteral("10.0.0.7"));
        named.meta.insert(QStringLiteral("hostname"), QStringLiteral("scanner"));
        named.meta.insert(QStringLiteral("release_id"), QStringLiteral("2023.2"));
        // A registration without any check status counts as stopped, not as running. It is still
        // listed in the packet, with that state.
        named.checkStatus.clear();
        consul.setHealth(QStringLiteral("scan"), {named});
        consul.setHealth(QStringLiteral("storage_api"),
                         {registration(QStringLiteral("storage_api"), QStringLiteral("10.0.0.7"))});

        Consul::JSONClient client(QHostAddress(QHostAddress::LocalHost), consul.port());
        client.setConsistencyMode(Consul::ConsistencyMode::Stale);
        // One expectation covers one message, so it is repeated before the second packets() call.
        // By the third call the entry without an address has been taken out of the health list and
        // no warning is due.
        QTest::ignoreMessage(QtWarningMsg, "Found null ip in consul service metadata admin");
        const QList<BroadcastPacket> packets = fixture.consulMonitor()->packets(client);
        QCOMPARE(packets.size(), 2);
        const BroadcastPacket& first = packets.at(0);
        QCOMPARE(first.ip, QHostAddress(QStringLiteral("10.0.0.5")));
        QCOMPARE(first.hostname, QStringLiteral("nodeA"));
        QCOMPARE(first.build, QStringLiteral("1234"));
        QVERIFY(first.groupId.isNull());
        QVERIFY(!first.id.isNull());
        // This entry has no release_id, and 2023.1 is what stands in for it. The other host
        // announces "2023.2" and gets exactly that.
        QCOMPARE(first.version, Version(2023, 1));
        const BroadcastPacket& second = packets.at(1);
        QCOMPARE(second.hostname, QStringLiteral("scanner"));
        QCOMPARE(second.version, Version(2023, 2));
        const QVariantList services = second.data.toList();
        QCOMPARE(services.size(), 2);
        QCOMPARE(services.at(0).toMap().value(QStringLiteral("state")).toString(), QStringLiteral("stopped"));
        QCOMPARE(services.at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("storage"));
        QCOMPARE(services.at(1).toMap().value(QStringLiteral("type")).toString(), QStringLiteral("monitored_process"));

        // A made-up machine id is kept, until the server announces its own.
        QTest::ignoreMessage(QtWarningMsg, "Found null ip in consul service metadata admin");
        QCOMPARE(fixture.consulMonitor()->packets(client).at(0).id, first.id);
        // Written with braces here, while registration() writes the id without them; both forms
        // are accepted. The announced id replaces the made-up one at once, for the same address.
        noAddress.meta.insert(QStringLiteral("machine_id"), machineB.toString());
        consul.setHealth(QStringLiteral("admin"), {noAddress});
        QCOMPARE(fixture.consulMonitor()->packets(client).at(0).id, machineB);
    }

    // A catalogue of 20 000 hosts, each running admin and half of them scan beside it: every host is
    // in the table once with both services, the made-up machine ids stay the same from poll to poll,
    // and a teardown during a poll of it emits nothing.
    void largeCatalogue()
    {
        constexpr int hostCount = 20000;
        // Hosts not seen for two intervals go: the interval is long beside a poll of this size.
        ConsulFixture fixture(5);
        QList<StandInConsul::Registration> admins;
        QList<StandInConsul::Registration> scans;
        for (int i = 0; i < hostCount; ++i) {
            const QString ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
            // Every other host announces no machine id of its own.
            const QUuid machine = i % 2 == 0 ? QUuid(i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1) : QUuid();
            admins.append(registration(QStringLiteral("admin"), ip, machine));
            if (i % 2 == 0)
                scans.append(registration(QStringLiteral("scan"), ip, machine));
        }
        fixture.consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        fixture.consul.setHealth(QStringLiteral("admin"), admins);
        fixture.consul.setHealth(QStringLiteral("scan"), scans);

        fixture.poll();
        ServiceMonitor& monitor = *fixture.monitor;
        QCOMPARE(monitor.hosts(Cluster()).size(), hostCount);
        QCOMPARE(monitor.services(Quarn::Service::Admin).size(), hostCount);
        QCOMPARE(monitor.services(Quarn::Service::Scan).size(), hostCount / 2);
        // 19998 is the last even index, so this host has an announced id and both services. The
        // last host of all, 19999, is odd and serves to check the made-up id.
        const QUuid announced(hostCount - 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        QCOMPARE(monitor.hostServices(announced), (Quarn::ServiceList{Quarn::Service::Admin, Quarn::Service::Scan}));
        const QHostAddress lastAddress(QStringLiteral("10.0.78.31"));
        const QUuid madeUp = monitor.hostId(lastAddress);
        QVERIFY(!madeUp.isNull());
        // The spy starts after the first poll, so it counts only what the second one emits. Since
        // the answers are the same, any made-up id that changed between polls would show up here
        // or in the comparison of ids below.
        QSignalSpy changed(&monitor, &ServiceMonitor::servicesChanged);
        fixture.poll();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(monitor.hosts(Cluster()).size(), hostCount);
        QCOMPARE(monitor.hostId(lastAddress), madeUp);

        // A second fixture with an empty table is used for the teardown: its first poll has 20 000
        // hosts to report, so a signal that slipped out would be seen. Repeating the poll above
        // would have nothing to announce in any case.
        ConsulFixture fresh(5);
        fresh.consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        fresh.consul.setHealth(QStringLiteral("admin"), admins);
        fresh.consul.setHealth(QStringLiteral("scan"), scans);
        QAtomicInt emitted;
        QObject receiver;
        // The direct connection runs the lambda in whichever thread emits, so an emission from the
        // poll is counted at once. A queued one would sit in the event loop, which is not run
        // before the count is read, and the test would pass without proving anything. The counter
        // is atomic for the same reason.
        QObject::connect(
            fresh.monitor.get(), &ServiceMonitor::servicesChanged, &receiver,
            [&emitted] { emitted.fetchAndAddOrdered(1); }, Qt::DirectConnection);
        fresh.consulMonitor()->onCheckTimeout();
        // The catalogue and the first health list were asked for: the poll is reading thousands of entries.
        QVERIFY(fresh.consul.service().waitForRequests(2, 30000));
        fresh.monitor.reset();
        QCOMPARE(emitted.loadAcquire(), 0);
    }

    // A leader is seen through firstService(), which returns the leader's host when there is one.
    // Without a key it returns machineA, so the first leader set is machineB: naming machineA
    // would change nothing that could be observed.
    void leaders()
    {
        ConsulFixture fixture;
        StandInConsul& consul = fixture.consul;
        consul.setCatalog({QStringLiteral("admin")});
        consul.setHealth(QStringLiteral("admin"),
                         {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA),
                          registration(QStringLiteral("admin"), QStringLiteral("10.0.0.2"), machineB)});
        ServiceMonitor& monitor = *fixture.monitor;
        fixture.poll();
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).machineId, machineA);

        QSignalSpy changed(&monitor, &ServiceMonitor::servicesChanged);
        consul.setLeader(QStringLiteral("admin"), machineB, QStringLiteral("b"));
        fixture.poll();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).machineId, machineB);

        consul.setLeader(QStringLiteral("admin"), machineA, QStringLiteral("a"));
        fixture.poll();
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).machineId, machineA);
        QCOMPARE(changed.size(), 2);

        // The key gone (404) or no longer held: the leadership stays as it was.
        consul.removeLeader(QStringLiteral("admin"));
        fixture.poll();
        // The key exists again and names machineB, but the last argument marks it as not held. If
        // only the name were read, leadership would move to machineB and a third signal would
        // follow.
        consul.setLeader(QStringLiteral("admin"), machineB, QStringLiteral("b"), false);
        fixture.poll();
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).machineId, machineA);
        QCOMPARE(changed.size(), 2);
        // Seven keys read per poll: the core services but the trelm.
        int keyReads = 0;
        for (const Testing::StandInRequest& request : consul.requests())
            keyReads += request.path().startsWith("/v1/kv/service/") ? 1 : 0;
        // Five polls were made above, so 35 reads are expected. The catalogue names only admin,
        // which shows that the keys are read whether or not a service is registered, and a missing
        // key is asked for again at the next poll.
        QCOMPARE(keyReads, 7 * 5);
    }

    // With an interval of 1 second a host may go unseen for 2 seconds. The poll right after the
    // catalogue changed therefore keeps both hosts, and the wait of 3.1 seconds passes the limit
    // with over a second to spare. The scan host was not seen during the wait either, but the last
    // poll finds it again and so it stays.
    void forgetsSilentHosts()
    {
        ConsulFixture fixture(1);
        StandInConsul& consul = fixture.consul;
        consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        consul.setHealth(QStringLiteral("admin"),
                         {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        consul.setHealth(QStringLiteral("scan"),
                         {registration(QStringLiteral("scan"), QStringLiteral("10.0.0.2"), machineB)});
        fixture.poll();
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 2);
        consul.setCatalog({QStringLiteral("scan")});
        // Gone from the catalogue: dropped once not seen for more than two poll intervals.
        fixture.poll();
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 2);
        QTest::qWait(3100);
        QSignalSpy changed(fixture.monitor.get(), &ServiceMonitor::servicesChanged);
        fixture.poll();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 1);
        QVERIFY(fixture.monitor->firstService(Quarn::Service::Admin).isNull());
    }

    void clusters()
    {
        ConsulFixture fixture;
        const QUuid local = QUuid::createUuid();
        const QUuid remote = QUuid::createUuid();
        // The fixture removed these variables and built its monitor without a cluster. They are
        // set afterwards, so the reset is needed for the first poll to find the new local cluster.
        fixture.environment.set("CORVANEL_CLUSTER_UUID", local.toByteArray());
        fixture.environment.set("CORVANEL_CLUSTER_NAME", "home");
        Cluster::resetLocalCluster();
        StandInConsul& consul = fixture.consul;
        consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        consul.setHealth(QStringLiteral("admin"),
                         {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        StandInConsul::Registration away = registration(QStringLiteral("scan"), QStringLiteral("10.0.0.2"), machineB);
        // Only this host names a cluster. The admin host names none and is counted as part of the
        // local one, which the last comparison of this test confirms.
        away.meta.insert(QStringLiteral("cluster_id"), remote.toString());
        away.meta.insert(QStringLiteral("cluster_name"), QStringLiteral("away"));
        consul.setHealth(QStringLiteral("scan"), {away});
        QSignalSpy clustersChanged(fixture.monitor.get(), &ServiceMonitor::clustersChanged);
        fixture.poll();
        // Waits with the event loop running, as the announcements need not have arrived when
        // poll() returns. Two are expected, one for each cluster found.
        QTRY_COMPARE(clustersChanged.size(), 2);
        QCOMPARE(fixture.monitor->clusters().size(), 2);
        QCOMPARE(fixture.monitor->localCluster().id(), local);
        QCOMPARE(fixture.monitor->firstService(Quarn::Service::Scan).clusterId, remote);

        // The preferred cluster filters what firstService() returns. The scan host belongs to the
        // other cluster and vanishes from the answer at once, without a poll, and polling again
        // does not bring it back.
        fixture.monitor->setPreferredCluster(Cluster(local, QStringLiteral("home")), false);
        QVERIFY(fixture.monitor->firstService(Quarn::Service::Scan).isNull());
        fixture.poll();
        QVERIFY(fixture.monitor->firstService(Quarn::Service::Scan).isNull());
        QCOMPARE(fixture.monitor->firstService(Quarn::Service::Admin).clusterId, local);
    }

    // A new cluster is announced once the hosts of the poll that found it are in the table: the login
    // dialog that chooses it finds its admin server, also while the poll still asks the agent for more.
    void clustersAnnouncedWithTheirHosts()
    {
        ConsulFixture fixture;
        fixture.environment.set("CORVANEL_CLUSTER_UUID", QUuid::createUuid().toByteArray());
        fixture.environment.set("CORVANEL_CLUSTER_NAME", "home");
        Cluster::resetLocalCluster();
        StandInConsul& consul = fixture.consul;
        consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        consul.setHealth(QStringLiteral("admin"),
                         {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        // The answer for scan is scripted as a route and not with setHealth(), because only a
        // route can be delayed. For 600 ms the poll has admin's answer but not scan's, which is
        // when an announcement made too early would be heard.
        const QVariantList scan{
            StandInConsul::healthEntry(registration(QStringLiteral("scan"), QStringLiteral("10.0.0.2"), machineB))};
        consul.service()
            .route("GET", QStringLiteral("/v1/health/service/scan"))
            .delay(600)
            .reply(200, QJsonDocument::fromVariant(scan).toJson(), "application/json");
        QList<QUuid> adminsWhenHeard;
        QObject receiver;
        ServiceMonitor* monitor = fixture.monitor.get();
        // The receiver lives in this thread and the connection is the default one, so the lambda
        // runs here even if the signal comes from another thread, and the plain list needs no
        // lock. An announcement that came before the hosts would append a null id.
        QObject::connect(monitor, &ServiceMonitor::clustersChanged, &receiver, [&adminsWhenHeard, monitor] {
            adminsWhenHeard.append(monitor->firstService(Quarn::Service::Admin).machineId);
        });
        fixture.consulMonitor()->onCheckTimeout();
        QTRY_COMPARE_WITH_TIMEOUT(adminsWhenHeard.size(), 1, 10000);
        QCOMPARE(adminsWhenHeard, QList<QUuid>{machineA});
        QVERIFY(!fixture.monitor->firstService(Quarn::Service::Scan).isNull());
    }

    // Status 0 is no HTTP status but the mark for an agent that is gone. The warnings tell two
    // cases apart: the request failed (500 or no connection), or it was answered with 200 and a
    // body that holds no services.
    void agentDownOrGarbage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("warning");
        QTest::newRow("server error") << 500 << QByteArray("down") << "Failed to ask consul for service names.";
        QTest::newRow("garbage") << 200 << QByteArray("\x01\x02 not json") << "consul returned no services";
        QTest::newRow("truncated") << 200 << QByteArray("{\"admin\":[") << "consul returned no services";
        QTest::newRow("agent gone") << 0 << QByteArray() << "Failed to ask consul for service names.";
    }
    void agentDownOrGarbage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, warning);
        ConsulFixture fixture;
        fixture.consul.setCatalog({QStringLiteral("admin")});
        fixture.consul.setHealth(QStringLiteral("admin"),
                                 {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        fixture.poll();
        std::unique_ptr<StandInConsul> replacement;
        if (status == 0) {
            // Nothing listens on the agent's port any more.
            replacement = std::make_unique<StandInConsul>();
            fixture.consulMonitor()->setPort(replacement->port());
            replacement.reset();
        } else if (status == 200) {
            fixture.consul.answerGarbage(body);
        } else {
            fixture.consul.failEverything(status, body);
        }
        QSignalSpy changed(fixture.monitor.get(), &ServiceMonitor::servicesChanged);
        // The text is escaped because some warnings end in a full stop, which would otherwise
        // match any character. The pattern is not anchored, so the message may hold more than
        // this.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        fixture.poll();
        QCOMPARE(changed.size(), 0);
        // The table keeps its last answer.
        QCOMPARE(fixture.monitor->firstService(Quarn::Service::Admin).machineId, machineA);
    }

    void garbageAfterAGoodAnswerForgetsSilentHosts()
    {
        // An agent that answers, but with nothing usable, no longer vouches for the hosts it named.
        ConsulFixture fixture(1);
        fixture.consul.setCatalog({QStringLiteral("admin")});
        fixture.consul.setHealth(QStringLiteral("admin"),
                                 {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        fixture.poll();
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 1);
        fixture.consul.answerGarbage("\x01\x02 not json");
        // Capturing starts after the good poll, so the count at the end covers just the two polls
        // that met garbage.
        MessageCapture capture;
        fixture.poll();
        // The first useless answer alone removes nothing: the host was seen a moment ago. It goes
        // at the next poll, when 3.1 seconds have passed and the limit is two intervals of 1
        // second.
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 1);
        QTest::qWait(3100);
        QSignalSpy changed(fixture.monitor.get(), &ServiceMonitor::servicesChanged);
        fixture.poll();
        QCOMPARE(changed.size(), 1);
        QVERIFY(fixture.monitor->hosts(Cluster()).isEmpty());
        QVERIFY(fixture.monitor->firstService(Quarn::Service::Admin).isNull());
        // The trouble was told once, not at every poll.
        int told = 0;
        for (const QString& line : capture.warnings())
            told += line.contains(QStringLiteral("consul returned no services")) ? 1 : 0;
        QCOMPARE(told, 1);
    }

    void quietPollsSayNothing()
    {
        // A cluster that runs some services: the leader keys of the others are missing (404), which is
        // the agent's way of saying "no leader"; polls that find what the last found say nothing.
        ConsulFixture fixture;
        fixture.consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        fixture.consul.setHealth(QStringLiteral("admin"),
                                 {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        StandInConsul::Registration noMachine = registration(QStringLiteral("scan"), QStringLiteral("10.0.0.2"));
        // A machine id that is present but unreadable is treated like a missing one, with a
        // warning: the host is still in the table, as the count of 2 below shows.
        noMachine.meta.insert(QStringLiteral("machine_id"), QStringLiteral("not-a-uuid"));
        fixture.consul.setHealth(QStringLiteral("scan"), {noMachine});
        // One of the seven leader keys read in each poll exists and the other six are answered
        // with 404, so both kinds of answer occur in every poll.
        fixture.consul.setLeader(QStringLiteral("admin"), machineA, QStringLiteral("alpha"));
        MessageCapture capture;
        for (int poll = 0; poll < 3; ++poll)
            fixture.poll();
        QCOMPARE(fixture.monitor->hosts(Cluster()).size(), 2);
        // What a poll meets again is not said again: a machine outside any cluster, a bad machine id.
        const QStringList warnings = capture.warnings();
        // The whole list is compared, so after three polls each warning must have come exactly
        // once and nothing else may have been said.
        QCOMPARE(warnings,
                 (QStringList{QStringLiteral("Cluster::localCluster - local machine is not part of a cluster"),
                              QStringLiteral("Found null machine id in consul service metadata scan")}));
        // Not even at debug level: the missing leader keys are the agent's normal answer.
        const int said = capture.lines().size();
        fixture.poll();
        QVERIFY2(capture.lines().mid(said).isEmpty(), qPrintable(capture.lines().mid(said).join(QLatin1Char('\n'))));
    }

    // Admin's health list is answered properly, yet its host does not reach the table: one failed
    // list discards the whole poll, so a partial answer is never taken for the full state.
    void healthFailureDropsThePoll()
    {
        ConsulFixture fixture;
        fixture.consul.setCatalog({QStringLiteral("admin"), QStringLiteral("scan")});
        fixture.consul.setHealth(QStringLiteral("admin"),
                                 {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        fixture.consul.service().route("GET", QStringLiteral("/v1/health/service/scan")).reply(500);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to ask consul for service health."));
        fixture.poll();
        QVERIFY(fixture.monitor->hosts(Cluster()).isEmpty());
    }

    void unresolvableAgent()
    {
        EnvironmentScope environment;
        // The top-level domain "invalid" is reserved and never resolves, so the failure does not
        // depend on the network. The warning is expected only after the monitor has been built, so
        // it has to come from check().
        environment.set("CONSUL_HTTP_ADDR", "no-such-host.invalid:8500");
        SettingsScope settings;
        settings.set("consul/poll-interval", 0);
        ServiceMonitor monitor(ServiceMonitor::Kind::Consul);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to resolve consul host:"));
        monitor.primary()->check();
        QVERIFY(monitor.hosts(Cluster()).isEmpty());
    }

    // Destruction during a slow poll waits for it, and the poll emits nothing once it has begun.
    void teardownDuringPoll()
    {
        ConsulFixture fixture;
        fixture.consul.setCatalog({QStringLiteral("admin")});
        fixture.consul.setHealth(QStringLiteral("admin"),
                                 {registration(QStringLiteral("admin"), QStringLiteral("10.0.0.1"), machineA)});
        // The delay holds the poll inside its first request. Admin keeps a health list, so a poll
        // that carried on after the teardown had begun would ask for it and be caught by the last
        // check.
        fixture.consul.service()
            .route("GET", QStringLiteral("/v1/catalog/services"))
            .delay(800)
            .reply(200, "{\"admin\":[]}", "application/json");
        QAtomicInt emitted;
        QObject receiver;
        QObject::connect(
            fixture.monitor.get(), &ServiceMonitor::servicesChanged, &receiver,
            [&emitted] { emitted.fetchAndAddOrdered(1); }, Qt::DirectConnection);
        fixture.consulMonitor()->onCheckTimeout();
        // Without this wait the monitor could be destroyed before the poll had sent anything, and
        // the test would no longer cover a poll in progress.
        QVERIFY(fixture.consul.service().waitForRequests(1));
        fixture.monitor.reset();
        QCOMPARE(emitted.loadAcquire(), 0);
        // Nothing asked after the catalogue.
        QCOMPARE(fixture.healthRequests().size(), 0);
    }

    // The service-bound client reaches a service of another site through the local gateway.
    void serviceBoundClientOnAnotherSite()
    {
        ConsulFixture fixture;
        const QUuid local = QUuid::createUuid();
        const QUuid site = QUuid::createUuid();
        fixture.environment.set("CORVANEL_CLUSTER_UUID", local.toByteArray());
        fixture.environment.set("CORVANEL_CLUSTER_NAME", "home");
        Cluster::resetLocalCluster();
        fixture.settings.set("broadcast-port", 0);
        // The process-wide monitor outlives any one test and is not rebuilt, so the variables have
        // to be in place before this call. If an earlier user already had it made with another
        // kind, the test is skipped, as nothing here could change that.
        ServiceMonitor* instance = ServiceMonitor::instance();
        if (instance->monitorKind() != 2)
            QSKIP("the process-wide monitor was made before Consul was configured");
        StandInConsul::Registration away
            = registration(QStringLiteral("metadata"), QStringLiteral("10.0.0.9"), machineA);
        away.meta.insert(QStringLiteral("cluster_id"), site.toString());
        fixture.consul.setCatalog({QStringLiteral("metadata"), QStringLiteral("search")});
        fixture.consul.setHealth(QStringLiteral("metadata"), {away});
        fixture.consul.setHealth(QStringLiteral("search"),
                                 {registration(QStringLiteral("search"), QStringLiteral("10.0.0.8"), machineB)});
        // Polls the process-wide monitor and not the fixture's own, since the clients below are
        // built from a service alone and find their address through it.
        instance->primary()->check();

        Quarn::JSONClient metadata(Quarn::Service::Metadata, qMakePair(QString(), QString()));
        QCOMPARE(metadata.address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(metadata.gatewayMode());
        QCOMPARE(metadata.siteUuid(), site);
        QCOMPARE(metadata.port(), 8006);
        QVERIFY(!metadata.prefersQVariant());

        Quarn::JSONClient search(Quarn::Service::Search, qMakePair(QString(), QString()));
        // Search names no cluster and so counts as local: the client goes straight to the
        // registered address, without the gateway.
        QCOMPARE(search.address(), QHostAddress(QStringLiteral("10.0.0.8")));
        QVERIFY(!search.gatewayMode());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JSONClient: no address for.*QUARN Scan"));
        QTest::ignoreMessage(QtWarningMsg,
                             "Check that the service is running, registered with Consul, and Consul is available");
        // Scan is not in the catalogue, so no address can be found. The constructor still
        // completes, with a null address and the two warnings expected above.
        Quarn::JSONClient scan(Quarn::Service::Scan, qMakePair(QString(), QString()));
        QVERIFY(scan.address().isNull());
    }
};

RIZIVE_TEST(ServiceMonitorConsulTest)
#include "ServiceMonitorConsulTest.moc"
