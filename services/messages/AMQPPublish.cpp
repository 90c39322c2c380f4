/*
 * Publishes through one client that init() makes after checking the host and the exchange. The
 * connection opens in the background, so isConnected() has to turn true before sendMessage() can
 * succeed with a body. A refused body is not kept here: the caller gets false and has to hold on
 * to it for another try.
 */
#include "services/messages/AMQPPublish.h"

#include "services/ServicesLogging.h"
#include "services/messages/AMQPClient.h"

namespace Quarn::AMQP {

class Publish::PublishPrivate
{
public:
    Client* client = nullptr; // a child of the publisher
};

Publish::Publish(QObject* parent)
    : Connection(parent)
    , d(std::make_unique<PublishPrivate>())
{}

Publish::~Publish() = default;

bool Publish::init()
{
    if (d->client) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Publish::init() - called twice";
        return false;
    }
    // A failed check leaves the client null, so init() may be called again once the missing
    // setting is given.
    if (host().isNull()) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Publish::init() - host not set";
        return false;
    }
    if (exchange().isEmpty()) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Publish::init() - exchange not set";
        return false;
    }
    Topology topology;
    topology.exchange = exchange();
    d->client = openClient(topology);
    return true;
}

bool Publish::isConnected() const
{
    return d->client && d->client->isOpen();
}

bool Publish::sendMessage(const QByteArray& msg, const QString& mimeType)
{
    // Tested first, so an empty body gives true even before init().
    if (msg.isEmpty())
        return true;
    if (!d->client) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Publish::sendMessage() - called before init";
        return false;
    }
    if (!d->client->isOpen()) {
        qCWarning(lcServicesMessages) << "Quarn::AMQP::Publish::sendMessage() - exchange is not open";
        return false;
    }
    return d->client->publish(msg, mimeType, ttl());
}

bool Publish::sendMessage(const QString& msg)
{
    return sendMessage(msg.toUtf8(), QStringLiteral("text/plain"));
}

} // namespace Quarn::AMQP
