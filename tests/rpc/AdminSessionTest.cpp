#include "rpc/session/AdminSession.h"

#include "RpcTestSupport.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/peers/Peers.h"
#include "testing/rpc/StandInRpcServer.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkInterface>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using Admin::Server;
using RpcTest::streamed;
using Testing::StandInAdminServer;
using Testing::StandInAdminUser;
using Testing::StandInRpcAnswer;

namespace {

// An upper bound, not a pause: the waits using it return as soon as their condition holds, so its
// length costs time only in a failing run.
const int connectWaitMs = 15000;
// The connection test's interval in the cases whose server comes back, instead of 10000 ms.
const int serviceTestIntervalMs = 200;

// A started stand-in admin server, the admin service's routes placed at it, and a session with a fixed
// address.
struct SessionFixture
{
    // Public so that a case can set versions, users or channels before start() and read the
    // recorded logins and calls afterwards.
    StandInAdminServer admin;
    std::unique_ptr<Server> session;
    // Every connectionChanged from the session's start on.
    std::unique_ptr<QSignalSpy> connections;

    // Waits for the session to come up; with expectUp false, for the server to have been asked its
    // versions, after which the session has decided.
    bool start(bool expectUp = true)
    {
        // On false neither the session nor the spy exists.
        if (!admin.start())
            return false;
        // The routes have to stand before the session is created, because it begins to connect on
        // its own and would otherwise meet a server without them.
        admin.placeAdminService();
        session = std::make_unique<Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
        // No event loop runs between the constructor and this spy, so a connectionChanged
        // delivered through the loop cannot slip past it.
        connections = std::make_unique<QSignalSpy>(session.get(), &ManagedServer::connectionChanged);
        QSignalSpy& up = *connections;
        // A session that turns the server down emits nothing to wait for, so progress is read from
        // the calls the server recorded. True means that the third call has arrived, not that the
        // session has handled its answer; a caller that needs the decision has to wait a little
        // longer.
        if (!expectUp) {
            // version, release, build: the third call is the last the session makes before deciding.
            return QTest::qWaitFor([&] { return versionCalls() >= 3; }, connectWaitMs);
        }
        // The order matters: wait() must succeed before first() is read, since first() on an empty
        // spy is invalid. The first announcement must also carry true, so a session that reports a
        // loss before coming up fails here.
        return up.wait(connectWaitMs) && up.first().first().toBool() && session->isConnected();
    }

    int versionCalls() const
    {
        int count = 0;
        for (const Testing::StandInRpcCall& call : admin.rpc()->calls())
            count += call.method >= 1 && call.method <= 3 ? 1 : 0;
        return count;
    }

    bool loginDemo()
    {
        return session->login(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword(), Quarn::AppRizive)
            == Server::LoginResult::LoggedIn;
    }

    ~SessionFixture()
    {
        connections.reset();
        session.reset();
    }
};

// An IPv4 address of this machine other than loopback: where an administrator's disconnect names it.
QHostAddress machineAddress()
{
    // The first match wins. With loopback alone the loop finds nothing and the result is a null
    // address, which the caller must test for.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    return QHostAddress();
}

} // namespace

// Has no data members, so the cases share nothing through the object. The application name is
// process-wide, however, and the case that changes it has to put it back.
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
        QTest::newRow("good password") << demo << StandInAdminServer::demoPassword()
                                       << int(Server::LoginResult::LoggedIn) << true << QString() << 1;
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
        // A refused login is signalled as well: one emission carrying false, although the session
        // was not logged in before the attempt either.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), loggedIn);
        // Asked of the server, not of the session. No event loop runs between login() and this
        // line, so in the unknown-user row the session that was let in must already be closed when
        // login() returns.
        QCOMPARE(fixture.admin.loggedInUsers().size(), serverSessions);
    }

    // The server goes away and comes back on the same ports: the session reports the loss once, then
    // logs in again by itself with the credentials of the first login.
    void reconnectLogsInAgain()
    {
        SessionFixture fixture;
        QVERIFY(fixture.start());
        fixture.session->setServiceTestIntervalMs(serviceTestIntervalMs);
        QVERIFY(fixture.loginDemo());
        // Read while the server is up, because the restart has to take the same ports: the session
        // was given its RPC port at construction and is told no other.
        const quint16 rpcPort = fixture.admin.rpcPort();
        const quint16 httpPort = fixture.admin.httpPort();
        // A spy of its own, as the fixture's already holds the first announcement; here the loss
        // is entry 0 and the return entry 1.
        QSignalSpy connection(fixture.session.get(), &ManagedServer::connectionChanged);
        QSignalSpy loggedIn(fixture.session.get(), &Server::loggedInChanged);

        fixture.admin.stop();
        QTRY_COMPARE_WITH_TIMEOUT(connection.count(), 1, 5000);
        QCOMPARE(connection.at(0).first().toBool(), false);
        // The login and its rights must fall together with the connection, otherwise callers would
        // go on acting on rights that no server backs.
        QVERIFY(!fixture.session->isLoggedIn());
        QVERIFY(!fixture.session->userHasFeature(Quarn::FeatureIngest));

        QVERIFY(fixture.admin.start(rpcPort, httpPort));
        // Nothing in this case calls login() again, so becoming logged in can only be the
        // session's own doing.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.session->isLoggedIn(), 25000);
        // Exactly two, one loss and one return: attempts that failed while the server was away
        // must not have announced anything.
        QCOMPARE(connection.count(), 2);
        QCOMPARE(connection.at(1).first().toBool(), true);
        QCOMPARE(fixture.admin.loggedInUsers(), QStringList{StandInAdminServer::demoUserName()});
        QCOMPARE(loggedIn.last().first().toBool(), true);
        QVERIFY(fixture.session->userHasFeature(Quarn::FeatureIngest));
    }

    // A logout ends the session for good: after a reconnection nobody logs in.
    void logoutStopsReLogin()
    {
        SessionFixture fixture;
        QVERIFY(fixture.start());
        fixture.session->setServiceTestIntervalMs(serviceTestIntervalMs);
        QVERIFY(fixture.loginDemo());
        // Has to come before the connection is dropped, since the case is about which credentials
        // are left when the session reconnects.
        fixture.session->logout();
        QVERIFY(!fixture.session->isLoggedIn());
        QCOMPARE(fixture.admin.logoutCount(), 1);
        QSignalSpy connection(fixture.session.get(), &ManagedServer::connectionChanged);
        fixture.admin.dropConnections();
        // Two waits for two emissions: the first hears the loss, the second the return. The second
        // is given longer because it includes the session's noticing and reconnecting.
        QVERIFY(connection.wait(5000));
        QVERIFY(connection.wait(25000));
        QVERIFY(fixture.session->isConnected());
        // The one login counted is the one made before the logout; a second would mean that the
        // credentials had survived it.
        QCOMPARE(fixture.admin.loginCount(), 1);
    }

    // The rows surround 3.2.1: a fourth part of 0 makes no difference, while both a lower last
    // part and a higher middle part are turned down.
    void interfaceVersion_data()
    {
        QTest::addColumn<Version>("version");
        QTest::addColumn<bool>("announced");

        QTest::newRow("3.2.1") << Version(3, 2, 1) << true;
        QTest::newRow("3.2.1.0") << Version(3, 2, 1, 0) << true;
        QTest::newRow("3.2.0") << Version(3, 2, 0) << false;
        QTest::newRow("3.3.1") << Version(3, 3, 1) << false;
    }

    // A server of another interface version is never announced, and a login is refused as not connected.
    void interfaceVersion()
    {
        QFETCH(Version, version);
        QFETCH(bool, announced);

        SessionFixture fixture;
        // Must precede start(), as the session asks for the version while connecting.
        fixture.admin.setInterfaceVersion(version);
        QVERIFY(fixture.start(false));
        // start(false) returns when the third call is recorded, so the session still needs the
        // event loop to receive the answer and to announce itself or not.
        QTest::qWait(200);
        // The version is kept even when it is turned down, so it can still be shown to a user.
        QCOMPARE(fixture.session->serverInterfaceVersion(), version);
        QCOMPARE(fixture.connections->count(), announced ? 1 : 0);
        if (announced)
            QVERIFY(fixture.loginDemo());
    }

    void refusedHandshakeAnnouncesNothing_data()
    {
        QTest::addColumn<bool>("trialAccepted");

        QTest::newRow("trial refused") << false;
        // The test thread's trial gets in, the main connection's handshake is then refused: its socket was
        // up for a moment, but nothing had been announced, so its fall is no lost connection either.
        QTest::newRow("refused after the trial") << true;
    }

    // A handshake that the server refuses is a failed attempt: nothing is announced, neither up nor down.
    void refusedHandshakeAnnouncesNothing()
    {
        QFETCH(bool, trialAccepted);

        // Works without the fixture because the handshake itself is under test. Declared before
        // the session, the server is destroyed after it.
        Testing::StandInRpcServer server;
        // The second argument is the handshake's answer: 0 lets the client in and 1 refuses it, as
        // the two rows rely on.
        server.acceptInterface(QStringLiteral("AdminServer"), trialAccepted ? 0 : 1);
        Server session(QHostAddress(QHostAddress::LocalHost), server.port());
        QSignalSpy connection(&session, &ManagedServer::connectionChanged);
        // No event loop runs here, so the main connection waits while the trial is answered.
        QVERIFY(server.waitForAnsweredHandshakes(1, connectWaitMs));
        // The answer is switched between the two handshakes: the trial has been accepted with 0,
        // the main connection then gets 1. This works only while the event loop stands still; were
        // it running, the main connection could get in before the switch.
        if (trialAccepted) {
            server.acceptInterface(QStringLiteral("AdminServer"), 1);
            // This wait does run the event loop, which lets the main connection make its attempt,
            // the second handshake.
            QVERIFY(QTest::qWaitFor([&] { return server.answeredHandshakes() >= 2; }, connectWaitMs));
        }
        // Time for what a refusal would wrongly announce to reach the event loop.
        QTest::qWait(500);
        QVERIFY(connection.isEmpty());
        QVERIFY(!session.isConnected());
        // Login must fail from the session's own knowledge of its state, with a result and a text
        // that differ from those of a server's refusal.
        QCOMPARE(int(session.login(QStringLiteral("demo"), QStringLiteral("demo"), Quarn::AppRizive)),
                 int(Server::LoginResult::NotConnected));
        QCOMPARE(session.lastError(), QStringLiteral("Not connected to Admin server"));
    }

    // A refusal reads reason##text. The reason selects the result without regard to case, the text
    // becomes lastError, and a reason with no code of its own gives 2.
    void refusalReasons_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("lastError");

        QTest::newRow("bad password") << QStringLiteral("bad_password##Try again") << 3 << QStringLiteral("Try again");
        QTest::newRow("capitals") << QStringLiteral("BAD_PASSWORD##x") << 3 << QStringLiteral("x");
        QTest::newRow("no database") << QStringLiteral("no_database##down") << 5 << QStringLiteral("down");
        QTest::newRow("no corvanel") << QStringLiteral("no_corvanel##none") << 6 << QStringLiteral("none");
        QTest::newRow("other reason") << QStringLiteral("locked##Account locked") << 2
                                      << QStringLiteral("Account locked");
        // Empty parts are skipped before the parts are counted: "##bad_password" leaves
        // bad_password as the first part, so it is taken as the reason (3) and no text remains for
        // lastError.
        QTest::newRow("empty reason dropped") << QStringLiteral("##bad_password") << 3 << QString();
        // Without a separator the whole message is the reason. It matches none of the known ones,
        // hence 2, and there is no second part to show.
        QTest::newRow("bare text") << QStringLiteral("refused") << 2 << QString();
    }

    void refusalReasons()
    {
        QFETCH(QString, message);
        QFETCH(int, result);
        QFETCH(QString, lastError);

        SessionFixture fixture;
        QVERIFY(fixture.start());
        fixture.admin.setLoginRefusal(message);
        QCOMPARE(int(fixture.session->login(QStringLiteral("demo"), QStringLiteral("demo"), Quarn::AppRizive)), result);
        QCOMPARE(fixture.session->lastError(), lastError);
        QVERIFY(!fixture.session->isLoggedIn());
        // A refused login must not leave channel states behind, as they are read in the course of
        // a successful one.
        QVERIFY(fixture.session->channelStatus().isEmpty());
    }

    void rights_data()
    {
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("granted");

        const int ingest = Quarn::FeatureIngest;
        const int scan = Quarn::FeatureScan;
        QTest::newRow("none asked, none held") << QStringList() << false << 0 << true;
        // An empty request matches only an empty set of features: 0 against none held is granted,
        // 0 against ingest is not. Callers cannot use 0 to mean "no right needed".
        QTest::newRow("none asked, one held") << QStringList{QStringLiteral("ingest")} << false << 0 << false;
        QTest::newRow("one asked, held") << QStringList{QStringLiteral("ingest")} << false << ingest << true;
        // All requested features must be held; one of the two is not enough.
        QTest::newRow("two asked, one held")
            << QStringList{QStringLiteral("ingest")} << false << (ingest | scan) << false;
        // An administrator passes without a single listed feature.
        QTest::newRow("administrator") << QStringList() << true << (ingest | scan) << true;
    }

    void rights()
    {
        QFETCH(QStringList, features);
        QFETCH(bool, administrator);
        QFETCH(int, requested);
        QFETCH(bool, granted);

        SessionFixture fixture;
        // Added before start() so that the account exists by the time of the login.
        fixture.admin.addUser({QStringLiteral("editor"), QStringLiteral("pw"), administrator, features, 0});
        QVERIFY(fixture.start());
        const Quarn::Features flags(requested);
        // Without a login even the empty request is refused, although the same request succeeds
        // after logging in with no features. The login state is therefore tested before the flags
        // are.
        QVERIFY(!fixture.session->userHasFeature(flags));
        QCOMPARE(int(fixture.session->login(QStringLiteral("editor"), QStringLiteral("pw"), Quarn::AppRizive)), 0);
        QCOMPARE(fixture.session->userHasFeature(flags), granted);
        QCOMPARE(fixture.session->isAdministrator(), administrator);
        fixture.session->logout();
        // Back to the answer from before the login, for an administrator too: rights must not
        // outlast the logout.
        QVERIFY(!fixture.session->userHasFeature(flags));
        QVERIFY(!fixture.session->isAdministrator());
    }

    void clientFeatures()
    {
        SessionFixture fixture;
        fixture.admin.setClientFeatures({QStringLiteral("rizivecommentsearch"), QStringLiteral("Upload")});
        QVERIFY(fixture.start());
        QVERIFY(fixture.loginDemo());
        QVERIFY(fixture.session->canSearchComments());
        // The name asked for is normalised before the comparison: "Rizive-Comment_Search" in lower
        // case without - and _ gives rizivecommentsearch, which is in the list. By the same rule
        // "Upload" becomes upload, which differs from the entry as written.
        QVERIFY(fixture.session->hasClientFeature(QStringLiteral("Rizive-Comment_Search")));
        // The entries are compared as they are: a capital letter in the list never matches.
        QVERIFY(!fixture.session->hasClientFeature(QStringLiteral("Upload")));
        // Read once per run: a later change of the list is not seen.
        const int requests = fixture.admin.http()->requestCount();
        // With the list now empty, a session that asked again would answer false below; the
        // unchanged request count shows that it did not ask at all.
        fixture.admin.setClientFeatures({});
        QVERIFY(fixture.session->canSearchComments());
        QCOMPARE(fixture.admin.http()->requestCount(), requests);
    }

    void rememberMe_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("answer");

        QTest::newRow("allowed") << true << true << true;
        QTest::newRow("forbidden") << true << false << false;
        // The server would allow it, yet the answer is false: a question that cannot be put counts
        // as a refusal.
        QTest::newRow("server cannot be asked") << false << true << false;
    }

    void rememberMe()
    {
        QFETCH(bool, connected);
        QFETCH(bool, allowed);
        QFETCH(bool, answer);

        SessionFixture fixture;
        fixture.admin.setAllowRememberMe(allowed);
        QVERIFY(fixture.start());
        // The session has to come up first and then lose its server. Waiting for the announced
        // loss makes sure that the question is put to a session that knows it is disconnected.
        if (!connected) {
            QSignalSpy down(fixture.session.get(), &ManagedServer::connectionChanged);
            fixture.admin.stop();
            QVERIFY(down.wait(5000));
        }
        QCOMPARE(fixture.session->getAllowRememberMe(), answer);
    }

    void databaseServer_data()
    {
        QTest::addColumn<QString>("networkMode");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("expected");

        QTest::newRow("answered") << QStringLiteral("manual") << QStringLiteral("10.1.2.3")
                                  << QStringLiteral("10.1.2.3");
        // An empty string makes a null QHostAddress, both as the server's answer and as the
        // expected result.
        QTest::newRow("manual mode, no answer") << QStringLiteral("manual") << QString() << QString();
        // When nothing is answered in this mode, the session falls back on the host it was
        // constructed with, here loopback.
        QTest::newRow("discovered mode, no answer: the admin host")
            << QStringLiteral("auto") << QString() << QStringLiteral("127.0.0.1");
    }

    void databaseServer()
    {
        QFETCH(QString, networkMode);
        QFETCH(QString, answered);
        QFETCH(QString, expected);

        SessionFixture fixture;
        fixture.admin.setNetworkMode(networkMode);
        QVERIFY(fixture.start());
        ServiceDetails details;
        details.setAddress(QHostAddress(answered));
        details.setPort(3306);
        fixture.admin.rpc()->answer(QStringLiteral("AdminServer"), 18,
                                    StandInRpcAnswer::ok(streamed([&](QDataStream& out) { out << details; })));
        QCOMPARE(fixture.session->getDatabaseServerDetails().address(), QHostAddress(expected));
        QCOMPARE(int(fixture.session->getNetworkMode()),
                 int(networkMode == QLatin1String("manual") ? Server::NetworkMode::Manual
                                                            : Server::NetworkMode::Discovered));
        // A found address is kept; an empty answer is asked again.
        fixture.admin.rpc()->clearCalls();
        fixture.session->getDatabaseServerDetails();
        QCOMPARE(fixture.admin.rpc()->calls().isEmpty(), !expected.isEmpty());
    }

    // A change of this user's rights raises both feature signals; a change to another user raises
    // just the one that names the user. Adding or deleting a user concerns the list of users and
    // leaves the feature signals silent.
    void userUpdates_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("featuresChanged");
        QTest::addColumn<int>("userFeaturesChanged");
        QTest::addColumn<int>("usersChanged");

        const QString demo = StandInAdminServer::demoUserName();
        QTest::newRow("permissions of this user")
            << QStringLiteral("user:updated:permissions") << demo << true << 1 << 1 << 0;
        QTest::newRow("metadata of another user")
            << QStringLiteral("user:updated:metadata") << QStringLiteral("other") << true << 0 << 1 << 0;
        QTest::newRow("user added") << QStringLiteral("user:added") << QStringLiteral("other") << true << 0 << 0 << 1;
        QTest::newRow("user deleted") << QStringLiteral("user:deleted") << QStringLiteral("other") << true << 0 << 0
                                      << 1;
        QTest::newRow("other subject") << QStringLiteral("asset:updated") << demo << false << 0 << 0 << 0;
    }

    void userUpdates()
    {
        QFETCH(QString, subject);
        QFETCH(QString, user);
        QFETCH(bool, handled);
        QFETCH(int, featuresChanged);
        QFETCH(int, userFeaturesChanged);
        QFETCH(int, usersChanged);

        SessionFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.loginDemo());
        QSignalSpy features(fixture.session.get(), &Server::featuresChanged);
        QSignalSpy userFeatures(fixture.session.get(), &Server::userFeaturesChanged);
        QSignalSpy users(fixture.session.get(), &Server::usersChanged);
        // Carries multicam as its one feature, so that the last check can tell whether the record
        // was applied to the logged-in user.
        const QVariantMap record{{QStringLiteral("user_id"), 7},
                                 {QStringLiteral("username"), user},
                                 {QStringLiteral("is_administrator"), false},
                                 {QStringLiteral("features"), QStringList{QStringLiteral("multicam")}}};
        QCOMPARE(fixture.session->handleMessage(subject, record), handled);
        QCOMPARE(features.count(), featuresChanged);
        QCOMPARE(userFeatures.count(), userFeaturesChanged);
        QCOMPARE(users.count(), usersChanged);
        // The name is read only when an emission is expected, as first() on an empty spy is
        // invalid.
        if (userFeaturesChanged)
            QCOMPARE(userFeatures.first().first().toString(), user);
        // Another user's record must not give its rights to this session, so multicam may appear
        // just in the row where this user's features changed.
        QCOMPARE(fixture.session->userHasFeature(Quarn::FeatureMulticam), featuresChanged == 1);
    }

    // The recipient is compared without regard to case, both for "all" and for a user name. A
    // payload without a text is dropped, even when it is addressed to everyone.
    void userMessage_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("shown");

        const QString text = QStringLiteral("Server restarts at noon");
        QTest::newRow("to all, in capitals")
            << QVariantMap{{QStringLiteral("recipient"), QStringLiteral("ALL")}, {QStringLiteral("message"), text}}
            << true;
        QTest::newRow("to this user, other case")
            << QVariantMap{{QStringLiteral("recipient"), StandInAdminServer::demoUserName().toUpper()},
                           {QStringLiteral("message"), text}}
            << true;
        QTest::newRow("to another user") << QVariantMap{{QStringLiteral("recipient"), QStringLiteral("other")},
                                                        {QStringLiteral("message"), text}}
                                         << false;
        QTest::newRow("without a message")
            << QVariantMap{{QStringLiteral("recipient"), QStringLiteral("all")}} << false;
    }

    // The message reaches the receiver from the event loop, after the delivery returned: a modal box
    // shown by the receiver never runs inside the dispatcher.
    void userMessage()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(bool, shown);

        SessionFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.loginDemo());
        QSignalSpy messages(fixture.session.get(), &Server::systemMessage);
        // The result is false even for a message that will be shown, so it cannot be used to tell
        // whether the message was meant for this user.
        QVERIFY(!fixture.session->handleMessage(QStringLiteral("admin:user:message"), payload));
        QCOMPARE(messages.count(), 0);
        // Runs the queued emission. The count is 0 before this line and 1 after it for a message
        // that is shown.
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(messages.first().first().toString(), payload.value(QStringLiteral("message")).toString());
    }

    // Application, machine and user must all match. The first row meets all three and each later
    // row breaks exactly one, so a dropped condition shows up in a row of its own.
    void administratorDisconnect_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("thisMachine");
        QTest::addColumn<bool>("thisUser");
        QTest::addColumn<bool>("ends");

        QTest::newRow("this client") << QStringLiteral("rizive") << true << true << true;
        QTest::newRow("another application") << QStringLiteral("ingest") << true << true << false;
        QTest::newRow("another machine") << QStringLiteral("rizive") << false << true << false;
        QTest::newRow("another user") << QStringLiteral("rizive") << true << false << false;
    }

    void administratorDisconnect()
    {
        QFETCH(QString, app);
        QFETCH(bool, thisMachine);
        QFETCH(bool, thisUser);
        QFETCH(bool, ends);

        const QHostAddress local = machineAddress();
        if (local.isNull())
            QSKIP("this machine has no address but loopback");
        // Kept for restoring once the message has been handled, as the name is shared by the whole
        // process.
        const QString applicationName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Rizive"));
        SessionFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.loginDemo());
        QSignalSpy disconnected(fixture.session.get(), &Server::disconnectedByAdministrator);
        // The fixed host comes from a range reserved for documentation, so this machine should not
        // hold it.
        const QVariantMap session{
            {QStringLiteral("app"), app},
            {QStringLiteral("host"), thisMachine ? local.toString() : QStringLiteral("192.0.2.1")}};
        const QVariantMap message{
            {QStringLiteral("username"), thisUser ? StandInAdminServer::demoUserName() : QStringLiteral("other")},
            {QStringLiteral("reason"), QStringLiteral("Maintenance")},
            {QStringLiteral("sessions"), QVariantList{session}}};
        QVERIFY(!fixture.session->handleMessage(QStringLiteral("admin:user:disconnect"), message));
        QCoreApplication::setApplicationName(applicationName);
        // Checked before the event loop runs: the announcement is made during delivery, while the
        // end of the application follows through the loop.
        QCOMPARE(disconnected.count(), ends ? 1 : 0);
        // The event loop is told to end with 2; a guard ends it otherwise.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        // Where no end is expected the guard itself is the expected way out, so its time is spent
        // in full and kept short. Where one is expected, the guard is merely a limit.
        guard.start(ends ? 5000 : 300);
        // The exit code tells the two apart: 2 comes from the session, -1 from the guard.
        QCOMPARE(QCoreApplication::exec(), ends ? 2 : -1);
        if (ends) {
            QCOMPARE(disconnected.first().first().toString(), QStringLiteral("Maintenance"));
            // Logged out on the server and detached.
            QCOMPARE(fixture.admin.logoutCount(), 1);
            QVERIFY(!fixture.session->isConnected());
            QVERIFY(!fixture.session->isLoggedIn());
        } else {
            QVERIFY(fixture.session->isLoggedIn());
        }
    }

    // Through the broker: the session registered with a dispatcher hears the administrator's message and
    // a change of this user's rights.
    void messagesThroughTheBroker()
    {
        // Without a usable broker address the case ends here, before anything is started.
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (!broker.isValid())
            return;
        SessionFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.loginDemo());
        // A new exchange name per run keeps runs that share a broker from hearing one another's
        // messages.
        const QString exchange = QStringLiteral("rizive_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Two separate dispatchers, so that what the session hears has travelled through the
        // broker and was not handed over within one object.
        SystemMessageHandler sender(exchange);
        SystemMessageHandler receiving(exchange);
        for (SystemMessageHandler* dispatcher : {&sender, &receiving}) {
            dispatcher->setProviders({broker.host}, broker.port);
            dispatcher->setCredentials(qMakePair(broker.user, broker.password));
        }
        fixture.session->registerMessageHandler(&receiving);
        QSignalSpy messages(fixture.session.get(), &Server::systemMessage);
        QSignalSpy features(fixture.session.get(), &Server::featuresChanged);

        // Posted until heard: the receiving queue is bound only some time after the connection opens.
        const QVariantMap message{{QStringLiteral("recipient"), QStringLiteral("all")},
                                  {QStringLiteral("message"), QStringLiteral("hello")}};
        QElapsedTimer clock;
        clock.start();
        // Each round posts one copy and waits up to 500 ms, so about 40 copies at most go out in
        // 20000 ms. Several may arrive, which is why the checks below look at the first message
        // and not at the count.
        while (messages.isEmpty() && clock.elapsed() < 20000) {
            sender.postMessage(SystemMessage(QStringLiteral("admin:user:message"), message));
            messages.wait(500);
        }
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.first().first().toString(), QStringLiteral("hello"));

        // Posted once: the message heard above proves that the receiving queue is bound by now.
        sender.postMessage(
            SystemMessage(QStringLiteral("user:updated:permissions"),
                          QVariantMap{{QStringLiteral("user_id"), 1},
                                      {QStringLiteral("username"), StandInAdminServer::demoUserName()},
                                      {QStringLiteral("is_administrator"), false},
                                      {QStringLiteral("features"), QStringList{QStringLiteral("scheduling")}}}));
        QVERIFY(features.wait(10000));
        QVERIFY(fixture.session->userHasFeature(Quarn::FeatureScheduling));
        // The announced list replaces the rights from the login and is not added to them:
        // scheduling is in, ingest is gone.
        QVERIFY(!fixture.session->userHasFeature(Quarn::FeatureIngest));
        // The dispatchers were declared after the fixture and would be destroyed before it. Ending
        // the session here lets it go while the dispatcher it is registered with still exists.
        fixture.session.reset();
    }

    void channels()
    {
        SessionFixture fixture;
        // Channel 2 is both forbidden to this user and taken by another; 1 and 3 are allowed and
        // free.
        fixture.admin.setChannels({{1, true, QString()}, {2, false, QStringLiteral("other")}, {3, true, QString()}});
        QVERIFY(fixture.start());
        QSignalSpy inUse(fixture.session.get(), &Server::channelsInUseChanged);
        QVERIFY(fixture.loginDemo());
        // The login's own read announces nothing.
        QCOMPARE(inUse.count(), 0);
        QCOMPARE(fixture.session->allowedChannels(), (QList<int>{1, 3}));
        QCOMPARE(fixture.session->freeChannels(), (QList<int>{1, 3}));
        QCOMPARE(fixture.session->channelUser(2), QStringLiteral("other"));

        fixture.admin.rpc()->clearCalls();
        // Has to be set before the call that warns. Qt Test also fails the case if the announced
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Admin::Server::acquire: invalid id");
        // An id of 0 is turned down locally, which the empty call record on the next line
        // confirms.
        QVERIFY(!fixture.session->acquire(0));
        QVERIFY(fixture.admin.rpc()->calls().isEmpty());
        QVERIFY(fixture.session->acquire(3));
        // Refused because another user holds channel 2; the failed attempt must not show up among
        // this user's channels below.
        QVERIFY(!fixture.session->acquire(2));
        fixture.admin.announceChannels();
        QVERIFY(inUse.wait(5000));
        // One announcement gives one signal, whatever the number of channels listed.
        QCOMPARE(inUse.count(), 1);
        // Channel 3 has moved from the free list to this user's: free was 1 and 3, and is now 1
        // alone.
        QCOMPARE(fixture.session->userChannels(), QList<int>{3});
        QCOMPARE(fixture.session->freeChannels(), QList<int>{1});
    }
};

// The moc file has to be included below because a class with Q_OBJECT is defined in this source
// and not in a header.
RIZIVE_TEST(AdminSessionTest)
#include "AdminSessionTest.moc"
