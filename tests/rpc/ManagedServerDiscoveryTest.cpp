#include "core/settings/Settings.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorConsul.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/discovery/StandInConsul.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using Testing::StandInConsul;

namespace ManagedServerDiscoveryTestData {

const int connectWaitMs = 15000;
const QUuid adminMachine(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a0a0}"));

StandInConsul::Registration adminRegistration()
{
    StandInConsul::Registration registration;
    registration.service = QStringLiteral("admin");
    registration.serviceId = QStringLiteral("admin-local");
    registration.serviceAddress = QStringLiteral("127.0.0.1");
    registration.nodeName = QStringLiteral("standin");
    registration.nodeAddress = QStringLiteral("127.0.0.1");
    registration.port = 1;
    registration.meta.insert(QStringLiteral("machine_id"), adminMachine.toString(QUuid::WithoutBraces));
    return registration;
}

} // namespace ManagedServerDiscoveryTestData

// A managed connection that follows discovery: it waits while no server is known, and connects by
// itself once a Consul poll names one. Manual locations (always found first, and never taken away)
// would hide the agent's answers from any later case of this process, so they are left to the login's
// tests.
class ManagedServerDiscoveryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandInConsul> m_consul;

private slots:
    void initTestCase()
    {
        m_consul = std::make_unique<StandInConsul>();
        // A service that no node runs: every poll reads an answer.
        m_consul->setCatalog({QStringLiteral("api")});
        m_consul->setHealth(QStringLiteral("api"), {});
        qputenv("CONSUL_HTTP_ADDR", m_consul->agentText().toLatin1());
        ServiceMonitorConsul::resetConsulHost();
        Settings::instance()->setValue(registerSettingsKey("consul/poll-interval"), 1, Settings::Level::Override);
        QCOMPARE(ServiceMonitor::instance()->monitorKind(), int(ServiceMonitor::Kind::Consul));
    }

    void connectsOncePolled()
    {
        ServiceMonitor* monitor = ServiceMonitor::instance();
        QVERIFY(monitor->firstService(Quarn::Service::Admin).address.isNull());

        Testing::StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        m_consul->clearRequests();
        Admin::Server session(QHostAddress(QHostAddress::Any), admin.rpcPort());
        QSignalSpy connections(&session, &ManagedServer::connectionChanged);
        // Several polls that know no admin server.
        QVERIFY(QTest::qWaitFor([&] { return m_consul->requests().size() >= 6; }, connectWaitMs));
        QVERIFY(!session.isConnected());
        QCOMPARE(connections.count(), 0);

        m_consul->setCatalog({QStringLiteral("api"), QStringLiteral("admin")});
        m_consul->setHealth(QStringLiteral("admin"), {ManagedServerDiscoveryTestData::adminRegistration()});
        QVERIFY(connections.wait(connectWaitMs));
        QCOMPARE(connections.first().first().toBool(), true);
        QVERIFY(session.isConnected());
        QCOMPARE(session.address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(session.login(Testing::StandInAdminServer::demoUserName(), Testing::StandInAdminServer::demoPassword(),
                              Quarn::AppRizive)
                == Admin::Server::LoginResult::LoggedIn);
        session.shutdown();
    }

    void cleanupTestCase()
    {
        Settings::instance()->setValue(registerSettingsKey("consul/poll-interval"), QVariant(),
                                       Settings::Level::Override);
    }
};

RIZIVE_TEST(ManagedServerDiscoveryTest)
#include "ManagedServerDiscoveryTest.moc"
