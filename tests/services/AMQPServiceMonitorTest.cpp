#include "services/messages/AMQPServiceMonitor.h"

#include "DiscoveryTestSupport.h"
#include "services/discovery/Cluster.h"
#include "services/discovery/ServiceMonitorInterface.h"
#include "services/messages/AMQPSubscribe.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/StandInConsul.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using DiscoveryTest::EnvironmentScope;
using DiscoveryTest::MessageCapture;
using DiscoveryTest::SettingsScope;
using Testing::StandInConsul;

// The dispatcher's brokers follow discovery, also when the program starts faster than discovery's first
// look at the cluster: a broker not heard of yet is no missing broker.
class AMQPServiceMonitorTest : public QObject
{
    Q_OBJECT

private:
    static StandInConsul::Registration registration(const QString& service)
    {
        StandInConsul::Registration result;
        result.service = service;
        result.serviceId = service + QStringLiteral("-1");
        result.serviceAddress = QStringLiteral("127.0.0.1");
        result.port = 5672;
        return result;
    }

    static QStringList subscriberHosts(const SystemMessageHandler& dispatcher)
    {
        QStringList hosts;
        for (const Quarn::AMQP::Subscribe* subscriber : dispatcher.findChildren<Quarn::AMQP::Subscribe*>())
            hosts.append(subscriber->host());
        return hosts;
    }

private slots:
    // The monitor is made before the agent's first answer, as a slow start makes it; the answer then
    // names the broker, or names none, which is said once.
    void beforeDiscoveryAnswers_data()
    {
        QTest::addColumn<bool>("agentNamesBroker");
        QTest::newRow("the agent names the broker") << true;
        QTest::newRow("the agent names no broker") << false;
    }
    void beforeDiscoveryAnswers()
    {
        QFETCH(bool, agentNamesBroker);
        StandInConsul consul;
        EnvironmentScope environment;
        environment.set("CONSUL_HTTP_ADDR", consul.agentText().toLatin1());
        environment.set("CORVANEL_CLUSTER_UUID", QUuid::createUuid().toByteArray());
        environment.set("CORVANEL_CLUSTER_NAME", "test");
        Cluster::resetLocalCluster();
        SettingsScope settings;
        // Polls only when the test says so.
        settings.set("consul/poll-interval", 3600);
        settings.set("consul/timeout", 2);
        settings.set("amqp-host", QString());
        consul.setCatalog({QStringLiteral("admin"), QStringLiteral("amqp")});
        consul.setHealth(QStringLiteral("admin"), {registration(QStringLiteral("admin"))});
        consul.setHealth(QStringLiteral("amqp"),
                         agentNamesBroker ? QList<StandInConsul::Registration>{registration(QStringLiteral("amqp"))}
                                          : QList<StandInConsul::Registration>{});
        ServiceMonitor discovery(ServiceMonitor::Kind::Consul);
        SystemMessageHandler dispatcher(QStringLiteral("amqp-monitor-test"));
        // A dispatcher subscribes, and so shows the broker it uses, once it has a receiver.
        SystemMessageHandlerInterface receiver;
        dispatcher.addHandler(&receiver);
        QSignalSpy changed(&dispatcher, &SystemMessageHandler::providerChanged);

        MessageCapture capture;
        AMQPServiceMonitor monitor(&discovery, &dispatcher);
        QVERIFY(!discovery.hasLooked());
        QVERIFY2(!capture.contains(QStringLiteral("no provider of AMQP service")),
                 qPrintable(capture.lines().join('\n')));
        QVERIFY(subscriberHosts(dispatcher).isEmpty());

        discovery.primary()->check();
        QVERIFY(discovery.hasLooked());
        if (agentNamesBroker) {
            QTRY_COMPARE(subscriberHosts(dispatcher), QStringList{QStringLiteral("127.0.0.1")});
            QCOMPARE(changed.size(), 1);
            QVERIFY(!capture.contains(QStringLiteral("no provider of AMQP service")));
        } else {
            QTRY_VERIFY(capture.contains(QStringLiteral("no provider of AMQP service")));
            QVERIFY(subscriberHosts(dispatcher).isEmpty());
        }
        dispatcher.shutdown();
        Cluster::resetLocalCluster();
    }

    // Discovery by broadcasts has looked from its start: with nothing heard and no location set, the
    // missing broker is said at once.
    void listenerHasLookedFromItsStart()
    {
        DiscoveryTest::UdpConfiguration configuration;
        configuration.settings.set("amqp-host", QString());
        ServiceMonitor discovery(ServiceMonitor::Kind::Udp);
        QVERIFY(discovery.hasLooked());
        SystemMessageHandler dispatcher(QStringLiteral("amqp-monitor-test"));
        MessageCapture capture;
        AMQPServiceMonitor monitor(&discovery, &dispatcher);
        QVERIFY(capture.contains(QStringLiteral("no provider of AMQP service")));
        dispatcher.shutdown();
    }
};

RIZIVE_TEST(AMQPServiceMonitorTest)
#include "AMQPServiceMonitorTest.moc"
