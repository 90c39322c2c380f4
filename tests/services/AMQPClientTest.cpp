#include "services/messages/AMQPClient.h"

#include "MessagesTestSupport.h"
#include "services/messages/AMQPPublish.h"
#include "services/messages/AMQPSubscribe.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using MessagesTest::LogCapture;
using MessagesTest::ObservedMessage;
using MessagesTest::ObserverQueue;
using Quarn::AMQP::Client;
using Quarn::AMQP::Publish;
using Quarn::AMQP::Subscribe;

namespace {

template <typename T>
void pointAt(T& connection, const Testing::PeerAddress& broker, const QString& exchange, int ttlMs)
{
    connection.setHost(broker.host);
    connection.setPort(broker.port);
    connection.setCredentials(broker.user, broker.password);
    connection.setExchange(exchange);
    connection.setTtl(ttlMs);
}

// A loopback port that nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

// The broker connections of the system messages, against the RabbitMQ server of the tests: the
// publisher and the subscriber on connections of their own, the properties the broker sees, and the
// failures a client must ride out (a wrong password, a broker that is not there).
class AMQPClientTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_broker = Testing::Peers::amqp(); }

    void initRefused_data()
    {
        QTest::addColumn<bool>("subscriber");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("exchange");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("warning");
        QTest::newRow("publish without host")
            << false << QString() << "x" << false << "Quarn::AMQP::Publish::init() - host not set";
        QTest::newRow("publish without exchange")
            << false << "127.0.0.1" << QString() << false << "Quarn::AMQP::Publish::init() - exchange not set";
        QTest::newRow("publish twice") << false << "127.0.0.1"
                                       << "x" << true << "Quarn::AMQP::Publish::init() - called twice";
        QTest::newRow("subscribe without host")
            << true << QString() << "x" << false << "Quarn::AMQP::Subscribe::init() - host not set";
        QTest::newRow("subscribe without exchange")
            << true << "127.0.0.1" << QString() << false << "Quarn::AMQP::Subscribe::init() - exchange not set";
        QTest::newRow("subscribe twice") << true << "127.0.0.1"
                                         << "x" << true << "Quarn::AMQP::Subscribe::init() - called twice";
    }
    void initRefused()
    {
        QFETCH(bool, subscriber);
        QFETCH(QString, host);
        QFETCH(QString, exchange);
        QFETCH(bool, twice);
        QFETCH(QString, warning);

        std::unique_ptr<Quarn::AMQP::Connection> connection;
        std::function<bool()> init;
        if (subscriber) {
            auto* subscribe = new Subscribe;
            connection.reset(subscribe);
            init = [subscribe] { return subscribe->init(); };
        } else {
            auto* publish = new Publish;
            connection.reset(publish);
            init = [publish] { return publish->init(); };
        }
        connection->setHost(host);
        connection->setPort(closedPort());
        connection->setExchange(exchange);
        if (twice)
            QVERIFY(init());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(!init());
        QCOMPARE(connection->findChildren<Client*>().size(), twice ? 1 : 0);
    }

    void sendBeforeInit()
    {
        Publish publish;
        QVERIFY(publish.sendMessage(QByteArray(), QStringLiteral("application/json")));
        QTest::ignoreMessage(QtWarningMsg, "Quarn::AMQP::Publish::sendMessage() - called before init");
        QVERIFY(!publish.sendMessage(QByteArray("x"), QStringLiteral("application/json")));
    }

    // A publisher and a subscriber, each on its own connection: every body arrives, in order, with a
    // queue time-to-live or without one.
    void publishAndReceive_data()
    {
        QTest::addColumn<int>("ttlMs");
        QTest::newRow("no ttl") << 0;
        QTest::newRow("ttl") << 60000;
    }
    void publishAndReceive()
    {
        QFETCH(int, ttlMs);
        if (!m_broker.isValid())
            return;
        const QString exchange = MessagesTest::uniqueExchange();
        Subscribe subscribe;
        pointAt(subscribe, m_broker, exchange, ttlMs);
        QList<QByteArray> received;
        connect(&subscribe, &Subscribe::messageReceived, this, [&](const QByteArray& body) { received.append(body); });
        QVERIFY(subscribe.init());
        Publish publish;
        pointAt(publish, m_broker, exchange, ttlMs);
        QVERIFY(publish.init());
        QTRY_VERIFY_WITH_TIMEOUT(subscribe.isConnected() && publish.isConnected(), 20000);
        QVERIFY(subscribe.isSocketConnected());
        QVERIFY(!subscribe.hasError());

        QList<QByteArray> sent;
        for (int i = 0; i < 200; ++i) {
            sent.append(QByteArray("message ") + QByteArray::number(i) + QByteArray(i % 7 * 100, 'x'));
            QVERIFY(publish.sendMessage(sent.last(), QStringLiteral("application/json")));
        }
        // Larger than a frame: the body arrives in several.
        sent.append(QByteArray(300 * 1024, 'b'));
        QVERIFY(publish.sendMessage(sent.last(), QStringLiteral("application/octet-stream")));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), sent.size(), 20000);
        QCOMPARE(received, sent);
    }

    // What the broker sees of a published message: the content type, and the ttl as its expiration,
    // after which an unread message is gone.
    void expiration_data()
    {
        QTest::addColumn<int>("ttlMs");
        QTest::addColumn<QByteArray>("expiration");
        QTest::newRow("no ttl") << 0 << QByteArray();
        QTest::newRow("ttl") << 400 << QByteArray("400");
    }
    void expiration()
    {
        QFETCH(int, ttlMs);
        QFETCH(QByteArray, expiration);
        if (!m_broker.isValid())
            return;
        const QString exchange = MessagesTest::uniqueExchange();
        ObserverQueue observer;
        const QString failure = observer.open(m_broker, exchange, exchange, false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Publish publish;
        pointAt(publish, m_broker, exchange, ttlMs);
        QVERIFY(publish.init());
        QTRY_VERIFY_WITH_TIMEOUT(publish.isConnected(), 20000);

        QVERIFY(publish.sendMessage(QByteArray("{\"key\":\"a\"}"), QStringLiteral("application/json")));
        ObservedMessage message;
        QVERIFY(QTest::qWaitFor([&] { return observer.get(&message); }, 5000));
        QCOMPARE(message.body, QByteArray("{\"key\":\"a\"}"));
        QCOMPARE(message.contentType, QByteArray("application/json"));
        QCOMPARE(message.expiration, expiration);

        QVERIFY(publish.sendMessage(QStringLiteral("left unread")));
        QTest::qWait(ttlMs + 600);
        const bool kept = observer.get(&message);
        QCOMPARE(kept, ttlMs == 0);
        if (kept) {
            QCOMPARE(message.body, QByteArray("left unread"));
            QCOMPARE(message.contentType, QByteArray("text/plain"));
        }
    }

    // A refused login is a clear error, said once and tried again only after minutes: trying again at once
    // cannot mend an account. The password shows in no log line, debug lines included.
    void wrongPassword()
    {
        if (!m_broker.isValid())
            return;
        QLoggingCategory::setFilterRules(QStringLiteral("services.messages.debug=true"));
        const QString password = QStringLiteral("wrong-") + m_broker.password;
        LogCapture log;
        Client client;
        client.setBroker({m_broker.host, m_broker.port, m_broker.user, password});
        Quarn::AMQP::Topology topology;
        topology.exchange = MessagesTest::uniqueExchange();
        client.setTopology(topology);
        QSignalSpy failed(&client, &Client::failed);
        client.open();
        QVERIFY(failed.wait(20000));
        // Past the pauses a lost connection would be tried again after (1 s, 2 s, 4 s).
        QVERIFY(!failed.wait(8000));
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!client.isOpen());
        QVERIFY(client.hasError());
        QVERIFY(client.isLoginRefused());
        QVERIFY2(client.lastError().contains(QStringLiteral("ACCESS_REFUSED")), qPrintable(client.lastError()));
        QCOMPARE(log.lines().filter(QStringLiteral("refused the login")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("amqp://%1@").arg(m_broker.user)));
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(password), "the password was logged");
    }

    // The broker closes the channel of a publisher whose exchange went away. The close shows at the
    // next publish, before its body goes into a channel the broker no longer reads, though the event
    // loop has not run since the close came.
    void publishHearsACloseFirst()
    {
        if (!m_broker.isValid())
            return;
        const QString exchange = MessagesTest::uniqueExchange();
        ObserverQueue observer;
        QCOMPARE(observer.open(m_broker, exchange, MessagesTest::uniqueExchange(), false), QString());
        Publish publish;
        pointAt(publish, m_broker, exchange, 0);
        QVERIFY(publish.init());
        QTRY_VERIFY_WITH_TIMEOUT(publish.isConnected(), 20000);
        QVERIFY(publish.sendMessage(QByteArray("before"), QStringLiteral("application/json")));
        // The broker takes the two connections apart: the deletion could overtake "before" and have it
        // answered with the close meant for "lost".
        ObservedMessage routed;
        QVERIFY(QTest::qWaitFor([&] { return observer.get(&routed); }, 20000));
        QCOMPARE(routed.body, QByteArray("before"));
        QVERIFY(observer.deleteExchange(exchange));
        // Accepted locally; the broker answers it with a close.
        QVERIFY(publish.sendMessage(QByteArray("lost"), QStringLiteral("application/json")));
        QThread::msleep(1500);
        QVERIFY(!publish.sendMessage(QByteArray("after"), QStringLiteral("application/json")));
        QVERIFY(!publish.isConnected());
    }

    // Nothing listens: open() returns at once, the failure is reported and retried after growing pauses
    // until close(); the log says the spell once, not each try.
    void brokerAbsent()
    {
        LogCapture log;
        Client client;
        client.setBroker(
            {QStringLiteral("127.0.0.1"), closedPort(), QStringLiteral("quarn"), QStringLiteral("secret")});
        Quarn::AMQP::Topology topology;
        topology.exchange = MessagesTest::uniqueExchange();
        topology.subscribe = true;
        client.setTopology(topology);
        QList<qint64> failedAtMs;
        QElapsedTimer clock;
        clock.start();
        connect(&client, &Client::failed, this, [&] { failedAtMs.append(clock.elapsed()); });
        QSignalSpy failed(&client, &Client::failed);
        client.open();
        QVERIFY(!client.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(failedAtMs.size() >= 4, 30000);
        QVERIFY2(client.lastError().startsWith(QStringLiteral("connect: ")), qPrintable(client.lastError()));
        QVERIFY(!client.isLoginRefused());
        // 1 s, 2 s, 4 s (each with up to a quarter more); the retry runs on a coarse timer, which Qt lets
        // fire up to 5 % early.
        for (int i = 1; i < 4; ++i) {
            const qint64 pause = failedAtMs[i] - failedAtMs[i - 1];
            QVERIFY2(pause >= (950 << (i - 1)), qPrintable(QStringLiteral("pause %1: %2 ms").arg(i).arg(pause)));
        }
        QCOMPARE(log.lines().filter(QStringLiteral("cannot connect to")).size(), 1);
        QVERIFY(!client.publish(QByteArray("x"), QStringLiteral("text/plain"), 0));
        client.close();
        failed.clear();
        QVERIFY(!failed.wait(2500));
    }

    // The program keeps a client per exchange; a broker away is said once, not once per client.
    void brokerAbsentForTwoClients()
    {
        LogCapture log;
        const Quarn::AMQP::BrokerAddress broker{QStringLiteral("127.0.0.1"), closedPort(), QStringLiteral("quarn"),
                                                QStringLiteral("secret")};
        Client messages;
        Client system;
        for (Client* client : {&messages, &system}) {
            client->setBroker(broker);
            Quarn::AMQP::Topology topology;
            topology.exchange = MessagesTest::uniqueExchange();
            topology.subscribe = client == &messages;
            client->setTopology(topology);
        }
        QSignalSpy messagesFailed(&messages, &Client::failed);
        QSignalSpy systemFailed(&system, &Client::failed);
        messages.open();
        system.open();
        QTRY_VERIFY_WITH_TIMEOUT(messagesFailed.size() >= 2 && systemFailed.size() >= 2, 20000);
        QCOMPARE(log.lines().filter(QStringLiteral("cannot connect to")).size(), 1);
        // Closed, the clients leave the outage: a later one is said again.
        messages.close();
        system.close();
        Client later;
        later.setBroker(broker);
        Quarn::AMQP::Topology topology;
        topology.exchange = MessagesTest::uniqueExchange();
        later.setTopology(topology);
        QSignalSpy laterFailed(&later, &Client::failed);
        later.open();
        QVERIFY(laterFailed.wait(10000));
        QCOMPARE(log.lines().filter(QStringLiteral("cannot connect to")).size(), 2);
        later.close();
    }

private:
    Testing::PeerAddress m_broker;
};

RIZIVE_TEST(AMQPClientTest)
#include "AMQPClientTest.moc"
