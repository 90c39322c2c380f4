#include "services/messages/AMQPConnection.h"

#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/messages/AMQPClient.h"

namespace Quarn::AMQP {

class Connection::ConnectionPrivate
{
public:
    QString host;
    quint16 port = 5672;
    QString user = Services::amqpUserName;
    QString password = Services::amqpPassword();
    QString virtualHost = QStringLiteral("/");
    QString exchange;
    quint32 ttlMs = 0;
};

Connection::Connection(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ConnectionPrivate>())
{}

Connection::~Connection() = default;

void Connection::setHost(const QString& host)
{
    d->host = host;
}

void Connection::setPort(quint16 port)
{
    d->port = port;
}

void Connection::setCredentials(const QString& user, const QString& password)
{
    d->user = user;
    d->password = password;
}

void Connection::setExchange(const QString& exchange)
{
    d->exchange = exchange;
}

void Connection::setTtl(int ttlMs)
{
    d->ttlMs = ttlMs > 0 ? quint32(ttlMs) : 0;
}

QString Connection::host() const
{
    return d->host;
}

quint16 Connection::port() const
{
    return d->port;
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
    const QString url = QStringLiteral("amqp://%1@%2:%3%4").arg(d->user, d->host).arg(d->port).arg(d->virtualHost);
    qCDebug(lcServicesMessages).noquote() << "connection:" << url;
    return url;
}

Client* Connection::openClient(const Topology& topology)
{
    connectionUrl();
    auto* client = new Client(this);
    client->setHost(d->host);
    client->setPort(d->port);
    client->setCredentials(d->user, d->password);
    client->setVirtualHost(d->virtualHost);
    client->setTopology(topology);
    client->open();
    return client;
}

} // namespace Quarn::AMQP
