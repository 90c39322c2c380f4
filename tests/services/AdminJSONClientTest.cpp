#include "services/admin/AdminJSONClient.h"

#include "DiscoveryTestSupport.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using Testing::StandInAdminServer;

namespace {

// The stand-in admin server with the admin service placed at its HTTP port.
struct AdminServiceFixture
{
    // Open to the tests, which add users, replace replies and read the request count through it.
    StandInAdminServer admin;

    // Returns false without placing anything when the server does not start, so callers wrap it in
    // QVERIFY and leave the test there.
    bool start()
    {
        if (!admin.start())
            return false;
        admin.placeAdminService();
        return true;
    }
};

} // namespace

// Each test has its own server, but the last error is read through static calls and so belongs to
// no single client.
class AdminJSONClientTest : public QObject
{
    Q_OBJECT

private slots:
    void userLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("administrator");

        QTest::newRow("demo user") << StandInAdminServer::demoUserName() << 1 << false;
        // Id 2 and the administrator flag both differ from the demo user's values, so an answer
        // about the wrong user cannot pass.
        QTest::newRow("name with a blank") << QStringLiteral("night shift") << 2 << true;
        // An unknown name gives a user with id 0 and no administrator rights; the caller has to
        // test the id.
        QTest::newRow("unknown") << QStringLiteral("nobody") << 0 << false;
    }

    void userLookup()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(bool, administrator);

        AdminServiceFixture fixture;
        fixture.admin.addUser({QStringLiteral("night shift"), QStringLiteral("pw"), true, {}, 2});
        QVERIFY(fixture.start());
        Admin::JSONClient client(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        const Quarn::UserData user = client.getUser(name);
        QCOMPARE(user.userID(), id);
        QCOMPARE(user.isAdministrator(), administrator);
    }

    // Only valid media spaces come back; an invalid one is dropped with its JSON text in the log.
    void mediaSpaces()
    {
        AdminServiceFixture fixture;
        QVERIFY(fixture.start());
        // Both entries have a name; id 3 is kept and id 0 is what makes the second one invalid.
        fixture.admin.setMediaSpaces(
            {QVariantMap{{QStringLiteral("mediaspace_id"), 3}, {QStringLiteral("name"), QStringLiteral("Main")}},
             QVariantMap{{QStringLiteral("mediaspace_id"), 0}, {QStringLiteral("name"), QStringLiteral("Broken")}}});
        Admin::JSONClient client(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        // Has to be announced before the call, and the test fails if the warning never comes. The
        // option lets ".*" run across line breaks between the message and the JSON text.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("discards invalid media space data.*Broken"),
                                                QRegularExpression::DotMatchesEverythingOption));
        const QList<Quarn::MediaSpaceData> spaces = client.getUserMediaSpaces();
        QCOMPARE(spaces.size(), 1);
        QCOMPARE(spaces.first().name(), QStringLiteral("Main"));
    }

    void featuresAndServiceDetails()
    {
        AdminServiceFixture fixture;
        QVERIFY(fixture.start());
        fixture.admin.setClientFeatures({QStringLiteral("Rizive-Comment-Search")});
        fixture.admin.setServiceDetails(QStringLiteral("amqp"),
                                        {{QStringLiteral("address"), QStringLiteral("127.0.0.1")},
                                         {QStringLiteral("port"), 5672},
                                         {QStringLiteral("username"), QStringLiteral("quarn")},
                                         {QStringLiteral("password"), QStringLiteral("secret")}});
        Admin::JSONClient client(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        QCOMPARE(client.getFeatures(), QStringList{QStringLiteral("Rizive-Comment-Search")});

        const ServiceDetails amqp = client.serviceDetails(Quarn::Service::Amqp);
        QCOMPARE(amqp.address(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(amqp.userName(), QStringLiteral("quarn"));
        QCOMPARE(amqp.password(), QStringLiteral("secret"));
        // The list form gives one entry for the one set of details stored above.
        QCOMPARE(client.serviceDetailsList(Quarn::Service::Amqp).size(), 1);

        // A service the admin server does not know: empty details and the failure in the last error.
        QVERIFY(client.serviceDetails(Quarn::Service::Scan).address().isNull());
        QVERIFY(Util::JSONClient::hasLastError());
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 404);
    }

    // Asked straight at an address, a service the cluster does not run (404) is an answer, not a fault:
    // empty details without a warning. Any other failure still warns.
    void serviceDetailsAtAnAddress()
    {
        AdminServiceFixture fixture;
        QVERIFY(fixture.start());
        Admin::JSONClient client(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        {
            // The block ends this capture before the next one begins, so the warning counted below
            // can only come from the second request.
            DiscoveryTest::MessageCapture capture;
            QVERIFY(
                client.serviceDetails(Quarn::Service::Sso, QHostAddress(QHostAddress::LocalHost)).address().isNull());
            QVERIFY2(capture.warnings().isEmpty(), qPrintable(capture.warnings().join(QLatin1Char('\n'))));
        }
        // From here the same request gets 500 instead of 404, and exactly one warning is due.
        fixture.admin.http()->route("GET", QStringLiteral("/service-details/sso")).reply(500);
        DiscoveryTest::MessageCapture capture;
        QVERIFY(client.serviceDetails(Quarn::Service::Sso, QHostAddress(QHostAddress::LocalHost)).address().isNull());
        QCOMPARE(capture.warnings().size(), 1);
    }

    // With an address the client packages are asked once, directly; a failure leaves no last error.
    void clientsAtAnAddress()
    {
        AdminServiceFixture fixture;
        QVERIFY(fixture.start());
        fixture.admin.setClients({QVariantMap{{QStringLiteral("product"), QStringLiteral("rizive")},
                                              {QStringLiteral("version"), QStringLiteral("2024.1")},
                                              {QStringLiteral("filename"), QStringLiteral("rizive.deb")}}});
        Admin::JSONClient client(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        const auto offered = client.getClients(QHostAddress(QHostAddress::LocalHost));
        // The first member tells whether the request succeeded, the second holds the packages. An
        // empty list alone would not show a failure.
        QVERIFY(offered.first);
        QCOMPARE(offered.second.size(), 1);
        QCOMPARE(offered.second.first().filename, QStringLiteral("rizive.deb"));

        // Taken before the refused call: the count may rise by one only, which proves that a 503
        // is not tried again.
        const int requests = fixture.admin.http()->requestCount();
        fixture.admin.http()->route("GET", QStringLiteral("/clients")).reply(503);
        // Two warnings belong to the one failure, one from the HTTP layer and one naming the path,
        // and both must appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("SyncHttp")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("get: \"/clients\" failed")));
        const auto refused = client.getClients(QHostAddress(QHostAddress::LocalHost));
        QVERIFY(!refused.first);
        QVERIFY(refused.second.isEmpty());
        QVERIFY(!Util::JSONClient::hasLastError());
        QCOMPARE(fixture.admin.http()->requestCount(), requests + 1);
    }
};

RIZIVE_TEST(AdminJSONClientTest)
#include "AdminJSONClientTest.moc"
