/*
 * Feeds hand-made presence packets to a single HostMonitor and checks the state it keeps and the
 * result it reports. The cases cover activation and change detection, services it cannot
 * recognise, leader flags and the cluster taken from a packet's group. Within a test the order of
 * calls matters, since each packet is judged against what earlier ones left behind.
 */
#include "services/discovery/HostMonitor.h"

#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using namespace Testing;

namespace {

// Each packet gets a fresh random UUID, so two packets with the same services still differ there.
// The tests expect such a repeat to count as unchanged.
BroadcastPacket packetOf(const QVariantList& services, const QUuid& group = QUuid())
{
    BroadcastPacket packet;
    packet.fromVariant(PresencePackets::packet(QUuid::createUuid(), QStringLiteral("10.0.0.7"), group, services));
    return packet;
}

} // namespace

// One host of the table: merging packets, what counts as a change, leadership.
class HostMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void changes()
    {
        HostMonitor host(QHostAddress(QStringLiteral("10.0.0.7")), QUuid::createUuid(), QStringLiteral("h"));
        QVERIFY(!host.isActive());
        const QVariantList two{PresencePackets::service(QStringLiteral("admin"), 1),
                               PresencePackets::service(QStringLiteral("scan"), 2, QStringLiteral("stopped"))};
        // The first packet both activates the host and changes it. The stopped scan service is
        // listed among the service types but not among the running ones.
        HostMonitor::Result result = host.packetReceived(packetOf(two));
        QVERIFY(result.activated);
        QVERIFY(result.changed);
        QCOMPARE(host.runningServiceTypes(), Quarn::ServiceList{Quarn::Service::Admin});
        QCOMPARE(host.serviceTypes(), (Quarn::ServiceList{Quarn::Service::Admin, Quarn::Service::Scan}));

        const QDateTime seen = host.lastSeen();
        // Lets the clock move on, since the repeat must give a later time even though nothing else
        // changes.
        QTest::qWait(5);
        result = host.packetReceived(packetOf(two));
        QVERIFY(!result.activated);
        QVERIFY(!result.changed);
        QVERIFY(host.lastSeen() > seen);

        // The same two services in the other order count as a change.
        result = host.packetReceived(packetOf({two.at(1), two.at(0)}));
        QVERIFY(result.changed);

        // A timeout makes the host inactive, so the next packet activates it again although its
        // services are known.
        host.timedOut();
        QVERIFY(!host.isActive());
        QVERIFY(host.packetReceived(packetOf(two)).activated);
    }

    void unknownServices()
    {
        HostMonitor host(QHostAddress(QStringLiteral("10.0.0.7")), QUuid::createUuid(), QStringLiteral("h"));
        // Three warnings for the three service maps with unusable names, then two for the entry
        // that is no map at all. The pattern [\s\S]* also matches line breaks, which a plain dot
        // does not.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ServiceMonitor::unknown service:.*foo"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ServiceMonitor::unknown service:[\\s\\S]*from"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ServiceMonitor::unknown service:[\\s\\S]*from"));
        QTest::ignoreMessage(QtWarningMsg, "ServiceInfo::fromVariant: failed to parse services map");
        QTest::ignoreMessage(QtWarningMsg, "packetReceived: failed to parse services map");
        host.packetReceived(packetOf({PresencePackets::service(QStringLiteral("foo"), 1),
                                      PresencePackets::service(QStringLiteral("unknown"), 1),
                                      PresencePackets::service(QString(), 1), QVariant(5)}));
        // Four bad entries leave a single service, of type NoService.
        QCOMPARE(host.services().size(), 1);
        QCOMPARE(host.serviceTypes(), Quarn::ServiceList{Quarn::Service::NoService});
    }

    void leadership()
    {
        const QUuid id = QUuid::createUuid();
        HostMonitor host(QHostAddress(QStringLiteral("10.0.0.7")), id, QStringLiteral("h"));
        const QVariantList scan{PresencePackets::service(QStringLiteral("scan"), 1)};
        host.packetReceivedKeepingLeaders(packetOf(scan));
        // The record names this host's own id, so the scan service gains the leader flag. The same
        // record again changes nothing and returns false.
        QVERIFY(host.updateLeaders({LeaderRecord{Quarn::Service::Scan, id, QStringLiteral("h")}}));
        QVERIFY(!host.updateLeaders({LeaderRecord{Quarn::Service::Scan, id, QStringLiteral("h")}}));
        QCOMPARE(host.ledServiceTypes(), Quarn::ServiceList{Quarn::Service::Scan});

        // Kept across packets without a leader flag, and a repeat is no change.
        QVERIFY(!host.packetReceivedKeepingLeaders(packetOf(scan)).changed);
        QCOMPARE(host.ledServiceTypes(), Quarn::ServiceList{Quarn::Service::Scan});
        // Taken from the packet: leadership lost is a change of its own.
        QVERIFY(host.packetReceived(packetOf(scan)).changed);
        QVERIFY(host.ledServiceTypes().isEmpty());

        // A leader record of another type leaves the flags alone; another machine takes it.
        host.packetReceived(
            packetOf({PresencePackets::service(QStringLiteral("scan"), 1, QStringLiteral("running"), 1)}));
        // The host now leads scan through the flag in the packet. A record for admin does not
        // touch that, while a scan record with a different id takes the flag away.
        QVERIFY(!host.updateLeaders({LeaderRecord{Quarn::Service::Admin, QUuid::createUuid(), QString()}}));
        QVERIFY(host.updateLeaders({LeaderRecord{Quarn::Service::Scan, QUuid::createUuid(), QStringLiteral("o")}}));
        // Starts as true, so the check below passes only if runsService writes the flag.
        bool leader = true;
        QVERIFY(host.runsService(Quarn::Service::Scan, &leader));
        QVERIFY(!leader);
    }

    void clusterFromPacket()
    {
        HostMonitor host(QHostAddress(QStringLiteral("10.0.0.7")), QUuid::createUuid(), QStringLiteral("h"));
        const QUuid group = QUuid::createUuid();
        // The packet has no services at all; the group alone is enough to set the cluster.
        host.packetReceived(packetOf({}, group));
        QCOMPARE(host.cluster().id(), group);
        QVERIFY(host.cluster().name().startsWith(QLatin1String("group-")));
    }
};

RIZIVE_TEST(HostMonitorTest)
#include "HostMonitorTest.moc"
