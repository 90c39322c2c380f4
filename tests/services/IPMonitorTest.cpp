/*
 * Compares the IPv4 entries IPMonitor finds on the running machine with Util::localAddresses,
 * order included, and checks that it does not announce them as new. With no entries the loop is
 * skipped and both lists must be empty.
 */
#include "services/discovery/IPMonitor.h"

#include "core/network/HostAddresses.h"
#include "testing/TestRegistry.h"

#include <QtNetwork/QNetworkInterface>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// This machine's IPv4 address entries as the listener sees them.
class IPMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void entries()
    {
        IPMonitor monitor;
        QSignalSpy added(&monitor, &IPMonitor::networkEntryAdded);
        const QList<QNetworkAddressEntry> entries = monitor.entries();
        QList<QHostAddress> addresses;
        for (const QNetworkAddressEntry& entry : entries) {
            QCOMPARE(entry.ip().protocol(), QAbstractSocket::IPv4Protocol);
            QVERIFY(!entry.broadcast().isNull());
            QVERIFY(entry.ip() != QHostAddress(QStringLiteral("127.0.0.1")));
            addresses.append(entry.ip());
        }
        QCOMPARE(addresses, Util::localAddresses());
        // Entries present at construction are not announced.
        QTest::qWait(50);
        QCOMPARE(added.size(), 0);
    }
};

RIZIVE_TEST(IPMonitorTest)
#include "IPMonitorTest.moc"
