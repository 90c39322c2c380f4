/*
 * Keeps the broker's address and login, the exchange and the ttl until init() of the publisher or
 * subscriber asks for a client, then hands them over and starts the connecting. The setters write
 * only the stored fields and make no call on a client already open.
 */
#include "services/messages/AMQPConnection.h"

#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/messages/AMQPClient.h"

namespace Quarn::AMQP {

class Connection::ConnectionPrivate
{
public:
    BrokerAddress broker;
    QString exchange;
    quint32 ttlMs = 0;
};

Connection::Connection(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ConnectionPrivate>())
{
    d->broker.user = Services::amqpUserName;
    d->broker.password = Services::amqpPassword();
}

Connection::~Connection() = default;

void Connection::setHost(const QString& host)
{
    d->broker.host = host;
}

void Connection::setPort(quint16 port)
{
    d->broker.port = port;
}

void Connection::setCredentials(const QString& user, const QString& password)
{
    d->broker.user = user;
    d->broker.password = password;
}

void Connection::setExchange(const QString& exchange)
{
    d->exchange = exchange;
}

void Connection::setTtl(int ttlMs)
{
    // A plain cast would turn -1 into 4294967295 ms, so anything below 1 is stored as 0.
    d->ttlMs = ttlMs > 0 ? quint32(ttlMs) : 0;
}

QString Connection::host() const
{
    return d->broker.host;
}

quint16 Connection::port() const
{
    return d->broker.port;
}

QString Connection::exchange() const
{
    return d->exchange;
}

quint32 Connection::ttl() const
{
    return d->ttlMs;
}

QString Connection::connectionUrl() const
{
    const QString url = d->broker.displayUrl();
    qCDebug(lcServicesMessages).noquote() << "connection:" << url;
    return url;
}

Client* Connection::openClient(const Topology& topology)
{
    // Called only for the log line it writes; the URL it returns is not used.
    connectionUrl();
    auto* client = new Client(this);
    client->setBroker(d->broker);
    client->setTopology(topology);
    // Comes last, since the broker and the topology have to be set before connecting starts.
    client->open();
    return client;
}

} // namespace Quarn::AMQP
