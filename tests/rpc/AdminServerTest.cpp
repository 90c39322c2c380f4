#include "rpc/admin/AdminServer.h"

#include "RpcTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <vector>

using RpcTest::streamed;
using Testing::StandInRpcAnswer;
using Testing::StandInRpcServer;

namespace {

const QString adminName = QStringLiteral("AdminServer");

using AdminCase = RpcTest::MethodCase<iadmin::AdminServer>;

QByteArray serviceDetailsBytes(const char* address, qint16 port, const QString& user)
{
    return streamed([&](QDataStream& out) {
        out << QHostAddress(QString::fromLatin1(address)) << port << user << QStringLiteral("pw")
            << QStringLiteral("/root");
    });
}

void checkServiceDetails(const ServiceDetails& details, const char* address, quint16 port, const QString& user)
{
    QCOMPARE(details.address(), QHostAddress(QString::fromLatin1(address)));
    QCOMPARE(details.port(), port);
    QCOMPARE(details.userName(), user);
    QCOMPARE(details.password(), QStringLiteral("pw"));
    QCOMPARE(details.root(), QStringLiteral("/root"));
    QVERIFY(details.share().isEmpty());
    QVERIFY(!details.hasMount());
}

const std::vector<AdminCase>& adminCases()
{
    static const QUuid server = QUuid::fromString(QStringLiteral("{0b6c2f1e-4c1a-4e0f-9a51-6d1f1f3a2b10}"));
    static const std::vector<AdminCase> cases = {
        {"pingServer", 0, {}, {}, [](iadmin::AdminServer& c) { c.pingServer(); }},
        {"version",
         1,
         {},
         streamed([](QDataStream& out) { out << qint32(3) << qint32(3) << qint32(3) << qint32(-1); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.version(), Version(3, 3, 3)); }},
        {"build",
         2,
         {},
         streamed([](QDataStream& out) { out << QStringLiteral("20231012"); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.build(), QStringLiteral("20231012")); }},
        {"release",
         3,
         {},
         streamed([](QDataStream& out) { out << qint32(2023) << qint32(1) << qint32(-1) << qint32(-1); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.release(), Version(2023, 1)); }},
        {"login", 4, streamed([](QDataStream& out) {
             out << QStringLiteral("ann") << QStringLiteral("secret") << qint32(1) << QStringLiteral("Rizive/2023.1");
         }),
         streamed([](QDataStream& out) { out << true; }),
         [](iadmin::AdminServer& c) {
             QVERIFY(c.login(QStringLiteral("ann"), QStringLiteral("secret"), Quarn::AppRizive,
                             QStringLiteral("Rizive/2023.1")));
         }},
        {"logout", 5, {}, {}, [](iadmin::AdminServer& c) { c.logout(); }},
        {"acquireChannel", 6, streamed([](QDataStream& out) { out << qint32(12); }),
         streamed([](QDataStream& out) { out << false; }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.acquireChannel(12), false); }},
        {"releaseChannel",
         7,
         streamed([](QDataStream& out) { out << qint32(-3); }),
         {},
         [](iadmin::AdminServer& c) { c.releaseChannel(-3); }},
        {"getChannelStatus",
         8,
         {},
         streamed([](QDataStream& out) {
             out << quint32(2) << qint32(4) << true << QStringLiteral("ann") << qint32(5) << false << QString();
         }),
         [](iadmin::AdminServer& c) {
             const QList<iadmin::ChannelStatus> list = c.getChannelStatus();
             QCOMPARE(list.size(), 2);
             QCOMPARE(list.at(0).channelID, 4);
             QVERIFY(list.at(0).inUse);
             QCOMPARE(list.at(0).user, QStringLiteral("ann"));
             QCOMPARE(list.at(1).channelID, 5);
             QVERIFY(!list.at(1).inUse);
         }},
        {"getUserCodecs", 9, streamed([](QDataStream& out) { out << qint32(7); }),
         streamed([](QDataStream& out) { out << quint32(1) << qint32(33) << QStringLiteral("XDCAM HD 50"); }),
         [](iadmin::AdminServer& c) {
             const QList<iadmin::Codec> list = c.getUserCodecs(7);
             QCOMPARE(list.size(), 1);
             QCOMPARE(list.at(0).id, 33);
             QCOMPARE(list.at(0).name, QStringLiteral("XDCAM HD 50"));
         }},
        {"getUserInputs", 10, streamed([](QDataStream& out) { out << qint32(7); }), streamed([](QDataStream& out) {
             out << quint32(1) << server << QStringLiteral("card 1") << qint32(2) << QStringLiteral("SDI 2");
         }),
         [](iadmin::AdminServer& c) {
             const QList<iadmin::Source> list = c.getUserInputs(7);
             QCOMPARE(list.size(), 1);
             QCOMPARE(list.at(0).serverID, server);
             QCOMPARE(list.at(0).deviceName, QStringLiteral("card 1"));
             QCOMPARE(list.at(0).number, 2);
             QCOMPARE(list.at(0).label, QStringLiteral("SDI 2"));
         }},
        {"getServer", 11, streamed([](QDataStream& out) { out << qint32(7); }),
         streamed([](QDataStream& out) { out << server; }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.getServer(7), server); }},
        {"getLoggedInUsers",
         12,
         {},
         streamed([](QDataStream& out) {
             out << quint32(1) << QStringLiteral("bob") << QHostAddress(QStringLiteral("10.1.2.3")) << qint32(2);
         }),
         [](iadmin::AdminServer& c) {
             const QList<iadmin::LoggedInUser> list = c.getLoggedInUsers();
             QCOMPARE(list.size(), 1);
             QCOMPARE(list.at(0).userName, QStringLiteral("bob"));
             QCOMPARE(list.at(0).address, QHostAddress(QStringLiteral("10.1.2.3")));
             QCOMPARE(int(list.at(0).app), 2);
         }},
        {"getProxyMountDetails",
         13,
         {},
         streamed([](QDataStream& out) {
             out << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c") << QStringLiteral("d");
         }),
         [](iadmin::AdminServer& c) {
             const iadmin::ProxyMountDetails details = c.getProxyMountDetails();
             QCOMPARE(details.texts[0], QStringLiteral("a"));
             QCOMPARE(details.texts[3], QStringLiteral("d"));
         }},
        {"getScanMountDetails",
         14,
         {},
         streamed([](QDataStream& out) { out << QStringLiteral("u") << QStringLiteral("v"); }),
         [](iadmin::AdminServer& c) {
             const iadmin::UserDetails details = c.getScanMountDetails();
             QCOMPARE(details.first, QStringLiteral("u"));
             QCOMPARE(details.second, QStringLiteral("v"));
         }},
        {"getAutomationMountDetails",
         15,
         {},
         streamed([](QDataStream& out) { out << QStringLiteral("x") << QString(); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.getAutomationMountDetails().first, QStringLiteral("x")); }},
        {"getProxyManagementConfig",
         16,
         {},
         streamed([](QDataStream& out) {
             out << true << false << true << false << false << true << qint32(9) << true
                 << QStringList{QStringLiteral("p")} << false << QTime(1, 2, 3) << QDate(2024, 5, 6) << qint32(0)
                 << qint32(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0) << true;
         }),
         [](iadmin::AdminServer& c) {
             const ProxyManagementConfig config = c.getProxyManagementConfig();
             QVERIFY(config.flags[0]);
             QVERIFY(config.flags[5]);
             QCOMPARE(config.number, 9);
             QCOMPARE(config.texts, QStringList{QStringLiteral("p")});
             QCOMPARE(config.time, QTime(1, 2, 3));
             QCOMPARE(config.date, QDate(2024, 5, 6));
             QCOMPARE(config.repeatInterval, TimeInterval(0, 0, 1, 0, 0, 0));
             QVERIFY(config.ninthFlag);
         }},
        {"getCorvanelMasterServerDetails",
         17,
         {},
         serviceDetailsBytes("10.0.0.1", 80, QStringLiteral("m")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getCorvanelMasterServerDetails(), "10.0.0.1", 80, QStringLiteral("m"));
         }},
        {"getDatabaseServerDetails",
         18,
         {},
         serviceDetailsBytes("10.0.0.2", 3306, QStringLiteral("db")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getDatabaseServerDetails(), "10.0.0.2", 3306, QStringLiteral("db"));
         }},
        {"getFileServerDetails",
         19,
         {},
         serviceDetailsBytes("10.0.0.3", 8080, QStringLiteral("f")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getFileServerDetails(), "10.0.0.3", 8080, QStringLiteral("f"));
         }},
        {"getScanServerDetails",
         20,
         {},
         serviceDetailsBytes("10.0.0.4", 1, QStringLiteral("s")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getScanServerDetails(), "10.0.0.4", 1, QStringLiteral("s"));
         }},
        {"getAutomationServerDetails",
         21,
         {},
         serviceDetailsBytes("10.0.0.5", 2, QStringLiteral("a")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getAutomationServerDetails(), "10.0.0.5", 2, QStringLiteral("a"));
         }},
        {"getDravelServerDetails",
         22,
         {},
         serviceDetailsBytes("10.0.0.6", 3, QStringLiteral("d")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getDravelServerDetails(), "10.0.0.6", 3, QStringLiteral("d"));
         }},
        {"getIngestServersDetails",
         23,
         {},
         QByteArray::fromHex("00000002") + serviceDetailsBytes("10.0.1.1", 12110, QStringLiteral("i1"))
             + serviceDetailsBytes("10.0.1.2", 12110, QStringLiteral("i2")),
         [](iadmin::AdminServer& c) {
             const QList<ServiceDetails> list = c.getIngestServersDetails();
             QCOMPARE(list.size(), 2);
             checkServiceDetails(list.at(1), "10.0.1.2", 12110, QStringLiteral("i2"));
         }},
        {"getVaulkMasterServerDetails",
         24,
         {},
         serviceDetailsBytes("10.0.0.7", 12100, QStringLiteral("v")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getVaulkMasterServerDetails(), "10.0.0.7", 12100, QStringLiteral("v"));
         }},
        {"setVaulkEnabled", 25, QByteArray::fromHex("01"), {}, [](iadmin::AdminServer& c) { c.setVaulkEnabled(true); }},
        {"getVaulkEnabled",
         26,
         {},
         QByteArray::fromHex("01"),
         [](iadmin::AdminServer& c) { QVERIFY(c.getVaulkEnabled()); }},
        {"getNetworkMode",
         27,
         {},
         streamed([](QDataStream& out) { out << QStringLiteral("automatic"); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.getNetworkMode(), QStringLiteral("automatic")); }},
        {"setNetworkMode",
         28,
         streamed([](QDataStream& out) { out << QStringLiteral("manual"); }),
         {},
         [](iadmin::AdminServer& c) { c.setNetworkMode(QStringLiteral("manual")); }},
        {"getServerName", 29, streamed([](QDataStream& out) { out << qint32(8); }),
         streamed([](QDataStream& out) { out << QStringLiteral("ingest-2"); }),
         [](iadmin::AdminServer& c) { QCOMPARE(c.getServerName(8), QStringLiteral("ingest-2")); }},
        {"getTobrinIngestServersDetails",
         30,
         {},
         QByteArray::fromHex("00000000"),
         [](iadmin::AdminServer& c) { QVERIFY(c.getTobrinIngestServersDetails().isEmpty()); }},
        {"setAllowRememberMe",
         31,
         QByteArray::fromHex("00"),
         {},
         [](iadmin::AdminServer& c) { c.setAllowRememberMe(false); }},
        {"getAllowRememberMe",
         32,
         {},
         QByteArray::fromHex("00"),
         [](iadmin::AdminServer& c) { QVERIFY(!c.getAllowRememberMe()); }},
        {"getDevicecontrolServerDetails",
         33,
         {},
         serviceDetailsBytes("::1", 9, QStringLiteral("dc")),
         [](iadmin::AdminServer& c) {
             checkServiceDetails(c.getDevicecontrolServerDetails(), "::1", 9, QStringLiteral("dc"));
         }},
    };
    return cases;
}

} // namespace

class AdminServerTest : public QObject
{
    Q_OBJECT

private slots:
    void goldenBytes_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < adminCases().size(); ++i)
            QTest::newRow(adminCases()[i].name) << int(i);
    }

    void goldenBytes()
    {
        QFETCH(int, index);
        const AdminCase& c = adminCases()[size_t(index)];
        RpcTest::checkMethodCase(c);
    }

    void wholeRequestFrame()
    {
        // The frame as a byte-for-byte record: id, payload length, method 4, two texts, the app, the agent.
        RpcTest::Fixture<iadmin::AdminServer> fixture;
        fixture.server.answer(adminName, 4, StandInRpcAnswer::ok(QByteArray::fromHex("01")));
        QVERIFY(fixture.client.login(QStringLiteral("a"), QStringLiteral("b"), Quarn::AppRizive, QStringLiteral("c")));
        const Testing::StandInRpcCall call = fixture.server.calls().value(0);
        QCOMPARE(StandInRpcServer::frame(call.packetID, call.payload).mid(4).toHex(),
                 QByteArray("0000001a"
                            "00000004"
                            "000000020061"
                            "000000020062"
                            "00000001"
                            "000000020063"));
    }

    void remoteExceptions_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("expectedType");
        QTest::addColumn<QString>("expectedMessage");
        QTest::newRow("login") << "LoginException"
                               << "LoginException"
                               << "bad password";
        QTest::newRow("channel") << "ChannelException"
                                 << "ChannelException"
                                 << "bad password";
        QTest::newRow("service details, declared by no method") << "ServiceDetailsException"
                                                                << "ServiceDetailsException"
                                                                << "bad password";
        QTest::newRow("proxy") << "ProxyException"
                               << "ProxyException"
                               << "bad password";
        QTest::newRow("transport name") << "QRPC::TimeoutException"
                                        << "QRPC::TimeoutException"
                                        << "bad password";
        QTest::newRow("ingest's class") << "ModuleException"
                                        << "QRPC::UnknownExceptionException"
                                        << "ModuleException: bad password";
        QTest::newRow("other case") << "loginexception"
                                    << "QRPC::UnknownExceptionException"
                                    << "loginexception: bad password";
        QTest::newRow("with namespace") << "iadmin::LoginException"
                                        << "QRPC::UnknownExceptionException"
                                        << "iadmin::LoginException: bad password";
        QTest::newRow("write failure is not sent back") << "QRPC::FailedWriteException"
                                                        << "QRPC::UnknownExceptionException"
                                                        << "QRPC::FailedWriteException: bad password";
    }

    void remoteExceptions()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, expectedType);
        QFETCH(QString, expectedMessage);
        RpcTest::Fixture<iadmin::AdminServer> fixture;
        fixture.server.answer(adminName, 4, StandInRpcAnswer::exception(typeName, QStringLiteral("bad password")));
        if (expectedType == QLatin1String("QRPC::UnknownExceptionException"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was not declared in the tcidl file"));
        try {
            fixture.client.login(QStringLiteral("ann"), QStringLiteral("x"), Quarn::AppRizive, QString());
            QFAIL("no exception");
        } catch (const QRPC::Exception& e) {
            QCOMPARE(e.typeName(), expectedType);
            QCOMPARE(e.message(), expectedMessage);
        }
        // Each class is catchable as itself.
        fixture.server.answer(adminName, 6, StandInRpcAnswer::exception(QStringLiteral("ChannelException"), QString()));
        QVERIFY_EXCEPTION_THROWN(fixture.client.acquireChannel(1), iadmin::ChannelException);
    }

    void signalPackets()
    {
        RpcTest::Fixture<iadmin::AdminServer> fixture;
        QSignalSpy channels(&fixture.client, &iadmin::AdminServer::channelStatusChanged);
        QSignalSpy pings(&fixture.client, &iadmin::AdminServer::pingClient);
        fixture.server.sendSignal(adminName, StandInRpcServer::signalPayload(0));
        fixture.server.sendSignal(adminName, StandInRpcServer::signalPayload(1, streamed([](QDataStream& out) {
                                                                                 out << quint32(1) << qint32(4) << true
                                                                                     << QStringLiteral("ann");
                                                                             })));
        // A list cut short, or one claiming more entries than a packet could hold, is refused: an
        // empty list would tell that every channel is free.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("signal 1 of AdminServer .* is shorter than its arguments"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("signal 1 of AdminServer .* is shorter than its arguments"));
        fixture.server.sendSignal(adminName, StandInRpcServer::signalPayload(1, QByteArray::fromHex("00000003000000")));
        fixture.server.sendSignal(adminName, StandInRpcServer::signalPayload(1, QByteArray::fromHex("7fffffff")));
        fixture.server.sendSignal(adminName, StandInRpcServer::signalPayload(0));
        QTRY_COMPARE(pings.count(), 2);
        QCOMPARE(channels.count(), 1);
        const QList<iadmin::ChannelStatus> first = channels.at(0).at(0).value<QList<iadmin::ChannelStatus>>();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.at(0).user, QStringLiteral("ann"));
    }

    void callsThroughTheMetaObject()
    {
        RpcTest::Fixture<iadmin::AdminServer> fixture;
        fixture.server.answer(adminName, 29,
                              StandInRpcAnswer::ok(streamed([](QDataStream& out) { out << QStringLiteral("n"); })));
        QString name;
        QVERIFY(QMetaObject::invokeMethod(&fixture.client, "getServerName", Qt::DirectConnection,
                                          Q_RETURN_ARG(QString, name), Q_ARG(int, 3)));
        QCOMPARE(name, QStringLiteral("n"));
    }
};

RIZIVE_TEST(AdminServerTest)

#include "AdminServerTest.moc"
