#include "services/messages/SystemMessageHandler.h"

#include "MessagesTestSupport.h"
#include "core/settings/Settings.h"
#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/messages/AMQPServiceMonitor.h"
#include "services/messages/AMQPSubscribe.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/TestRegistry.h"
#include "testing/peers/RabbitMqNode.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <thread>

using MessagesTest::LogCapture;
using MessagesTest::ObservedMessage;
using MessagesTest::ObserverQueue;

namespace SystemMessageHandlerTesting {

// Records what it is asked; answers as told and runs an action on each message.
class RecordingReceiver : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    using SystemMessageHandlerInterface::handleMessage;
    bool handleMessage(const QString& subject, const QVariant& value) override
    {
        subjects.append(subject);
        values.append(value);
        if (action)
            action();
        return answer;
    }

    // The values of the messages of one subject, in arrival order.
    QVariantList valuesOf(const QString& subject) const
    {
        QVariantList found;
        for (int i = 0; i < subjects.size(); ++i) {
            if (subjects[i] == subject)
                found.append(values[i]);
        }
        return found;
    }

    QStringList subjects;
    QVariantList values;
    bool answer = false;
    std::function<void()> action;
};

quint16 closedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

std::unique_ptr<SystemMessageHandler> dispatcherOn(const Testing::PeerAddress& broker, const QString& exchange)
{
    auto dispatcher = std::make_unique<SystemMessageHandler>(exchange);
    dispatcher->setProviders({broker.host}, broker.port);
    dispatcher->setCredentials(qMakePair(broker.user, broker.password));
    return dispatcher;
}

// Posts probes from one dispatcher until the receiver of another hears one: its queue is bound then.
bool waitUntilHearing(SystemMessageHandler& from, const RecordingReceiver& receiver, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        from.postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
        if (QTest::qWaitFor([&] { return receiver.subjects.contains(QStringLiteral("test:probe")); }, 500))
            return true;
    }
    return false;
}

// Two dispatchers on an exchange of their own, the receiver listening on the second.
struct DispatcherPair
{
    explicit DispatcherPair(const Testing::PeerAddress& broker)
        : exchange(MessagesTest::uniqueExchange())
        , sender(dispatcherOn(broker, exchange))
        , receiving(dispatcherOn(broker, exchange))
    {
        receiving->addHandler(&heard);
    }

    // True once the receiver hears what the sender posts: its queue is bound then.
    bool listening(int timeoutMs) { return waitUntilHearing(*sender, heard, timeoutMs); }

    QString exchange;
    RecordingReceiver heard;
    std::unique_ptr<SystemMessageHandler> sender;
    std::unique_ptr<SystemMessageHandler> receiving;
};

QVariantList numbered(int first, int last)
{
    QVariantList numbers;
    for (int i = first; i <= last; ++i)
        numbers.append(QVariantMap{{QStringLiteral("n"), i}});
    return numbers;
}

void postNumbered(SystemMessageHandler& dispatcher, const QString& subject, const QVariantList& values)
{
    for (const QVariant& value : values)
        dispatcher.postMessage(SystemMessage(subject, value));
}

QVariantList valuesOfObserved(const QList<ObservedMessage>& messages, const QString& subject)
{
    QVariantList values;
    for (const ObservedMessage& message : messages) {
        const SystemMessage read = SystemMessage::fromJson(message.body);
        if (read.subject() == subject)
            values.append(read.value());
    }
    return values;
}

} // namespace SystemMessageHandlerTesting

using namespace SystemMessageHandlerTesting;

// The system-message dispatcher: the wire form, the dispatch to receivers, and its broker connections
// against the RabbitMQ server of the tests (and one of its own that it stops and starts).
class SystemMessageHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_broker = Testing::Peers::amqp();
        // The broker that brokerRestarted stops and starts boots for seconds: while the other cases run.
        m_node = std::make_unique<Testing::RabbitMqNode>();
        m_node->beginStart();
    }

    void cleanupTestCase() { m_node.reset(); }

    void wireForm_data()
    {
        QTest::addColumn<SystemMessage>("message");
        QTest::addColumn<QString>("defaultOrigin");
        QTest::addColumn<QByteArray>("json");
        const QVariantMap value{{QStringLiteral("clip_id"), 12}};
        QTest::newRow("own origin") << SystemMessage(QStringLiteral("clip:metadata:updated"), value,
                                                     QStringLiteral(" other "))
                                    << "mine"
                                    << QByteArray(R"({"key":"clip:metadata:updated","origin":"other",)"
                                                  R"("value":{"clip_id":12}})");
        QTest::newRow("default origin") << SystemMessage(QStringLiteral("a:b"), QStringLiteral("text")) << " mine\n"
                                        << QByteArray(R"({"key":"a:b","origin":"mine","value":"text"})");
        QTest::newRow("no value") << SystemMessage(QStringLiteral("a:b"), QVariant()) << "mine"
                                  << QByteArray(R"({"key":"a:b","origin":"mine"})");
        QTest::newRow("no origin") << SystemMessage(QStringLiteral("a:b"), 5) << QString()
                                   << QByteArray(R"({"key":"a:b","value":5})");
    }
    void wireForm()
    {
        QFETCH(SystemMessage, message);
        QFETCH(QString, defaultOrigin);
        QFETCH(QByteArray, json);
        QCOMPARE(message.toJson(defaultOrigin), json);
    }

    void readBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("origin");
        QTest::newRow("full") << QByteArray(R"({"key":"a:b","value":[1,"x"],"origin":"o","other":1})") << true << "a:b"
                              << QVariant(QVariantList{1, QStringLiteral("x")}) << "o";
        QTest::newRow("no value") << QByteArray(R"({"key":"a:b"})") << true << "a:b" << QVariant() << QString();
        QTest::newRow("no key") << QByteArray(R"({"value":1})") << false << QString() << QVariant() << QString();
        QTest::newRow("empty key") << QByteArray(R"({"key":""})") << false << QString() << QVariant() << QString();
        QTest::newRow("empty object") << QByteArray("{}") << false << QString() << QVariant() << QString();
        QTest::newRow("array") << QByteArray(R"([{"key":"a:b"}])") << false << QString() << QVariant() << QString();
        QTest::newRow("string") << QByteArray(R"("a:b")") << false << QString() << QVariant() << QString();
        QTest::newRow("not json") << QByteArray("{key") << false << QString() << QVariant() << QString();
    }
    void readBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QString, subject);
        QFETCH(QVariant, value);
        QFETCH(QString, origin);
        const SystemMessage message = SystemMessage::fromJson(body);
        QCOMPARE(message.isValid(), valid);
        if (!valid)
            return;
        QCOMPARE(message.subject(), subject);
        QCOMPARE(message.value(), value);
        QCOMPARE(message.origin(), origin);
    }

    // Received bodies reach every registered receiver once, in order, whatever each answers; the
    // dispatcher's own messages and malformed ones reach none.
    void dispatch()
    {
        SystemMessageHandler dispatcher(MessagesTest::uniqueExchange());
        RecordingReceiver first;
        RecordingReceiver second;
        first.answer = true;
        dispatcher.addHandler(&first);
        dispatcher.addHandler(&first);
        dispatcher.addHandler(&second);

        dispatcher.onNewAMQPMessage(SystemMessage(QStringLiteral("a:b"), 1, QStringLiteral("elsewhere")).toJson({}));
        dispatcher.onNewAMQPMessage(SystemMessage(QStringLiteral("own"), 2).toJson(dispatcher.origin()));
        dispatcher.onNewAMQPMessage(QByteArray(R"([{"key":"array"}])"));
        dispatcher.onNewAMQPMessage(SystemMessage(QStringLiteral("no:origin"), 3).toJson({}));
        QCOMPARE(first.subjects, (QStringList{QStringLiteral("a:b"), QStringLiteral("no:origin")}));
        QCOMPARE(second.subjects, first.subjects);
        QCOMPARE(second.values, (QVariantList{1, 3}));

        // A receiver that unregisters another during a dispatch: the other is not asked.
        first.action = [&] { dispatcher.removeHandler(&second); };
        dispatcher.onNewAMQPMessage(SystemMessage(QStringLiteral("c:d"), 4).toJson({}));
        QCOMPARE(first.subjects.size(), 3);
        QCOMPARE(second.subjects.size(), 2);
    }

    // A receiver may destroy the dispatcher: the dispatch stops there, and what the broker delivered
    // along with that message is dropped without harm.
    void destroyedWhileDispatching()
    {
        if (!m_broker.isValid())
            return;
        const QString exchange = MessagesTest::uniqueExchange();
        auto sender = dispatcherOn(m_broker, exchange);
        auto* doomed = dispatcherOn(m_broker, exchange).release();
        QPointer<SystemMessageHandler> watch(doomed);
        RecordingReceiver killer;
        RecordingReceiver after;
        doomed->addHandler(&killer);
        doomed->addHandler(&after);
        QVERIFY(waitUntilHearing(*sender, killer, 30000));
        killer.action = [&] {
            if (killer.subjects.last() == QStringLiteral("test:last"))
                delete doomed;
        };
        for (int i = 0; i < 20; ++i)
            sender->postMessage(SystemMessage(i == 0 ? QStringLiteral("test:last") : QStringLiteral("test:more"), i));
        QTRY_VERIFY_WITH_TIMEOUT(!watch, 10000);
        QTest::qWait(500);
        QCOMPARE(killer.valuesOf(QStringLiteral("test:more")).size(), 0);
        QCOMPARE(after.valuesOf(QStringLiteral("test:last")).size(), 0);
    }

    // Two dispatchers of one process, each with connections of its own: what one posts or sends the
    // other receives, in order and with its values; neither hears itself.
    void publishAcrossDispatchers()
    {
        if (!m_broker.isValid())
            return;
        DispatcherPair pair(m_broker);
        RecordingReceiver self;
        pair.sender->addHandler(&self);
        QVERIFY(pair.listening(30000));
        SystemMessageHandler* sender = pair.sender.get();
        const RecordingReceiver& heard = pair.heard;

        const QVariantList values = numbered(0, 29);
        postNumbered(*sender, QStringLiteral("test:item"), values);
        sender->postMessage(QStringLiteral("test:text"), QStringLiteral("plain text"));
        sender->sendMessage(SystemMessage(QStringLiteral("test:sent"), QVariantMap{{QStringLiteral("at"), 1}}));
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:item")), values, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:text")),
                                  QVariantList{QStringLiteral("plain text")}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:sent")).size(), 1, 5000);
        QVERIFY(self.subjects.isEmpty());

        // Posting nothing valid, or after shutdown, sends nothing.
        sender->postMessage(SystemMessage());
        sender->shutdown();
        sender->postMessage(SystemMessage(QStringLiteral("test:late"), 1));
        sender->sendMessage(SystemMessage(QStringLiteral("test:late"), 2));
        QTest::qWait(1000);
        QVERIFY(heard.valuesOf(QStringLiteral("test:late")).isEmpty());
    }

    // A dispatcher without receivers only sends: it makes no queue for the broker to fill with every
    // message of the exchange, also not at a connection check, and its messages reach the others. Its
    // first receiver, registered from another thread, makes it subscribe; then it hears the others.
    void subscribesForItsFirstReceiver()
    {
        if (!m_broker.isValid())
            return;
        DispatcherPair pair(m_broker);
        SystemMessageHandler* sender = pair.sender.get();
        QVERIFY(pair.listening(30000));
        sender->onConnectionCheckTimeout();
        QCOMPARE(sender->findChildren<Quarn::AMQP::Subscribe*>().size(), 0);
        sender->sendMessage(SystemMessage(QStringLiteral("test:sent"), 1));
        QTRY_COMPARE_WITH_TIMEOUT(pair.heard.valuesOf(QStringLiteral("test:sent")), QVariantList{1}, 5000);

        RecordingReceiver late;
        std::thread([&] { sender->addHandler(&late); }).join();
        QTRY_COMPARE(sender->findChildren<Quarn::AMQP::Subscribe*>().size(), 1);
        QVERIFY(waitUntilHearing(*pair.receiving, late, 30000));
    }

    // Messages posted while no broker connection is open wait, the newest 100 of them, and go out in
    // order once one opens: before any broker is known, and with a broker that is not there.
    void keptUntilConnected_data()
    {
        QTest::addColumn<bool>("absentBroker");
        QTest::newRow("no broker known") << false;
        QTest::newRow("broker not there") << true;
    }
    void keptUntilConnected()
    {
        QFETCH(bool, absentBroker);
        if (!m_broker.isValid())
            return;
        DispatcherPair pair(m_broker);
        QVERIFY(pair.listening(30000));
        const RecordingReceiver& heard = pair.heard;

        SystemMessageHandler sender(pair.exchange);
        sender.setCredentials(qMakePair(m_broker.user, m_broker.password));
        if (absentBroker)
            sender.setProviders({QStringLiteral("127.0.0.1")}, closedLoopbackPort());
        postNumbered(sender, QStringLiteral("test:item"), numbered(0, 149));
        QTest::qWait(1500);
        QVERIFY(heard.valuesOf(QStringLiteral("test:item")).isEmpty());

        sender.setProviders({m_broker.host}, m_broker.port);
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:item")).size(), 100, 20000);
        QCOMPARE(heard.valuesOf(QStringLiteral("test:item")), numbered(50, 149));
    }

    // The first message a dispatcher sends makes its publishing connection: it waits for the connection to
    // open and goes out, and nothing is warned of. A broker that is not there is warned of once, not at every
    // pass of the queue.
    void firstSendWaitsForItsConnection()
    {
        if (!m_broker.isValid())
            return;
        DispatcherPair pair(m_broker);
        QVERIFY(pair.listening(30000));
        SystemMessageHandler sender(pair.exchange);
        sender.setCredentials(qMakePair(m_broker.user, m_broker.password));
        sender.setProviders({m_broker.host}, m_broker.port);
        {
            LogCapture log;
            sender.sendMessage(SystemMessage(QStringLiteral("test:first"), 1));
            QTRY_COMPARE_WITH_TIMEOUT(pair.heard.valuesOf(QStringLiteral("test:first")), QVariantList{1}, 20000);
            QVERIFY2(!log.contains(QStringLiteral("failed to send")), qPrintable(log.lines().join(QLatin1Char('\n'))));
        }
        SystemMessageHandler lost(pair.exchange);
        lost.setProviders({QStringLiteral("127.0.0.1")}, closedLoopbackPort());
        LogCapture log;
        lost.sendMessage(SystemMessage(QStringLiteral("test:lost"), 1));
        QTest::qWait(7000);
        QCOMPARE(log.lines().filter(QStringLiteral("failed to send")).size(), 1);
    }

    // Empty entries of a broker list are dropped: they would never match a publisher, and every pass
    // would rebuild the publishers before they could connect.
    void emptyBrokerEntries()
    {
        if (!m_broker.isValid())
            return;
        const QString exchange = MessagesTest::uniqueExchange();
        auto receiving = dispatcherOn(m_broker, exchange);
        RecordingReceiver heard;
        receiving->addHandler(&heard);
        SystemMessageHandler sender(exchange);
        sender.setCredentials(qMakePair(m_broker.user, m_broker.password));
        QSignalSpy changed(&sender, &SystemMessageHandler::providerChanged);
        sender.setProviders({QString(), m_broker.host, QStringLiteral(" ")}, m_broker.port);
        QVERIFY(waitUntilHearing(sender, heard, 30000));
        sender.setProviders({m_broker.host}, m_broker.port);
        QCOMPARE(changed.size(), 1);
    }

    // Shutdown is final: a connection check afterwards makes no new subscription.
    void shutdownIsFinal()
    {
        SystemMessageHandler dispatcher(MessagesTest::uniqueExchange());
        RecordingReceiver receiver;
        dispatcher.addHandler(&receiver);
        dispatcher.setProviders({QStringLiteral("127.0.0.1")}, closedLoopbackPort());
        QCOMPARE(dispatcher.findChildren<Quarn::AMQP::Subscribe*>().size(), 1);
        dispatcher.shutdown();
        QCOMPARE(dispatcher.findChildren<Quarn::AMQP::Subscribe*>().size(), 0);
        dispatcher.onConnectionCheckTimeout();
        dispatcher.setProviders({QStringLiteral("127.0.0.2")}, 5672);
        QCOMPARE(dispatcher.findChildren<Quarn::AMQP::Subscribe*>().size(), 0);
    }

    // The broker of the program's dispatcher comes from the AMQP service's location until discovery
    // reports one, and that dispatcher's origin is the one service requests carry.
    void serviceMonitor()
    {
        const Key hostKey = registerSettingsKey("amqp-host");
        const quint16 port = closedLoopbackPort();
        Settings::instance()->setValue(hostKey, QStringLiteral("127.0.0.1:%1").arg(port), Settings::Level::Override);
        SystemMessageHandler* dispatcher = SystemMessageHandler::systemMessages();
        RecordingReceiver receiver;
        dispatcher->addHandler(&receiver);
        QCOMPARE(Services::processOrigin(), dispatcher->origin());
        QCOMPARE(dispatcher->origin().size(), 36);
        QSignalSpy changed(dispatcher, &SystemMessageHandler::providerChanged);
        AMQPServiceMonitor::instance();
        Settings::instance()->setValue(hostKey, QVariant(), Settings::Level::Override);
        QCOMPARE(changed.size(), 1);
        const auto subscribers = dispatcher->findChildren<Quarn::AMQP::Subscribe*>();
        QCOMPARE(subscribers.size(), 1);
        QCOMPARE(subscribers[0]->host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(subscribers[0]->port(), port);

        // Once discovery reports a broker, it is used; the port stays.
        ServiceMonitor::instance()->addServiceAddress(Quarn::Service::Amqp, QHostAddress(QStringLiteral("127.0.0.3")),
                                                      true);
        ServiceMonitor::instance()->publishManualHosts();
        ServiceMonitor::instance()->notifyServicesChanged();
        QTRY_COMPARE(changed.size(), 2);
        // The old subscriber goes with the next turn of the event loop.
        QTRY_COMPARE(dispatcher->findChildren<Quarn::AMQP::Subscribe*>().size(), 1);
        const auto moved = dispatcher->findChildren<Quarn::AMQP::Subscribe*>();
        QCOMPARE(moved[0]->host(), QStringLiteral("127.0.0.3"));
        QCOMPARE(moved[0]->port(), port);
        dispatcher->removeHandler(&receiver);
        dispatcher->shutdown();
    }

    // A wrong password: the refusal is logged, the dispatcher that listens tells it as a refused login,
    // and the password appears in no line, at the dispatcher's most talkative level with debug output on.
    void wrongPassword()
    {
        if (!m_broker.isValid())
            return;
        const Key debugKey = registerSettingsKey("amqp-debug");
        Settings::instance()->setValue(debugKey, 3, Settings::Level::Override);
        QLoggingCategory::setFilterRules(QStringLiteral("services.messages.debug=true"));
        const QString password = QStringLiteral("not-") + m_broker.password;
        {
            LogCapture log;
            SystemMessageHandler dispatcher(MessagesTest::uniqueExchange());
            dispatcher.setProviders({m_broker.host}, m_broker.port);
            dispatcher.setCredentials(qMakePair(m_broker.user, password));
            RecordingReceiver receiver;
            QSignalSpy away(&dispatcher, &SystemMessageHandler::awayChanged);
            dispatcher.addHandler(&receiver);
            dispatcher.postMessage(SystemMessage(QStringLiteral("test:item"), 1));
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("ACCESS_REFUSED")), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(dispatcher.isLoginRefused(), 15000);
            QVERIFY(dispatcher.isAway());
            QCOMPARE(away.size(), 1);
            QCOMPARE(away.first().first().toBool(), true);
            dispatcher.removeHandler(&receiver);
            for (const QString& line : log.lines())
                QVERIFY2(!line.contains(password), "the password was logged");
        }
        QLoggingCategory::setFilterRules(QString());
        Settings::instance()->setValue(debugKey, QVariant(), Settings::Level::Override);
    }

    // The broker stops and starts again mid-stream: nothing posted while it was away is lost (a durable
    // queue of the test's own sees everything the broker routed after the restart), and the receiving
    // dispatcher subscribes again by itself before the backlog goes out, so it hears all of it too.
    void brokerRestarted()
    {
        Testing::RabbitMqNode& node = *m_node;
        QVERIFY(node.start());
        const Testing::PeerAddress broker = node.address();
        DispatcherPair pair(broker);
        const QString exchange = pair.exchange;
        const QString observed = exchange + QStringLiteral("_observed");
        auto observer = std::make_unique<ObserverQueue>();
        QString failure = observer->open(broker, exchange, observed, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(pair.listening(30000));
        SystemMessageHandler* sender = pair.sender.get();
        RecordingReceiver& heard = pair.heard;
        postNumbered(*sender, QStringLiteral("test:before"), numbered(0, 19));
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:before")), numbered(0, 19), 10000);
        observer.reset();

        QVERIFY(node.stop());
        postNumbered(*sender, QStringLiteral("test:during"), numbered(0, 29));
        QTest::qWait(1000);
        QVERIFY(node.resume());
        postNumbered(*sender, QStringLiteral("test:after"), numbered(0, 19));

        observer = std::make_unique<ObserverQueue>();
        failure = observer->open(broker, exchange, observed, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QList<ObservedMessage> seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                seen += observer->takeAll();
                return valuesOfObserved(seen, QStringLiteral("test:after")).size() >= 20;
            },
            60000));
        QCOMPARE(valuesOfObserved(seen, QStringLiteral("test:during")), numbered(0, 29));
        QCOMPARE(valuesOfObserved(seen, QStringLiteral("test:after")), numbered(0, 19));
        QTRY_COMPARE_WITH_TIMEOUT(heard.valuesOf(QStringLiteral("test:after")).size(), 20, 30000);
        QCOMPARE(heard.valuesOf(QStringLiteral("test:during")), numbered(0, 29));
        QCOMPARE(heard.valuesOf(QStringLiteral("test:after")), numbered(0, 19));

        heard.subjects.clear();
        heard.values.clear();
        QVERIFY(pair.listening(60000));
    }

private:
    Testing::PeerAddress m_broker;
    std::unique_ptr<Testing::RabbitMqNode> m_node;
};

RIZIVE_TEST(SystemMessageHandlerTest)
#include "SystemMessageHandlerTest.moc"
