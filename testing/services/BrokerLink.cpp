/*
 * Joins two dispatchers through one exchange with a random name and proves the path between them
 * before a test relies on it. Each wait registers probe handlers, posts "test:probe" in rounds
 * until it is heard or the time is up, then takes the handlers off again. The rounds run the Qt
 * event loop, so other events of the calling thread are handled meanwhile.
 */
#include "testing/services/BrokerLink.h"

#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace Testing {

namespace {

std::unique_ptr<SystemMessageHandler> brokerLinkDispatcher(const PeerAddress& broker, const QString& exchange)
{
    auto dispatcher = std::make_unique<SystemMessageHandler>(exchange);
    dispatcher->setCredentials(qMakePair(broker.user, broker.password));
    dispatcher->setProviders({broker.host}, broker.port);
    return dispatcher;
}

// Notes whether the probe subject arrived.
class BrokerLinkProbe : public SystemMessageHandlerInterface
{
public:
    using SystemMessageHandlerInterface::handleMessage;
    bool handleMessage(const QString& subject, const QVariant&) override
    {
        // Other subjects return false and leave the flag alone, so unrelated traffic cannot end
        // the wait.
        if (subject != QLatin1String("test:probe"))
            return false;
        heard = true;
        return true;
    }
    bool heard = false;
};

} // namespace

BrokerLink::BrokerLink(const PeerAddress& broker)
{
    // A fresh uuid for each link keeps the messages of tests that share the broker apart.
    const QString exchange = QStringLiteral("rizive_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_poster = brokerLinkDispatcher(broker, exchange);
    m_listener = brokerLinkDispatcher(broker, exchange);
}

BrokerLink::~BrokerLink() = default;

SystemMessageHandler* BrokerLink::poster() const
{
    return m_poster.get();
}

SystemMessageHandler* BrokerLink::listener() const
{
    return m_listener.get();
}

bool BrokerLink::waitUntilBound(int timeoutMs)
{
    BrokerLinkProbe probe;
    m_listener->addHandler(&probe);
    QElapsedTimer clock;
    clock.start();
    // A message published before the queue is bound is dropped by the broker, so each round posts
    // a new one. The time is checked between rounds of up to 500 ms: a timeout of 1200 can last
    // about 1500 ms, and 0 posts nothing and gives false.
    while (!probe.heard && clock.elapsed() < timeoutMs) {
        m_poster->postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
        if (QTest::qWaitFor([&probe] { return probe.heard; }, 500))
            break;
    }
    // The probe lives on this stack frame, so it has to be off the listener before the method
    // returns, heard or not.
    m_listener->removeHandler(&probe);
    return probe.heard;
}

bool BrokerLink::waitUntilBoundBothWays(int timeoutMs)
{
    BrokerLinkProbe atListener;
    BrokerLinkProbe atPoster;
    m_listener->addHandler(&atListener);
    m_poster->addHandler(&atPoster);
    QElapsedTimer clock;
    clock.start();
    while (!(atListener.heard && atPoster.heard) && clock.elapsed() < timeoutMs) {
        // Only the direction still unheard is probed again.
        if (!atListener.heard)
            m_poster->postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
        if (!atPoster.heard)
            m_listener->postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
        if (QTest::qWaitFor([&] { return atListener.heard && atPoster.heard; }, 500))
            break;
    }
    m_poster->removeHandler(&atPoster);
    m_listener->removeHandler(&atListener);
    return atListener.heard && atPoster.heard;
}

} // namespace Testing
