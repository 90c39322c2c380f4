#pragma once

#include "testing/peers/Peers.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <amqp.h>

// Helpers of the AMQP and system-message tests.
namespace MessagesTest {

// An exchange name of this test alone, so that tests running side by side on the shared broker do not
// hear each other.
QString uniqueExchange();

// Every log line written while it lives, passed on to the previous handler as well.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& text) const;
};

// One delivery read with basic.get.
struct ObservedMessage
{
    QByteArray body;
    QByteArray contentType;
    QByteArray expiration;
};

// A queue of the test's own, bound to an exchange and read with basic.get over a plain rabbitmq-c
// connection: it sees what the broker routed, whether or not a consumer of ours was connected.
class ObserverQueue
{
public:
    ObserverQueue() = default;
    ~ObserverQueue();
    ObserverQueue(const ObserverQueue&) = delete;
    ObserverQueue& operator=(const ObserverQueue&) = delete;

    // Declares the exchange (durable fanout, as the publishers do) and the queue, durable or not, and
    // binds them; returns why not, or an empty text.
    QString open(const Testing::PeerAddress& broker, const QString& exchange, const QString& queue, bool durable);
    // False when the queue is empty (or on an error, which fails the test at the caller).
    bool get(ObservedMessage* message);
    // Every message waiting, oldest first.
    QList<ObservedMessage> takeAll();
    // Deletes the exchange on the broker; false on an error.
    bool deleteExchange(const QString& exchange);

private:
    amqp_connection_state_t m_state = nullptr;
    QByteArray m_queue;
};

} // namespace MessagesTest
