#include "services/discovery/ServiceMonitor.h"

#include "DiscoveryTestSupport.h"
#include "ServicesTestSupport.h"
#include "core/network/HostAddresses.h"
#include "services/discovery/ServiceMonitorInterface.h"
#include "services/json/QuarnJSONClient.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"
#include "testing/discovery/StandInConsul.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DiscoveryTest;
using namespace Testing;

namespace {

QVariantMap hostPacket(const QUuid& id, const QString& ip, const QVariantList& services, const QUuid& group = QUuid())
{
    return PresencePackets::packet(id, ip, group, services);
}

QVariantMap admin(int leader = -1)
{
    return PresencePackets::service(QStringLiteral("admin"), 12104, QStringLiteral("running"), leader);
}

} // namespace

// The facade of service discovery: what it answers from the host table, the manual overrides, the
// cluster filters, the choice of monitor, and the service-bound client finding its service through it.
class ServiceMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void lookups()
    {
        UdpMonitor fixture;
        ServiceMonitor& monitor = *fixture.monitor;
        QVERIFY(monitor.firstService(Quarn::Service::Admin).isNull());
        QVERIFY(monitor.services(Quarn::Service::Admin).isEmpty());

        QSignalSpy added(&monitor, &ServiceMonitor::hostAdded);
        QSignalSpy changed(&monitor, &ServiceMonitor::servicesChanged);
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        fixture.receive(hostPacket(a, QStringLiteral("10.0.0.1"), {admin()}));
        fixture.receive(hostPacket(b, QStringLiteral("10.0.0.2"), {admin(1)}));
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.at(0).at(1).value<Quarn::ServiceList>(), Quarn::ServiceList{Quarn::Service::Admin});
        QCOMPARE(changed.size(), 2);

        // The leader first, whatever the order of discovery.
        const QList<ServiceHost> hosts = monitor.services(Quarn::Service::Admin);
        QCOMPARE(hosts.size(), 2);
        QCOMPARE(hosts.at(0).machineId, b);
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).address, QHostAddress(QStringLiteral("10.0.0.2")));
        QCOMPARE(monitor.address(Quarn::Service::Admin), QHostAddress(QStringLiteral("10.0.0.1")));
        QCOMPARE(monitor.hostAddress(a), QHostAddress(QStringLiteral("10.0.0.1")));
        QCOMPARE(monitor.hostId(QHostAddress(QStringLiteral("10.0.0.2"))), b);
        QCOMPARE(monitor.hostServices(b), Quarn::ServiceList{Quarn::Service::Admin});
        QVERIFY(monitor.isConnected(QHostAddress(QStringLiteral("10.0.0.1")), Quarn::Service::Admin));
        QVERIFY(!monitor.isConnected(QHostAddress(QStringLiteral("10.0.0.1")), Quarn::Service::Scan));
        QVERIFY(!monitor.isConnected(QHostAddress(QStringLiteral("10.9.9.9")), Quarn::Service::Admin));
        QCOMPARE(monitor.monitorKind(), 1);

        // The same address with a new machine id is the same host.
        const QUuid c = QUuid::createUuid();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hostMonitor: same host 10.0.0.1 with different ids"));
        fixture.receive(hostPacket(c, QStringLiteral("10.0.0.1"), {admin()}));
        QCOMPARE(monitor.hosts(Cluster()).size(), 2);
        QCOMPARE(monitor.hostId(QHostAddress(QStringLiteral("10.0.0.1"))), c);
    }

    // A local host is found by 127.0.0.1.
    void loopbackMeansThisMachine()
    {
        const QList<QHostAddress> local = Util::localAddresses();
        if (local.isEmpty())
            QSKIP("this machine has no IPv4 interface address");
        UdpMonitor fixture;
        fixture.receive(hostPacket(QUuid::createUuid(), local.first().toString(), {admin()}));
        QVERIFY(fixture.monitor->isConnected(QHostAddress(QStringLiteral("127.0.0.1")), Quarn::Service::Admin));
        QVERIFY(!fixture.monitor->isConnected(QHostAddress(QStringLiteral("127.0.0.1")), Quarn::Service::Scan));
    }

    void manualOverrides()
    {
        UdpMonitor fixture;
        ServiceMonitor& monitor = *fixture.monitor;
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.1"),
                                   {PresencePackets::service(QStringLiteral("amqp"), 5672),
                                    PresencePackets::service(QStringLiteral("metadata"), 12154)}));
        monitor.setServiceAddress(Quarn::Service::Amqp, QHostAddress(QStringLiteral("10.5.5.5")));
        monitor.addServiceAddress(Quarn::Service::Amqp, QHostAddress(QStringLiteral("10.5.5.6")), true);
        monitor.addServiceAddress(Quarn::Service::Amqp, QHostAddress(QStringLiteral("10.5.5.6")), true);
        const QList<ServiceHost> amqp = monitor.services(Quarn::Service::Amqp);
        QCOMPARE(amqp.size(), 2);
        QCOMPARE(amqp.at(0), (ServiceHost{QUuid(), QUuid(), QHostAddress(QStringLiteral("10.5.5.5")), "bob"}));
        // Others still come from discovery.
        QCOMPARE(monitor.firstService(Quarn::Service::Metadata).address, QHostAddress(QStringLiteral("10.0.0.1")));
        monitor.setServiceAddress(Quarn::Service::Metadata, QHostAddress(QStringLiteral("10.6.6.6")));
        QCOMPARE(monitor.firstService(Quarn::Service::Metadata).hostName, QStringLiteral("bob"));
        QCOMPARE(monitor.hosts(Cluster()).size(), 1 + 3);

        // Manual daemons become hosts of the table, but not running ones.
        monitor.setServiceAddress(Quarn::Service::Daemon, QHostAddress(QStringLiteral("10.7.7.7")));
        monitor.publishManualHosts();
        QVERIFY(!monitor.hostId(QHostAddress(QStringLiteral("10.7.7.7"))).isNull());
        QVERIFY(!monitor.isConnected(QHostAddress(QStringLiteral("10.7.7.7")), Quarn::Service::Daemon));
        QCOMPARE(monitor.firstService(Quarn::Service::Daemon).address, QHostAddress(QStringLiteral("10.7.7.7")));

        QSignalSpy changed(&monitor, &ServiceMonitor::servicesChanged);
        monitor.notifyServicesChanged();
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed.at(0).at(0).toUuid().isNull());
    }

    void preferredCluster()
    {
        UdpMonitor fixture;
        ServiceMonitor& monitor = *fixture.monitor;
        const QUuid x = QUuid::createUuid();
        const QUuid y = QUuid::createUuid();
        QSignalSpy clusters(&monitor, &ServiceMonitor::clustersChanged);
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.1"), {admin()}, x));
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.2"), {admin()}, y));
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.3"), {admin()}));
        QVERIFY(clusters.wait(1000) || clusters.size() > 0);
        QTRY_COMPARE(clusters.size(), 2);
        QCOMPARE(monitor.clusters().size(), 2);
        QCOMPARE(monitor.hosts(Cluster(x, QString())).size(), 1);

        monitor.setPreferredCluster(Cluster(), false);
        QCOMPARE(monitor.hosts(Cluster()).size(), 3);
        monitor.setPreferredCluster(Cluster(x, QStringLiteral("x")), false);
        QCOMPARE(monitor.cluster().id(), x);
        // Hosts of other clusters go, those without one too.
        QCOMPARE(monitor.hosts(Cluster()).size(), 1);
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.4"), {admin()}, y));
        QCOMPARE(monitor.services(Quarn::Service::Admin).size(), 1);
        // Without filter the other cluster is still listed; a new one still announced.
        const QUuid z = QUuid::createUuid();
        fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.5"), {admin()}, z));
        QCOMPARE(monitor.clusters().size(), 3);

        // With filter the listener drops other groups' datagrams before the table sees them.
        monitor.setPreferredCluster(Cluster(x, QStringLiteral("x")), true);
        const QUuid w = QUuid::createUuid();
        QVERIFY(PresencePackets::send(
            PresencePackets::datagram(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.6"), {admin()}, w)),
            fixture.port));
        QVERIFY(PresencePackets::send(
            PresencePackets::datagram(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.0.7"), {admin()}, x)),
            fixture.port));
        QTRY_COMPARE(monitor.services(Quarn::Service::Admin).size(), 2);
        QCOMPARE(monitor.clusters().size(), 3);
    }

    void creationRule_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("kind");
        QTest::newRow("neither") << QByteArray() << QString() << 1;
        QTest::newRow("environment") << QByteArray("127.0.0.1:1") << QString() << 2;
        QTest::newRow("setting") << QByteArray() << QStringLiteral("127.0.0.1") << 2;
    }
    void creationRule()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, setting);
        QFETCH(int, kind);
        EnvironmentScope environment;
        SettingsScope settings;
        if (address.isEmpty())
            environment.unset("CONSUL_HTTP_ADDR");
        else
            environment.set("CONSUL_HTTP_ADDR", address);
        settings.set("consul/host", setting);
        settings.set("broadcast-port", PresencePackets::freePort());
        const std::unique_ptr<ServiceMonitor> monitor = ServiceMonitor::create();
        QCOMPARE(monitor->monitorKind(), kind);
        QCOMPARE(monitor->primary()->type(), kind == 2 ? QStringLiteral("consul") : QStringLiteral("udp"));
    }

    void instanceIsShared()
    {
        UdpConfiguration configuration;
        QList<QFuture<ServiceMonitor*>> calls;
        for (int i = 0; i < 8; ++i)
            calls.append(QtConcurrent::run([] { return ServiceMonitor::instance(); }));
        for (QFuture<ServiceMonitor*>& call : calls)
            QCOMPARE(call.result(), ServiceMonitor::instance());
        // Made on a worker thread, it lives on the application's, where its socket is heard.
        ServiceMonitor* monitor = ServiceMonitor::instance();
        QCOMPARE(monitor->thread(), QCoreApplication::instance()->thread());
        QCOMPARE(monitor->primary()->thread(), QCoreApplication::instance()->thread());
        const quint16 port = static_cast<ServiceMonitorUdp*>(monitor->primary())->listener().port();
        PresencePackets::send(
            PresencePackets::datagram(hostPacket(QUuid::createUuid(), QStringLiteral("10.8.0.1"), {admin()})), port);
        QTRY_VERIFY(!monitor->firstService(Quarn::Service::Admin).isNull());
    }

    // Readers on other threads while the table changes on this one.
    void tablesReadFromThreads()
    {
        UdpMonitor fixture;
        ServiceMonitor* monitor = fixture.monitor.get();
        QAtomicInt stop;
        QList<QFuture<void>> readers;
        for (int i = 0; i < 3; ++i) {
            readers.append(QtConcurrent::run([monitor, &stop] {
                while (!stop.loadAcquire()) {
                    monitor->services(Quarn::Service::Admin);
                    monitor->hosts(Cluster());
                    monitor->isConnected(QHostAddress(QStringLiteral("10.0.0.1")), Quarn::Service::Admin);
                    monitor->clusters();
                }
            }));
        }
        for (int i = 0; i < 300; ++i) {
            fixture.receive(hostPacket(QUuid::createUuid(), QStringLiteral("10.0.%1.1").arg(i % 20), {admin(i % 2)},
                                       QUuid::createUuid()));
            if (i % 50 == 0)
                monitor->setPreferredCluster(Cluster(), false);
        }
        stop.storeRelease(1);
        for (QFuture<void>& reader : readers)
            reader.waitForFinished();
        QVERIFY(monitor->hosts(Cluster()).size() <= 20);
    }

    void serviceBoundClientUsesDiscovery()
    {
        UdpConfiguration configuration;
        ServiceMonitor* monitor = ServiceMonitor::instance();
        if (monitor->monitorKind() != 1)
            QSKIP("the process-wide monitor was made on Consul");
        auto* udp = static_cast<ServiceMonitorUdp*>(monitor->primary());

        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/clips/1"), 1);
        udp->onBroadcastPacketReceived(packetFromMap(
            hostPacket(QUuid::createUuid(), QStringLiteral("127.0.0.1"),
                       {PresencePackets::service(QStringLiteral("metadata"), 12154)}, QUuid::createUuid())));
        Quarn::JSONClient client(Quarn::Service::Metadata, qMakePair(QStringLiteral("u"), QStringLiteral("p")));
        ServicesTest::pointAtStandIn(client, standIn);
        Util::JSONClientLastError lastError(&client);
        QByteArray reply;
        QVERIFY(client.doGetSimple(QStringLiteral("/clips/1"), &lastError, reply));
        QVERIFY(!client.gatewayMode());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JSONClient: no address for.*QUARN Search"));
        QTest::ignoreMessage(QtWarningMsg, "Check that the service is running and daemon is broadcasting");
        Quarn::JSONClient search(Quarn::Service::Search, qMakePair(QString(), QString()));
        QVERIFY(search.address().isNull());
    }
};

RIZIVE_TEST(ServiceMonitorTest)
#include "ServiceMonitorTest.moc"
