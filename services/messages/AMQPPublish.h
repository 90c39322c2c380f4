#pragma once

#include "services/messages/AMQPConnection.h"

#include <QtCore/QByteArray>

namespace Quarn::AMQP {

// Declares a durable fanout exchange and publishes message bodies to it.
class Publish : public Connection
{
    Q_OBJECT

public:
    explicit Publish(QObject* parent = nullptr);
    ~Publish() override;

    // Starts the connection and the exchange declaration in the background; false (with a warning)
    // when called twice or without a host or an exchange name.
    bool init();

    // True when the exchange is declared on an open connection.
    bool isConnected() const override;

public slots:
    // Publishes one body with the content type, and with the ttl as its expiration when one is set.
    // An empty body is not sent and counts as sent. False before init() or while not connected.
    bool sendMessage(const QByteArray& msg, const QString& mimeType);
    // The text's UTF-8 bytes as "text/plain".
    bool sendMessage(const QString& msg);

private:
    class PublishPrivate;
    std::unique_ptr<PublishPrivate> d;
};

} // namespace Quarn::AMQP
