#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace Quarn::AMQP {

// Where a client connects and how it logs in. The password is handed to the library as a field and
// never logged.
struct BrokerAddress
{
    QString host;
    quint16 port = 5672;
    QString user;
    QString password;
    QString virtualHost = QStringLiteral("/");

    // The broker as logs show it: "amqp://user@host:port/vhost", without the password.
    QString displayUrl() const;
};

// What a client declares on the broker once it has logged in: the exchange, and for a subscriber a
// private queue bound to it.
struct Topology
{
    // Declared durable, of the type below, before anything else.
    QString exchange;
    QString exchangeType = QStringLiteral("fanout");
    // A server-named, exclusive queue bound to the exchange with an empty routing key and consumed
    // without acknowledgement.
    bool subscribe = false;
    // The queue's "x-message-ttl" in milliseconds; 0 declares none.
    quint32 queueTtlMs = 0;
};

// One broker connection over rabbitmq-c, with one channel, owned by the thread that creates it.
//
// open() never blocks: the TCP connect, the login and the declarations run on a worker thread, and
// the ready connection is handed back to the owner's thread, where a socket notifier reads what the
// broker sends and a timer keeps the heartbeats. A lost or refused connection is retried by itself on
// one timer with a growing delay (1 s doubling to 30 s), a refused login every 5 minutes, until close()
// or destruction; the log says the first failure of a spell and the refusal, the tries go to debug. Deliveries are kept
// in arrival order and announced by messagesReady() from the owner's event loop, never from inside a call on the
// client, so a slot may delete the client.
class Client : public QObject
{
    Q_OBJECT

public:
    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    // Set before open().
    void setBroker(const BrokerAddress& broker);
    void setTopology(const Topology& topology);

    QString displayUrl() const;

    // Starts connecting in the background; a second call while open or connecting does nothing.
    void open();
    // Drops the connection and stops reconnecting.
    void close();

    // Logged in, with the channel open and the topology declared.
    bool isOpen() const;
    // Why the last attempt failed or the last connection was lost; empty while open.
    QString lastError() const;
    // True when the last attempt or connection failed and no new one has opened yet.
    bool hasError() const;
    // True when the broker refused the last attempt's login, until one opens.
    bool isLoginRefused() const;
    // The broker's name of the subscriber's queue; empty until open.
    QString queueName() const;

    // Publishes one body to the topology's exchange with an empty routing key; an expiration of 0
    // sends none. False when the connection is not open or the write fails (the connection is then
    // dropped and retried).
    bool publish(const QByteArray& body, const QString& contentType, quint32 expirationMs);

    bool hasMessages() const;
    // The oldest delivery not yet taken; empty when there is none.
    QByteArray takeMessage();

signals:
    void opened();
    // An attempt failed or an open connection was lost; a retry follows unless closed.
    void failed(const QString& reason);
    // Deliveries are waiting (takeMessage()).
    void messagesReady();

private:
    class ClientPrivate;
    std::unique_ptr<ClientPrivate> d;
};

} // namespace Quarn::AMQP
