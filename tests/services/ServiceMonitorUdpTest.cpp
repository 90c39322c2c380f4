#include "services/discovery/ServiceMonitorUdp.h"

#include "DiscoveryTestSupport.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QtEndian>
#include <QtCore/QAtomicInt>
#include <QtCore/QByteArray>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DiscoveryTest;
using namespace Testing;

namespace {

QByteArray datagramOf(const QUuid& id, const QString& ip, const QVariantList& services, const QUuid& group = QUuid(),
                      const QString& version = QStringLiteral("2023.1"))
{
    return PresencePackets::datagram(PresencePackets::packet(id, ip, group, services, version));
}

QVariantList adminService()
{
    return {PresencePackets::service(QStringLiteral("admin"), 12104)};
}

} // namespace

// UDP presence discovery with datagrams sent over 127.0.0.1: hosts arriving, repeating, going silent,
// filters, and hostile datagrams.
class ServiceMonitorUdpTest : public QObject
{
    Q_OBJECT

private slots:
    void hostArrivesAndGoesSilent()
    {
        UdpMonitor fixture;
        ServiceMonitor& monitor = *fixture.monitor;
        fixture.udp()->listener().setCheckInterval(100);
        fixture.udp()->listener().setEnabled(true);
        QSignalSpy added(&monitor, &ServiceMonitor::hostAdded);
        QSignalSpy removed(&monitor, &ServiceMonitor::hostRemoved);
        QSignalSpy hostsChanged(&monitor, &ServiceMonitor::hostsChanged);
        const QUuid id = QUuid::createUuid();
        QVERIFY(PresencePackets::send(datagramOf(id, QStringLiteral("10.1.0.1"), adminService()), fixture.port));
        QVERIFY(added.wait(2000));
        QCOMPARE(added.at(0).at(0).toUuid(), id);
        QVERIFY(monitor.isConnected(QHostAddress(QStringLiteral("10.1.0.1")), Quarn::Service::Admin));
        QCOMPARE(monitor.firstService(Quarn::Service::Admin).machineId, id);

        // Packets keep it alive past the time-out (3 ticks by default).
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(100);
            PresencePackets::send(datagramOf(id, QStringLiteral("10.1.0.1"), adminService()), fixture.port);
        }
        QCOMPARE(removed.size(), 0);
        QVERIFY(removed.wait(2000));
        QCOMPARE(removed.at(0).at(0).toUuid(), id);
        QCOMPARE(removed.at(0).at(1).value<Quarn::ServiceList>(), Quarn::ServiceList{Quarn::Service::Admin});
        QCOMPARE(hostsChanged.size(), 2);
        QVERIFY(!monitor.isConnected(QHostAddress(QStringLiteral("10.1.0.1")), Quarn::Service::Admin));
        // Inactive hosts stay in the table; a new packet brings the host back.
        QCOMPARE(monitor.hosts(Cluster()).size(), 1);
        PresencePackets::send(datagramOf(id, QStringLiteral("10.1.0.1"), adminService()), fixture.port);
        QVERIFY(added.wait(2000));
        QVERIFY(monitor.isConnected(QHostAddress(QStringLiteral("10.1.0.1")), Quarn::Service::Admin));
    }

    void servicesChange()
    {
        UdpMonitor fixture;
        QSignalSpy changed(fixture.monitor.get(), &ServiceMonitor::servicesChanged);
        const QUuid id = QUuid::createUuid();
        PresencePackets::send(datagramOf(id, QStringLiteral("10.1.0.2"), adminService()), fixture.port);
        QVERIFY(changed.wait(2000));
        PresencePackets::send(
            datagramOf(id, QStringLiteral("10.1.0.2"),
                       {PresencePackets::service(QStringLiteral("admin"), 12104, QStringLiteral("stopping"))}),
            fixture.port);
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.last().at(0).toUuid(), id);
        QVERIFY(fixture.monitor->firstService(Quarn::Service::Admin).isNull());
    }

    // Two identical datagrams of one batch are one packet; in two batches, two, with one host.
    void repeats()
    {
        UdpMonitor fixture;
        BroadcastListener& listener = fixture.udp()->listener();
        QSignalSpy packets(&listener, &BroadcastListener::broadcastPacketReceived);
        QSignalSpy started(&listener, &BroadcastListener::broadcastingStarted);
        QSignalSpy trace(&listener, &BroadcastListener::logMessage);
        const QByteArray datagram = datagramOf(QUuid::createUuid(), QStringLiteral("10.1.0.3"), adminService());
        PresencePackets::send(datagram, fixture.port);
        PresencePackets::send(datagram, fixture.port);
        // Both wait in the socket before the event loop reads them.
        QTest::qSleep(100);
        QTRY_VERIFY(packets.size() >= 1);
        QTest::qWait(100);
        const int firstBatch = packets.size();
        bool repeated = false;
        for (const QList<QVariant>& line : qAsConst(trace))
            repeated = repeated || line.at(0).toString().endsWith(QLatin1String("repeated packet"));
        QVERIFY(firstBatch == 1 ? repeated : !repeated);
        PresencePackets::send(datagram, fixture.port);
        QTRY_COMPARE(packets.size(), firstBatch + 1);
        QCOMPARE(started.size(), 1);
        QCOMPARE(listener.hosts().size(), 1);
    }

    void filters()
    {
        SettingsScope settings;
        settings.set("ignore-broadcasts-from", QStringLiteral("10.0.0.5,,bogus"));
        UdpMonitor fixture;
        QCOMPARE(fixture.udp()->ignoredAddresses(), QList<QHostAddress>{QHostAddress(QStringLiteral("10.0.0.5"))});
        BroadcastListener& listener = fixture.udp()->listener();
        QSignalSpy packets(&listener, &BroadcastListener::broadcastPacketReceived);
        QSignalSpy trace(&listener, &BroadcastListener::logMessage);

        // Ignored, other versions, no id: none reaches the table.
        PresencePackets::send(datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.5"), adminService()),
                              fixture.port);
        PresencePackets::send(
            datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.6"), adminService(), QUuid(), "2023.1.0"),
            fixture.port);
        PresencePackets::send(
            datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.7"), adminService(), QUuid(), "2023.2"),
            fixture.port);
        PresencePackets::send(datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.8"), adminService(), QUuid(), ""),
                              fixture.port);
        QTRY_COMPARE(packets.size(), 1);
        QTest::qWait(200);
        QCOMPARE(packets.size(), 1);
        int versionDrops = 0;
        for (const QList<QVariant>& line : qAsConst(trace))
            versionDrops += line.at(0).toString().endsWith(QLatin1String("versions don't match ")) ? 1 : 0;
        QCOMPARE(versionDrops, 3);
        QVERIFY(fixture.monitor->hosts(Cluster()).isEmpty());
    }

    void hostileDatagrams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray(1, 'x');
        QTest::newRow("plain json") << QByteArray("{\"id\":\"x\"}");
        QByteArray huge = datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.1"), adminService());
        qToBigEndian<quint32>(0xfffffff0u, huge.data());
        QTest::newRow("declares 4 GiB") << huge;
        QByteArray truncated = datagramOf(QUuid::createUuid(), QStringLiteral("10.0.0.1"), adminService());
        QTest::newRow("truncated") << truncated.left(truncated.size() - 5);
        QTest::newRow("json array") << qCompress("[{\"id\":1}]");
        QTest::newRow("data not a list") << PresencePackets::datagram(QVariantMap{
            {"id", QUuid::createUuid().toString()}, {"ip", "10.0.0.1"}, {"version", "2023.1"}, {"data", "nope"}});
    }
    void hostileDatagrams()
    {
        QFETCH(QByteArray, bytes);
        UdpMonitor fixture;
        QSignalSpy packets(&fixture.udp()->listener(), &BroadcastListener::broadcastPacketReceived);
        PresencePackets::send(bytes, fixture.port);
        // A good one after it still comes through.
        const QUuid good = QUuid::createUuid();
        PresencePackets::send(datagramOf(good, QStringLiteral("10.0.0.2"), adminService()), fixture.port);
        QTRY_VERIFY(!fixture.monitor->firstService(Quarn::Service::Admin).isNull());
        QCOMPARE(fixture.monitor->firstService(Quarn::Service::Admin).machineId, good);
    }

    void sameMachineInTwoClusters()
    {
        UdpMonitor fixture;
        BroadcastListener& listener = fixture.udp()->listener();
        QSignalSpy trace(&listener, &BroadcastListener::logMessage);
        const QUuid id = QUuid::createUuid();
        PresencePackets::send(datagramOf(id, QStringLiteral("10.2.0.1"), adminService(), QUuid::createUuid()),
                              fixture.port);
        QTRY_COMPARE(listener.hosts().size(), 1);
        PresencePackets::send(datagramOf(id, QStringLiteral("10.2.0.2"), adminService(), QUuid::createUuid()),
                              fixture.port);
        QTRY_COMPARE(listener.hosts().size(), 2);
        bool hinted = false;
        for (const QList<QVariant>& line : qAsConst(trace))
            hinted = hinted || line.at(0).toString().contains(QLatin1String("machine.uuid"));
        QVERIFY(hinted);
    }

    // Stopping closes the socket and nothing is heard until it starts again.
    void stopAndStart()
    {
        UdpMonitor fixture;
        fixture.udp()->stop();
        QVERIFY(!fixture.udp()->listener().isEnabled());
        PresencePackets::send(datagramOf(QUuid::createUuid(), QStringLiteral("10.3.0.1"), adminService()),
                              fixture.port);
        QTest::qWait(200);
        QVERIFY(fixture.monitor->hosts(Cluster()).isEmpty());
        fixture.udp()->start();
        PresencePackets::send(datagramOf(QUuid::createUuid(), QStringLiteral("10.3.0.1"), adminService()),
                              fixture.port);
        QTRY_COMPARE(fixture.monitor->hosts(Cluster()).size(), 1);
    }

    // Destroying the monitor with datagrams waiting emits nothing.
    void teardownWithPendingDatagrams()
    {
        UdpMonitor fixture;
        QAtomicInt emitted;
        QObject receiver;
        QObject::connect(fixture.monitor.get(), &ServiceMonitor::hostAdded, &receiver,
                         [&emitted] { emitted.fetchAndAddOrdered(1); });
        for (int i = 0; i < 20; ++i)
            PresencePackets::send(datagramOf(QUuid::createUuid(), QStringLiteral("10.4.0.%1").arg(i), adminService()),
                                  fixture.port);
        fixture.monitor.reset();
        QTest::qWait(100);
        QCOMPARE(emitted.loadAcquire(), 0);
    }
};

RIZIVE_TEST(ServiceMonitorUdpTest)
#include "ServiceMonitorUdpTest.moc"
