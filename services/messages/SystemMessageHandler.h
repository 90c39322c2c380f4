#pragma once

#include "services/messages/SystemMessage.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class SystemMessageHandlerInterface;

// This client's end of a system-message exchange: publishes what is posted or sent here to every
// known broker and, once a receiver is registered, receives from the first one, drops what it published
// itself and asks every registered receiver to handle the rest. It keeps its broker connections alive on its own thread
// (the main thread in the program).
class SystemMessageHandler : public QObject
{
    Q_OBJECT

public:
    // The dispatcher of an exchange, made on first request and kept until the process ends. Main
    // thread only.
    static SystemMessageHandler* instance(const QString& exchange);
    // The dispatcher of "quarn_system_messages"; its origin becomes the process's origin that service
    // requests carry.
    static SystemMessageHandler* systemMessages();

    // Reads "amqp-ttl" (default 60000 ms) and "amqp-debug" (default 0); logs in as "quarn" with the
    // setting "amqp/password". No connection is made until a broker is known.
    explicit SystemMessageHandler(const QString& exchange, QObject* parent = nullptr);
    ~SystemMessageHandler() override;

    // Any thread. A receiver is registered once however often it is added. The first one makes the
    // dispatcher subscribe; until then it only sends.
    void addHandler(SystemMessageHandlerInterface* handler);
    void removeHandler(SystemMessageHandlerInterface* handler);

    // A random UUID text made at construction.
    QString origin() const;

    // Queues a message for the next publishing pass (every 200 ms); any thread. Invalid messages and
    // messages posted after shutdown() are not queued. While no broker connection is open the queue
    // keeps the newest 100 messages and sends them, in order, once one opens.
    void postMessage(const SystemMessage& message);
    // Publishes at once on the caller's (the dispatcher's) thread; what fails is queued.
    void sendMessage(const SystemMessage& message);

    // The broker list; empty entries are dropped. A port of 0 means 5672.
    void setHost(const QString& host);
    void setProviders(const QStringList& hosts);
    void setProviders(const QStringList& hosts, int port);
    void setCredentials(const QPair<QString, QString>& userAndPassword);

    // Stops all traffic for good: nothing is sent, received or reconnected afterwards.
    void shutdown();

    // The receiving connection to the broker is down (its client reconnects by itself) or its login was
    // refused; judged at each connection check (every 5 s).
    bool isAway() const;
    bool isLoginRefused() const;

signals:
    void providerChanged();
    // isAway() or isLoginRefused() changed.
    void awayChanged(bool away);

public slots:
    void postMessage(const QString& key, const QString& msg);
    void handleMessage(const SystemMessage& message);
    void handleMessage(const QByteArray& body);
    void onTimeout();
    void onConnectionCheckTimeout();
    void onNewAMQPMessage(const QByteArray& body);

private:
    class SystemMessageHandlerPrivate;
    std::unique_ptr<SystemMessageHandlerPrivate> d;
};
