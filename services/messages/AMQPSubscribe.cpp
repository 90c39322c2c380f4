/*
 * Receives bodies from a private queue on the exchange and passes each on as a signal. init()
 * checks the settings, opens one client and connects its signals; from then on messagesReady leads
 * to onNewMessage(), which empties the client's backlog. The state queries ask the client and give
 * false or an empty text before init().
 */
#include "services/messages/AMQPSubscribe.h"

#include "services/ServicesLogging.h"
#include "services/messages/AMQPClient.h"

#include <QtCore/QPointer>

namespace Quarn::AMQP {

class Subscribe::SubscribePrivate
{
public:
    Client* client = nullptr; // a child of the subscriber
};

Subscribe::Subscribe(QObject* parent)
    : Connection(parent)
    , d(std::make_unique<SubscribePrivate>())
{}

Subscribe::~Subscribe() = default;

bool Subscribe::init()
{
    if (d->client) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Subscribe::init() - called twice";
        return false;
    }
    if (host().isNull()) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Subscribe::init() - host not set";
        return false;
    }
    if (exchange().isEmpty()) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Subscribe::init() - exchange not set";
        return false;
    }
    Topology topology;
    topology.exchange = exchange();
    topology.subscribe = true;
    topology.queueTtlMs = ttl();
    d->client = openClient(topology);
    connect(d->client, &Client::opened, this, &Subscribe::onQueueDeclared);
    connect(d->client, &Client::messagesReady, this, &Subscribe::onNewMessage);
    return true;
}

bool Subscribe::isConnected() const
{
    return d->client && d->client->isOpen();
}

bool Subscribe::isSocketConnected() const
{
    return d->client && d->client->isOpen();
}

bool Subscribe::hasError() const
{
    return d->client && d->client->hasError();
}

bool Subscribe::isLoginRefused() const
{
    return d->client && d->client->isLoginRefused();
}

QString Subscribe::lastError() const
{
    return d->client ? d->client->lastError() : QString();
}

void Subscribe::onQueueDeclared()
{
    if (!isConnected())
        qCWarning(lcServicesMessages) << "AMQP::Subscribe::onQueueDeclared not connected!";
}

void Subscribe::onNewMessage()
{
    // A slot on messageReceived may delete this subscriber; the pointer is then null and the loop
    // stops before it reads d.
    QPointer<Subscribe> alive(this);
    while (alive && d->client && d->client->hasMessages()) {
        // Taken out before the signal, so a nested call of this slot goes on with the next body
        // and repeats none.
        const QByteArray body = d->client->takeMessage();
        emit messageReceived(body);
    }
}

} // namespace Quarn::AMQP
