/*
 * Checks how presence packets and the service records in them are read, compared and unpacked from
 * datagrams. Service maps and packet maps go through fromVariant, which answers true or false,
 * while raw bytes go through BroadcastPacket::fromJSON, which shows a failure by a packet with a
 * null id. The datagram tests change the length in front of the compressed data, so that a wrong
 * claim is rejected before or during inflation. The memory test reads its figures from /proc and
 * therefore needs Linux.
 */
#include "services/discovery/BroadcastPacket.h"

#include "services/discovery/ServiceInfo.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

using namespace Testing;

// Presence packets and their service records: reading service maps, the datagram framing and what
// counts as the same packet.
class BroadcastPacketTest : public QObject
{
    Q_OBJECT

private slots:
    void serviceFromVariant_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("type");
        // An invalid QVariant leaves its key out, which separates a missing value from a wrong
        // one. The name is always present.
        const auto map = [](const QVariant& port, const QVariant& state, const QVariant& type) {
            QVariantMap result{{QStringLiteral("name"), QStringLiteral("admin")}};
            if (port.isValid())
                result.insert(QStringLiteral("port"), port);
            if (state.isValid())
                result.insert(QStringLiteral("state"), state);
            if (type.isValid())
                result.insert(QStringLiteral("type"), type);
            return result;
        };
        QTest::newRow("texts") << map(12104, "running", "unixservice") << true << 12104 << 2 << 3;
        // State names are matched with their case, so "Running" is unknown and becomes 0, as does
        // the missing type.
        QTest::newRow("state of another case") << map(1, "Running", QVariant()) << true << 1 << 0 << 0;
        // Numbers outside the range move to its nearest end: state 9 becomes 6 and type 7 becomes
        // 5.
        QTest::newRow("numbers clamped high") << map(1, 9, 7) << true << 1 << 6 << 5;
        QTest::newRow("numbers clamped low") << map(1, -3, -1) << true << 1 << 0 << 0;
        // Only the low 16 bits are kept: 70000 - 65536 = 4464.
        QTest::newRow("port low 16 bits") << map(70000, QVariant(), QVariant()) << true << 4464 << 0 << 0;
        // Port 0 is accepted; only a missing port or one that is no number makes the record fail.
        QTest::newRow("port 0") << map(0, QVariant(), QVariant()) << true << 0 << 0 << 0;
        QTest::newRow("no port") << map(QVariant(), "running", "static") << false << 0 << 0 << 0;
        QTest::newRow("port not a number") << map("x", "running", "static") << false << 0 << 0 << 0;
    }
    void serviceFromVariant()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, ok);
        ServiceInfo info;
        if (!ok)
            QTest::ignoreMessage(QtWarningMsg, "ServiceInfo::fromVariant: failed to parse services data");
        QCOMPARE(info.fromVariant(map), ok);
        if (!ok) {
            // The map did have the name "admin", so an empty name shows that a refused map is not
            // partly taken over.
            QVERIFY(info.name.isEmpty());
            return;
        }
        QFETCH(int, port);
        QFETCH(int, state);
        QFETCH(int, type);
        QCOMPARE(int(info.port), port);
        QCOMPARE(int(info.state), state);
        QCOMPARE(int(info.type), type);
        QVERIFY(!info.hasLeader);
    }

    // Leadership has three states: leader, standby, and not stated at all. hasLeader separates the
    // last two, and neither the debug text nor the written map may mention leadership when it was
    // not stated.
    void serviceLeaderAndEquality()
    {
        ServiceInfo standby;
        QVERIFY(
            standby.fromVariant(PresencePackets::service(QStringLiteral("admin"), 1, QStringLiteral("running"), 0)));
        QVERIFY(standby.hasLeader);
        QVERIFY(!standby.leader);
        QString text;
        QDebug(&text) << standby;
        QVERIFY(text.contains(QLatin1String("standby")));
        QCOMPARE(standby.toVariant().toMap().value(QStringLiteral("leader")), QVariant(false));

        ServiceInfo plain;
        QVERIFY(plain.fromVariant(PresencePackets::service(QStringLiteral("admin"), 1)));
        text.clear();
        QDebug(&text) << plain;
        QVERIFY(!text.contains(QLatin1String("HA:")));
        QVERIFY(!plain.toVariant().toMap().contains(QStringLiteral("leader")));
        // The two records now differ in leadership and logging and still have to be equal, as
        // neither counts in the comparison.
        plain.hasLogging = true;
        plain.logging = true;
        QCOMPARE(plain, standby);
        // 12 lies above 6, the highest state that reading lets through, and must still give a
        // name.
        QCOMPARE(ServiceInfo::stateName(ServiceInfo::State(12)), QStringLiteral("unknown"));
    }

    void packetFromVariant()
    {
        const QUuid id = QUuid::createUuid();
        QVariantMap map = PresencePackets::packet(id, QStringLiteral("10.1.2.3"), QUuid(), {});
        map.insert(QStringLiteral("build_id"), QStringLiteral("b1"));
        map.insert(QStringLiteral("revision"), QStringLiteral("r1"));
        // The second entry is empty and is dropped, so one of the two remains.
        map.insert(QStringLiteral("bids"), QVariantList{QUuid::createUuid().toString(), QString()});
        BroadcastPacket packet;
        QVERIFY(packet.fromVariant(map));
        QCOMPARE(packet.id, id);
        QCOMPARE(packet.ip, QHostAddress(QStringLiteral("10.1.2.3")));
        QCOMPARE(packet.build, QStringLiteral("b1"));
        QCOMPARE(packet.bids.size(), 1);
        QCOMPARE(packet.version, Version(2023, 1));

        // Each of these keys is required by itself. Without it the packet stays as constructed,
        // even though the map still holds the other values.
        for (const char* required : {"id", "ip"}) {
            QVariantMap missing = map;
            missing.remove(QLatin1String(required));
            BroadcastPacket untouched;
            QVERIFY(!untouched.fromVariant(missing));
            QVERIFY(untouched.id.isNull());
            QVERIFY(untouched.hostname.isEmpty());
        }
    }

    void samePacket()
    {
        BroadcastPacket a;
        a.fromVariant(PresencePackets::packet(QUuid::createUuid(), QStringLiteral("10.0.0.1"), QUuid::createUuid(),
                                              {PresencePackets::service(QStringLiteral("admin"), 1)}));
        BroadcastPacket b = a;
        // Host name, version and receiving address may change without making it another packet; a
        // changed key does make one.
        b.hostname = QStringLiteral("other");
        b.version = Version(1, 2);
        b.receivedOn = QHostAddress(QStringLiteral("10.9.9.9"));
        QVERIFY(!(a != b));
        b.key = QStringLiteral("k");
        QVERIFY(a != b);
    }

    // A datagram is in qCompress form: four bytes with the inflated length, highest byte first,
    // then the zlib data.
    void datagrams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        const QVariantMap map = PresencePackets::packet(QUuid::createUuid(), QStringLiteral("10.0.0.1"), QUuid(),
                                                        {PresencePackets::service(QStringLiteral("scan"), 12134)});
        const QByteArray good = PresencePackets::datagram(map);
        QTest::newRow("compressed") << good << true;
        QTest::newRow("plain json") << QJsonDocument::fromVariant(map).toJson() << false;
        QTest::newRow("empty") << QByteArray() << false;
        // Four bytes are just the length, with no data behind it.
        QTest::newRow("length only") << good.left(4) << false;
        QTest::newRow("truncated") << good.left(good.size() / 2) << false;
        QByteArray huge = good;
        // Overwrites only the length; the data behind it stays good, so the claim alone has to
        // cause the refusal.
        qToBigEndian<quint32>(0x7fffffff, huge.data());
        QTest::newRow("declares 2 GiB") << huge << false;
        // Valid JSON padded past the cap: only the cap drops it.
        QByteArray overCap
            = qCompress(QJsonDocument::fromVariant(map).toJson() + QByteArray(BroadcastPacket::MaxTextBytes, ' '));
        QTest::newRow("over the cap") << overCap << false;
        QByteArray lying = good;
        // Deflate expands by little more than 1000 to 1, so a claim of 2000 times the datagram's
        // size cannot be true.
        qToBigEndian<quint32>(quint32(good.size() * 2000), lying.data());
        QTest::newRow("more than zlib can give") << lying << false;
        // Inflates and parses properly, but a packet has to be a JSON object.
        QTest::newRow("not an object") << qCompress("[1,2]") << false;
    }
    void datagrams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        const BroadcastPacket packet = BroadcastPacket::fromJSON(bytes, QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(!packet.id.isNull(), decoded);
        if (decoded)
            QCOMPARE(packet.data.toList().size(), 1);
    }

    void expansionStopsAtTheDeclaredSize()
    {
        // 64 MiB of zeros deflate to about 65 KB: one datagram declaring 1000 bytes. Its inflation
        // must stop at the claim, not run on to the whole 64 MiB and drop it afterwards.
        QByteArray bomb = qCompress(QByteArray(64 << 20, '\0'), 9);
        // 65507 bytes is the largest UDP payload over IPv4: 65535 less 20 for the IP header and 8
        // for the UDP header.
        QVERIFY(bomb.size() < 65507);
        qToBigEndian<quint32>(1000, bomb.data());
        // Building the data above held 64 MiB for a moment and raised the recorded peak. Without a
        // reset that old peak would be counted as growth.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(clear.open(QIODevice::WriteOnly));
        const qint64 residentBefore = statusKiB("VmRSS:");
        // Resets the peak resident size to the present one.
        QCOMPARE(clear.write("5"), qint64(1));
        clear.close();
        // The failed inflation is reported first, then the parser complains as well; both warnings
        // must come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not uncompress to its declared 1000 bytes"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to parse JSON data"));
        const BroadcastPacket packet = BroadcastPacket::fromJSON(bomb, QHostAddress(QStringLiteral("127.0.0.1")));
        QVERIFY(packet.id.isNull());
        // Peak during the call less the size before it. The limit is 16384 KiB, while inflating
        // everything would add about 65536 KiB, which leaves room for ordinary allocations.
        const qint64 peakGrowthKiB = statusKiB("VmHWM:") - residentBefore;
        QVERIFY2(peakGrowthKiB < 16 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakGrowthKiB)));
    }

private:
    // A size line of /proc/self/status in KiB.
    static qint64 statusKiB(const char* name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        // A line such as "VmRSS:     5120 kB" loses its name and the blanks around the rest, and
        // the part before the next blank gives 5120.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLongLong();
        }
        // Also the answer when the file cannot be opened; a real size is never negative.
        return -1;
    }
};

RIZIVE_TEST(BroadcastPacketTest)
#include "BroadcastPacketTest.moc"
