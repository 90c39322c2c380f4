#include "services/discovery/ServiceMonitorUdp.h"

#include "DiscoveryTestSupport.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <QtNetwork/QUdpSocket>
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

// Waits until the monitor has read what was sent before: a host announced after it is known. The
// announcement is sent again while the socket may have dropped it.
bool readEverythingSent(const UdpMonitor& fixture)
{
    const QUuid last = QUuid::createUuid();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        PresencePackets::send(datagramOf(last, QStringLiteral("10.99.0.1"), {}), fixture.port);
        QTest::qWait(50);
        if (fixture.udp()->hasHost(last))
            return true;
    }
    return false;
}

// Sends presence datagrams of new machine ids, each from an address of its own, from a thread of its
// own as fast as the socket takes them, until told to stop. The datagrams are made beforehand, so that
// the sending is all the thread does; they are sent again round after round (up to the rounds given),
// so that the flood outlasts a reader that a loaded machine gives a slice now and then.
class PresenceFlood : public QThread
{
public:
    PresenceFlood(quint16 port, int count, int rounds = 1)
        : m_port(port)
        , m_rounds(rounds)
    {
        m_datagrams.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QString ip = QStringLiteral("10.%1.%2.%3").arg(100 + i / 65536).arg(i / 256 % 256).arg(i % 256);
            m_datagrams.append(datagramOf(QUuid::createUuid(), ip, adminService()));
        }
    }
    ~PresenceFlood() override
    {
        stop();
        wait();
    }
    void stop() { m_stopped.storeRelease(1); }
    int sent() const { return m_sent.loadAcquire(); }

protected:
    void run() override
    {
        QUdpSocket socket;
        for (int round = 0; round < m_rounds; ++round) {
            for (const QByteArray& bytes : qAsConst(m_datagrams)) {
                if (m_stopped.loadAcquire())
                    return;
                if (socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), m_port) == bytes.size())
                    m_sent.fetchAndAddRelease(1);
            }
        }
    }

private:
    const quint16 m_port;
    const int m_rounds;
    QList<QByteArray> m_datagrams;
    QAtomicInt m_stopped;
    QAtomicInt m_sent;
};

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

    // A burst of garbled announcements about the one good admin host, or claiming its address, leaves
    // it known with its services and active.
    void garbageBurstKeepsTheGoodHost_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("undecodable bytes") << 0;
        QTest::newRow("its id, data not a list") << 1;
        QTest::newRow("its id, services not service maps") << 2;
        QTest::newRow("new ids at its address, services not service maps") << 3;
        QTest::newRow("new ids at its address, data not a list") << 4;
    }
    void garbageBurstKeepsTheGoodHost()
    {
        QFETCH(int, kind);
        UdpMonitor fixture;
        const QUuid good = QUuid::createUuid();
        const QString goodIp = QStringLiteral("10.5.0.1");
        PresencePackets::send(datagramOf(good, goodIp, adminService()), fixture.port);
        QTRY_COMPARE(fixture.monitor->firstService(Quarn::Service::Admin).machineId, good);

        const QVariantList junkServices{QStringLiteral("admin"), 12104, QVariantList{1, 2}};
        for (int i = 0; i < 300; ++i) {
            QVariantMap packet = PresencePackets::packet(kind <= 2 ? good : QUuid::createUuid(), goodIp, QUuid(), {});
            if (kind == 0) {
                PresencePackets::send(QByteArray::number(i) + QByteArray(40, char(i)), fixture.port);
                continue;
            }
            if (kind == 1 || kind == 4)
                packet.insert(QStringLiteral("data"), QStringLiteral("garbage %1").arg(i));
            else
                packet.insert(QStringLiteral("data"), junkServices);
            PresencePackets::send(PresencePackets::datagram(packet), fixture.port);
        }
        QVERIFY(readEverythingSent(fixture));
        const ServiceHost admin = fixture.monitor->firstService(Quarn::Service::Admin);
        QCOMPARE(admin.machineId, good);
        QCOMPARE(admin.address, QHostAddress(goodIp));
        QVERIFY(fixture.monitor->isConnected(QHostAddress(goodIp), Quarn::Service::Admin));
    }

    // A flood of new machine ids is read in turns: the event loop runs timers meanwhile, and every host
    // read, the good one among them, is in the table.
    void floodOfNewIdsLeavesTheLoopRunning()
    {
        UdpMonitor fixture;
        const QUuid good = QUuid::createUuid();
        PresencePackets::send(datagramOf(good, QStringLiteral("10.6.0.1"), adminService()), fixture.port);
        QTRY_COMPARE(fixture.monitor->firstService(Quarn::Service::Admin).machineId, good);

        // Two cores under load sent one round of 50 000 within the loop's first tick: up to twenty.
        PresenceFlood flood(fixture.port, 50000, 20);
        int ticksDuringFlood = 0;
        QTimer ticker;
        ticker.setInterval(10);
        const QThread* flooding = &flood;
        QObject::connect(&ticker, &QTimer::timeout, [&ticksDuringFlood, flooding] {
            if (flooding->isRunning())
                ++ticksDuringFlood;
        });
        ticker.start();
        flood.start();
        // Not one tick while the datagrams keep coming would mean the loop is held by the reading.
        QTRY_VERIFY_WITH_TIMEOUT(ticksDuringFlood >= 2 || flood.isFinished(), 120000);
        const bool tickedDuringFlood = ticksDuringFlood >= 2;
        flood.stop();
        flood.wait();
        QVERIFY2(tickedDuringFlood,
                 qPrintable(
                     QStringLiteral("%1 ticks while %2 datagrams were sent").arg(ticksDuringFlood).arg(flood.sent())));
        QVERIFY(readEverythingSent(fixture));
        QVERIFY(fixture.monitor->hosts(Cluster()).size() > 1);
        QCOMPARE(fixture.monitor->hosts(Cluster()).constFirst().machineId, good);
        QVERIFY(fixture.monitor->isConnected(QHostAddress(QStringLiteral("10.6.0.1")), Quarn::Service::Admin));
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
