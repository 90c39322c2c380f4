#pragma once

#include "services/messages/AMQPConnection.h"

#include <QtCore/QByteArray>

namespace Quarn::AMQP {

// Declares a private, server-named queue (exclusive, with the ttl as "x-message-ttl" when one is set),
// binds it to the exchange and hands on every body it receives.
class Subscribe : public Connection
{
    Q_OBJECT

public:
    explicit Subscribe(QObject* parent = nullptr);
    ~Subscribe() override;

    // Starts the connection and the queue declaration in the background; false (with a warning) when
    // called twice or without a host or an exchange name.
    bool init();

    // True when the queue is declared, bound and consumed on an open connection.
    bool isConnected() const override;
    // True when the connection to the broker is up.
    bool isSocketConnected() const;
    // True when the last attempt failed or the connection was lost, until one opens again.
    bool hasError() const;
    // True when the broker refused the login, until one opens again.
    bool isLoginRefused() const;
    // Why the last attempt failed or the connection was lost; empty while connected.
    QString lastError() const;

signals:
    // One per body received, in arrival order.
    void messageReceived(const QByteArray& body);

public slots:
    void onQueueDeclared();
    // Emits messageReceived for every body waiting, oldest first; stops when the subscriber goes.
    void onNewMessage();

private:
    class SubscribePrivate;
    std::unique_ptr<SubscribePrivate> d;
};

} // namespace Quarn::AMQP
