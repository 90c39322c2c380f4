/*
 * Checks two network helpers: the listing and recognising of this machine's addresses, and the
 * turning of a host text into an address. The local address test compares the result with what
 * QNetworkInterface reports at that moment, so it adapts to the machine it runs on. The resolver
 * tests pass an error string along with each host and check that it agrees with the returned
 * address.
 */
#include "core/network/HostAddresses.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QNetworkInterface>
#include <QtTest/QTest>

class NetworkHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void localAddressesOfThisMachine()
    {
        const QList<QHostAddress> addresses = Util::localAddresses();
        // What the interfaces of this machine hold, taken independently.
        QList<QHostAddress> expected;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                expected << address;
        }
        // The comparison runs one way: a returned address must be among the expected ones, while
        // only a wholly empty result is held against a machine that has some.
        for (const QHostAddress& address : addresses) {
            QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
            QVERIFY(address != QHostAddress(QHostAddress::LocalHost));
            QVERIFY2(expected.contains(address), qPrintable(address.toString()));
            QVERIFY(Util::isLocalAddress(address));
            // The same address as an IPv4-mapped IPv6 one.
            QVERIFY(Util::isLocalAddress(QHostAddress("::ffff:" + address.toString())));
        }
        // A machine with loopback alone gives an empty expected list, which is worth a warning but
        // is no failure.
        if (expected.isEmpty())
            QWARN("this machine has no IPv4 interface address besides loopback");
        else
            QVERIFY(!addresses.isEmpty());
    }

    void addressesThatAreNotLocal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("loopback") << "127.0.0.1";
        QTest::newRow("IPv6 loopback") << "::1";
        QTest::newRow("documentation range") << "198.51.100.7";
        QTest::newRow("null") << "";
    }
    void addressesThatAreNotLocal()
    {
        QFETCH(QString, address);
        QVERIFY(!Util::isLocalAddress(QHostAddress(address)));
    }

    void resolving_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IPv4 text") << "127.0.0.1"
                                   << "127.0.0.1";
        QTest::newRow("IPv6 text") << "::1"
                                   << "::1";
        QTest::newRow("surrounding blanks") << " 10.1.2.3 "
                                            << "10.1.2.3";
    }
    void resolving()
    {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QString error;
        QCOMPARE(resolveHostAddress(host, &error), QHostAddress(expected));
        // Success must leave the error text empty, since a filled one signals a failed lookup.
        QVERIFY(error.isEmpty());
    }

    void resolvingNames()
    {
        QString error;
        const QHostAddress localhost = resolveHostAddress("localhost", &error);
        QVERIFY2(localhost.isLoopback(), qPrintable(localhost.toString() + error));

        // Has to be announced before the call that logs it; the test also fails if the warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^resolveHostAddress: dns lookup failed for host"));
        // The top-level domain "invalid" is reserved, so no name below it can exist.
        const QHostAddress none = resolveHostAddress("no-such-host.invalid", &error);
        QVERIFY(none.isNull());
        QVERIFY2(error.startsWith("dns lookup failed for host no-such-host.invalid. "), qPrintable(error));
        // Being longer than the fixed prefix means that a reason follows it.
        QVERIFY(error.size() > QString("dns lookup failed for host no-such-host.invalid. ").size());
    }
};

RIZIVE_TEST(NetworkHelpersTest)
#include "NetworkHelpersTest.moc"
