#include "services/discovery/ConsulJSONClient.h"

#include "DiscoveryTestSupport.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/StandInConsul.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using namespace DiscoveryTest;
using Testing::StandInConsul;

namespace {

std::unique_ptr<Consul::JSONClient> clientOf(const StandInConsul& consul)
{
    auto client = std::make_unique<Consul::JSONClient>(QHostAddress(QHostAddress::LocalHost), consul.port());
    client->setTimeoutSeconds(5);
    return client;
}

} // namespace

// The Consul agent's client against the stand-in agent: paths and query words, the token header, and
// the replies it reads.
class ConsulJSONClientTest : public QObject
{
    Q_OBJECT

private slots:
    void consistencyModes_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("callerMode");
        QTest::addColumn<QByteArray>("target");
        // An empty setting leaves the caller's mode in force, while a set one overrides it in
        // either direction. An unknown word also overrides: "eventual" with a Stale caller ends as
        // the default mode, with no query word and a warning.
        QTest::newRow("none, caller stale")
            << QString() << int(Consul::ConsistencyMode::Stale) << QByteArray("/v1/catalog/services?stale");
        QTest::newRow("none, caller default")
            << QString() << int(Consul::ConsistencyMode::Default) << QByteArray("/v1/catalog/services");
        QTest::newRow("STALE in capitals")
            << "STALE" << int(Consul::ConsistencyMode::Default) << QByteArray("/v1/catalog/services?stale");
        QTest::newRow("consistent wins") << "consistent" << int(Consul::ConsistencyMode::Stale)
                                         << QByteArray("/v1/catalog/services?consistent");
        QTest::newRow("other word is default")
            << "eventual" << int(Consul::ConsistencyMode::Stale) << QByteArray("/v1/catalog/services");
    }
    void consistencyModes()
    {
        QFETCH(QString, setting);
        QFETCH(int, callerMode);
        QFETCH(QByteArray, target);
        StandInConsul consul;
        consul.setCatalog({QStringLiteral("admin")});
        SettingsScope settings;
        settings.set("consul/consistency-mode", setting);
        if (setting == QLatin1String("eventual"))
            QTest::ignoreMessage(QtWarningMsg, "unknown consistency mode string: \"eventual\"");
        auto client = clientOf(consul);
        // The mode travels through the test data as an int, a type QtTest columns take without
        // registration, and is cast back here.
        client->setConsistencyMode(Consul::ConsistencyMode(callerMode));
        QCOMPARE(client->services(), QStringList{QStringLiteral("admin")});
        QCOMPARE(consul.requests().last().target, target);
    }

    void token()
    {
        EnvironmentScope environment;
        StandInConsul consul;
        consul.setCatalog({});
        // A token once read is kept for the process, and the first half of this case needs a
        // request without one. It can therefore only run before another case has read a token.
        const bool alreadyRead = !Consul::JSONClient::token().isEmpty();
        if (alreadyRead)
            QSKIP("a token was read earlier in this process");
        environment.unset("CONSUL_HTTP_TOKEN");
        clientOf(consul)->services();
        QVERIFY(!consul.requests().last().hasHeader("X-Consul-Token"));
        // The header is expected on the very next client, so finding no token earlier must not
        // have been remembered as the final answer.
        environment.set("CONSUL_HTTP_TOKEN", "s3cr3t-token");
        // The capture starts before the requests that carry the token, so the checks at the end
        // cover the lines of the successful and of the failed one.
        MessageCapture capture;
        clientOf(consul)->services();
        QCOMPARE(consul.requests().last().header("X-Consul-Token"), QByteArray("s3cr3t-token"));
        // A failed request logs nothing of the token either.
        consul.failEverything(500, "denied");
        // The last error lives until the next client is made or destroyed on the thread.
        auto failing = clientOf(consul);
        failing->services();
        QVERIFY(Util::JSONClient::hasLastError());
        QVERIFY(!Util::JSONClient::lastErrorMessage().contains(QLatin1String("s3cr3t")));
        // At least one line has to be captured, or the search for the token below would pass on an
        // empty log.
        QVERIFY(!capture.lines().isEmpty());
        QVERIFY(!capture.contains(QStringLiteral("s3cr3t")));
    }

    void catalogue()
    {
        StandInConsul consul;
        consul.setCatalog({QStringLiteral("web"), QStringLiteral("consul")});
        // The names come back sorted, not in the order they were registered.
        QCOMPARE(clientOf(consul)->services(), (QStringList{QStringLiteral("consul"), QStringLiteral("web")}));
        consul.setCatalog({});
        QVERIFY(clientOf(consul)->services().isEmpty());
        QVERIFY(!Util::JSONClient::hasLastError());
    }

    void keys()
    {
        StandInConsul consul;
        auto client = clientOf(consul);
        {
            // A missing key is the agent's answer for "no leader", not a fault.
            MessageCapture capture;
            // The 404 stays visible in the status, so a caller can still tell a missing key from
            // other empty results, but no warning may be logged for it.
            Consul::KeyData missing = client->key(QStringLiteral("service/admin/leader"));
            QVERIFY(!missing.isValid());
            QCOMPARE(Util::JSONClient::lastHttpStatus(), 404);
            QCOMPARE(capture.warnings(), QStringList());
        }

        const QUuid machine = QUuid::createUuid();
        consul.setLeader(QStringLiteral("admin"), machine, QStringLiteral("alpha"));
        const Consul::KeyData held = client->key(QStringLiteral("service/admin/leader"));
        QVERIFY(held.isValid());
        // A session on the key is what marks it as held. The last argument of the next setLeader
        // call, false, leaves the key without one.
        QVERIFY(!held.session.isNull());
        QCOMPARE(held.value.toMap().value(QStringLiteral("hostname")).toString(), QStringLiteral("alpha"));
        QCOMPARE(QUuid(held.value.toMap().value(QStringLiteral("machine_id")).toString()), machine);

        consul.setLeader(QStringLiteral("scan"), machine, QStringLiteral("alpha"), false);
        QVERIFY(client->key(QStringLiteral("service/scan/leader")).session.isNull());

        // A 200 with an empty array has no entry to read and must give the same invalid data as a
        // missing key, without touching a first element.
        consul.service().route("GET", QStringLiteral("/v1/kv/empty")).reply(200, "[]");
        const Consul::KeyData empty = client->key(QStringLiteral("empty"));
        QVERIFY(!empty.isValid());
        QVERIFY(empty.session.isNull());
    }

    void health()
    {
        StandInConsul consul;
        StandInConsul::Registration registration;
        registration.service = QStringLiteral("admin");
        registration.serviceAddress = QStringLiteral("10.0.0.5");
        registration.port = 12104;
        // The copy is taken after the common fields are filled in, then gets its own id and loses
        // its address and port.
        StandInConsul::Registration bare = registration;
        bare.serviceId = QStringLiteral("admin-2");
        bare.serviceAddress.clear();
        bare.port = -1;
        consul.setHealth(QStringLiteral("admin"), {registration, bare});
        const QList<Consul::ServiceHealthData> entries = clientOf(consul)->health(QStringLiteral("admin"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).service.port, 12104);
        QCOMPARE(entries.at(0).service.address, QHostAddress(QStringLiteral("10.0.0.5")));
        QCOMPARE(entries.at(0).node.address, QHostAddress(QStringLiteral("10.0.0.9")));
        QCOMPARE(entries.at(0).checks.size(), 1);
        QVERIFY(entries.at(0).checks.at(0).isPassing());
        // Absent values stay recognisable: the port remains -1 and the address null, and the
        // node's address is not put in their place.
        QCOMPARE(entries.at(1).service.port, -1);
        QVERIFY(entries.at(1).service.address.isNull());

        // A check without "CheckID" is dropped.
        QVariantMap entry = StandInConsul::healthEntry(registration);
        // The entry already holds one complete check. The one appended here has only a status, so
        // the count after reading must still be 1.
        QVariantList checks = entry.value(QStringLiteral("Checks")).toList();
        checks.append(QVariantMap{{QStringLiteral("Status"), QStringLiteral("passing")}});
        entry.insert(QStringLiteral("Checks"), checks);
        Consul::ServiceHealthData read;
        read.fromJSON(entry);
        QCOMPARE(read.checks.size(), 1);
    }

    // A teardown stops a poll between the reply and its reading, or while the entries are read:
    // nothing is given, and nothing counts as an error.
    void stopCheck_data()
    {
        QTest::addColumn<int>("answersBeforeStop");
        QTest::newRow("before reading the reply") << 0;
        QTest::newRow("while reading the entries") << 1;
    }

    void stopCheck()
    {
        QFETCH(int, answersBeforeStop);
        StandInConsul consul;
        QList<StandInConsul::Registration> registrations;
        // The index is spread over the last two address parts to keep each address valid and
        // distinct: 300 gives 300 / 256 = 1 and 300 % 256 = 44, so 10.0.1.44.
        for (int i = 0; i < 1000; ++i) {
            StandInConsul::Registration registration;
            registration.service = QStringLiteral("admin");
            registration.serviceId = QStringLiteral("admin-%1").arg(i);
            registration.serviceAddress = QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256);
            registration.port = 12104;
            registrations.append(registration);
        }
        consul.setHealth(QStringLiteral("admin"), registrations);
        auto client = clientOf(consul);
        // Without a stop check all 1000 entries are read, which proves that the empty list below
        // comes from the stop and not from the reply.
        QCOMPARE(client->health(QStringLiteral("admin")).size(), 1000);

        int asked = 0;
        // The check answers false for the first answersBeforeStop questions and true from then on.
        // With 0 the first question stops the call; with 1 the first passes and the second stops
        // it, so the client has to ask again after it has the reply.
        client->setStopCheck([&] { return asked++ >= answersBeforeStop; });
        QVERIFY(client->health(QStringLiteral("admin")).isEmpty());
        QVERIFY(!Util::JSONClient::hasLastError());
        // The counter exceeds the limit only once a true answer was given, so an empty list for
        // some other reason would fail here.
        QVERIFY(asked > answersBeforeStop);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("lastError");
        // Only a failed request sets the last error. A 200 whose body can't be used gives an empty
        // result with no last error, so callers can't rely on hasLastError() to notice it.
        QTest::newRow("server error") << 500 << QByteArray("boom") << true;
        QTest::newRow("garbage") << 200 << QByteArray("<html>not json") << false;
        QTest::newRow("wrong shape") << 200 << QByteArray("[1,2,3]") << false;
        QTest::newRow("truncated") << 200 << QByteArray("{\"admin\": [") << false;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, lastError);
        StandInConsul consul;
        if (status == 200)
            consul.answerGarbage(body);
        else
            consul.failEverything(status, body);
        auto client = clientOf(consul);
        QVERIFY(client->services().isEmpty());
        // This is read right after services(), before the next two requests can change the shared
        // state.
        QCOMPARE(Util::JSONClient::hasLastError(), lastError);
        QVERIFY(!client->key(QStringLiteral("k")).isValid());
        const QList<Consul::ServiceHealthData> health = client->health(QStringLiteral("admin"));
        // A body of the wrong shape may give no entries or entries without a service name; either
        // is accepted, as long as no service is made up.
        QVERIFY(health.isEmpty() || health.first().service.service.isEmpty());
    }

    void repliesAreReadUpToALimit()
    {
        // A reply above the limit fails, whether its length is declared or not; one at it is read.
        StandInConsul consul;
        // Builds valid JSON of exactly the given size. The head is 19 bytes and the closing quote
        // and brace are 2, so 16777216 bytes need 16777195 fill characters. Being valid, the reply
        // can only be turned down for its size.
        const auto catalogue = [](qint64 bytes) -> QByteArray {
            const QByteArray head("{\"admin\":[],\"pad\":\"");
            return head + QByteArray(int(bytes) - head.size() - 2, 'x') + "\"}";
        };
        auto client = clientOf(consul);
        consul.service()
            .route("GET", QStringLiteral("/v1/catalog/services"))
            .reply(200, catalogue(Consul::JSONClient::MaxReplyBytes));
        // Both top-level keys count as service names, so "pad" is listed next to "admin".
        QCOMPARE(client->services(), (QStringList{QStringLiteral("admin"), QStringLiteral("pad")}));
        consul.service()
            .route("GET", QStringLiteral("/v1/catalog/services"))
            .reply(200, catalogue(Consul::JSONClient::MaxReplyBytes + 1));
        // Two warnings are expected for one request: the first for the dropped reply, the second
        // for the request that fails because of it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is larger than 16777216 bytes; dropped"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("/v1/catalog/services.* failed"));
        QVERIFY(client->services().isEmpty());
        QVERIFY(Util::JSONClient::hasLastError());
        QVERIFY2(Util::JSONClient::lastErrorMessage().contains(QStringLiteral("reply larger than 16777216 bytes")),
                 qPrintable(Util::JSONClient::lastErrorMessage()));
    }

    void agentDown()
    {
        quint16 port;
        {
            StandInConsul gone;
            port = gone.port();
        }
        Consul::JSONClient client(QHostAddress(QHostAddress::LocalHost), port);
        client.setTimeoutSeconds(2);
        QVERIFY(client.services().isEmpty());
        // Unlike an empty catalogue, an unreachable agent must leave a last error; the empty list
        // alone doesn't show the difference.
        QVERIFY(Util::JSONClient::hasLastError());
    }
};

RIZIVE_TEST(ConsulJSONClientTest)
#include "ConsulJSONClientTest.moc"
