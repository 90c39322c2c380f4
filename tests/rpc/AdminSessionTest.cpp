#include "rpc/session/AdminSession.h"

#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using Admin::Server;
using Testing::StandInAdminServer;

namespace {

const int connectWaitMs = 15000;

// A started stand-in admin server, the admin service's routes placed at it, and a session with a fixed
// address that has come up.
struct SessionFixture
{
    StandInAdminServer admin;
    std::unique_ptr<Server> session;

    bool start()
    {
        if (!admin.start())
            return false;
        Services::ServiceLocation location;
        location.address = QHostAddress(QHostAddress::LocalHost);
        location.port = admin.httpPort();
        location.scheme = 0;
        Services::ServiceLocations::set(Quarn::Service::Admin, location);
        session = std::make_unique<Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
        QSignalSpy up(session.get(), &ManagedServer::connectionChanged);
        return up.wait(connectWaitMs) && up.first().first().toBool() && session->isConnected();
    }

    ~SessionFixture() { Services::ServiceLocations::clear(Quarn::Service::Admin); }
};

} // namespace

class AdminSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void loginOutcomes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<int>("serverSessions");

        const QString demo = StandInAdminServer::demoUserName();
        QTest::newRow("good password") << demo << StandInAdminServer::demoPassword() << int(Server::LoginResult::LoggedIn)
                                       << true << QString() << 1;
        QTest::newRow("bad password") << demo << QStringLiteral("wrong") << int(Server::LoginResult::BadPassword)
                                      << false << QStringLiteral("Wrong user name or password") << 0;
        // The server lets an unknown name in; the user lookup refuses it, and the server's session must
        // not outlive the refusal.
        QTest::newRow("unknown user") << QStringLiteral("nobody") << QStringLiteral("x")
                                      << int(Server::LoginResult::Refused) << false
                                      << QStringLiteral("Failed to get user details from api service") << 0;
    }

    void loginOutcomes()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, result);
        QFETCH(bool, loggedIn);
        QFETCH(QString, lastError);
        QFETCH(int, serverSessions);

        SessionFixture fixture;
        QVERIFY(fixture.start());
        QSignalSpy changed(fixture.session.get(), &Server::loggedInChanged);
        QCOMPARE(int(fixture.session->login(user, password, Quarn::AppRizive)), result);
        QCOMPARE(fixture.session->isLoggedIn(), loggedIn);
        QCOMPARE(fixture.session->lastError(), lastError);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), loggedIn);
        QCOMPARE(fixture.admin.loggedInUsers().size(), serverSessions);
    }
};

RIZIVE_TEST(AdminSessionTest)
#include "AdminSessionTest.moc"
