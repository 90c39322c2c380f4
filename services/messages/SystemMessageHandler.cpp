#include "services/messages/SystemMessageHandler.h"

#include "core/settings/Settings.h"
#include "core/util/Uuid.h"
#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/discovery/ServiceLocations.h"
#include "services/messages/AMQPPublish.h"
#include "services/messages/AMQPSubscribe.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <atomic>

namespace {

const QString systemMessagesExchange = QStringLiteral("quarn_system_messages");
const QString systemMessageContentType = QStringLiteral("application/json");
const quint16 amqpDefaultPort = 5672;
const int queueIntervalMs = 200;
const int connectionCheckIntervalMs = 5000;
const int maxQueuedMessages = 100;
const int maxFailedPasses = 20;
const qint64 quietReceiveSeconds = 60;
// Passes a backlog waits for the exchange's subscribers to be bound again before it goes anyway.
const int maxHeldPasses = 100;

// The dispatchers of the process, so that a backlog can wait for the subscribers of its exchange.
QMutex liveDispatchersLock;
QList<SystemMessageHandler*> liveDispatchers;

} // namespace

class SystemMessageHandler::SystemMessageHandlerPrivate
{
public:
    explicit SystemMessageHandlerPrivate(SystemMessageHandler* owner)
        : q(owner)
    {}

    void resetPublishers();
    void dropSubscriber();
    void makeNewConnections();
    // Subscribes when a receiver waits for messages, a broker is known and there is no subscriber yet.
    void subscribeWhenWanted();
    void publishMessages(const QList<SystemMessage>& messages);
    // Every subscriber of the exchange in this process that is wanted has its queue bound: what is
    // published now reaches them all.
    bool exchangeSubscribersBound() const;
    // Puts messages back in front of what was queued meanwhile, keeping the newest 100.
    void requeue(const QList<SystemMessage>& messages);
    bool debugAt(int level) const { return debugLevel >= level; }

    SystemMessageHandler* q;
    QMutex handlersLock;
    QList<SystemMessageHandlerInterface*> handlers;
    QMutex queueLock;
    QList<SystemMessage> queue;
    bool lastPassFailed = false;
    bool lastPassAllOpen = true;
    int failedPasses = 0;
    int heldPasses = 0;
    // Whether the failing spell that runs now was told (once: the queue is retried every pass), and its
    // dropping of older messages.
    bool failureTold = false;
    bool overflowTold = false;
    // Since the publishers were made: a connection is opened in the background, and the messages of a
    // pass before it opened wait for it without a warning.
    QElapsedTimer publishersMade;
    QTimer queueTimer;
    QTimer connectionCheckTimer;
    QList<Quarn::AMQP::Publish*> publishers; // children of the dispatcher
    Quarn::AMQP::Subscribe* subscriber = nullptr; // a child of the dispatcher
    std::atomic<bool> shutDown{false};
    // Set by the first receiver. Until then the dispatcher only sends: a queue of its own would have
    // the broker copy every message of the exchange to it, only for them to be read and dropped here.
    std::atomic<bool> listening{false};
    QString origin;
    QString host;
    QStringList brokers;
    quint16 port = amqpDefaultPort;
    int ttl = 60000;
    int debugLevel = 0;
    QPair<QString, QString> credentials;
    QString exchange;
    QDateTime lastReceived;
    // The quiet spell that was told: since the last message of this time (null: none received yet).
    bool quietSpellTold = false;
    QDateTime quietTold;
    bool away = false;
    bool loginRefused = false;

    // Judges the receiving connection and tells a change.
    void updateAway();
};

void SystemMessageHandler::SystemMessageHandlerPrivate::updateAway()
{
    const bool nowAway = listening && !shutDown && !host.isEmpty() && subscriber && !subscriber->isConnected()
        && subscriber->hasError();
    const bool nowRefused = nowAway && subscriber->isLoginRefused();
    if (nowAway == away && nowRefused == loginRefused)
        return;
    away = nowAway;
    loginRefused = nowRefused;
    emit q->awayChanged(away);
}

void SystemMessageHandler::SystemMessageHandlerPrivate::resetPublishers()
{
    for (Quarn::AMQP::Publish* publisher : qAsConst(publishers)) {
        QObject::disconnect(publisher, nullptr, q, nullptr);
        publisher->deleteLater();
    }
    publishers.clear();
}

void SystemMessageHandler::SystemMessageHandlerPrivate::dropSubscriber()
{
    if (!subscriber)
        return;
    QObject::disconnect(subscriber, nullptr, q, nullptr);
    subscriber->deleteLater();
    subscriber = nullptr;
}

void SystemMessageHandler::SystemMessageHandlerPrivate::makeNewConnections()
{
    auto* subscribe = new Quarn::AMQP::Subscribe(q);
    subscribe->setHost(host);
    subscribe->setPort(port);
    subscribe->setExchange(exchange);
    subscribe->setTtl(ttl);
    subscribe->setCredentials(credentials.first, credentials.second);
    if (!subscribe->init()) {
        subscribe->deleteLater();
        subscriber = nullptr;
        qCDebug(lcServicesMessages) << "SystemMessageHandler::makeNewConnections: failed to initialise";
        return;
    }
    subscriber = subscribe;
    QObject::connect(subscriber, &Quarn::AMQP::Subscribe::messageReceived, q, &SystemMessageHandler::onNewAMQPMessage);
}

void SystemMessageHandler::SystemMessageHandlerPrivate::subscribeWhenWanted()
{
    if (listening && !shutDown && !subscriber && !host.isEmpty())
        makeNewConnections();
}

void SystemMessageHandler::SystemMessageHandlerPrivate::requeue(const QList<SystemMessage>& messages)
{
    QMutexLocker locker(&queueLock);
    queue = messages + queue;
    if (queue.size() > maxQueuedMessages) {
        qCDebug(lcServicesMessages) << "SystemMessageHandler: queue size:" << queue.size();
        // Said once while the broker is away, not at every pass that drops more.
        if (!overflowTold)
            qCWarning(lcServicesMessages) << "SystemMessageHandler: queue has got too big.  discarding older messages.";
        overflowTold = true;
        queue = queue.mid(queue.size() - maxQueuedMessages);
    }
}

void SystemMessageHandler::SystemMessageHandlerPrivate::publishMessages(const QList<SystemMessage>& messages)
{
    if (shutDown || messages.isEmpty())
        return;

    if (publishers.size() != brokers.size()) {
        resetPublishers();
        for (const QString& broker : qAsConst(brokers)) {
            if (broker.isEmpty())
                continue;
            auto* publisher = new Quarn::AMQP::Publish(q);
            publisher->setHost(broker);
            publisher->setPort(port);
            publisher->setExchange(exchange);
            publisher->setTtl(ttl);
            publisher->setCredentials(credentials.first, credentials.second);
            if (!publisher->init()) {
                publisher->deleteLater();
                break;
            }
            publishers.append(publisher);
        }
        publishersMade.start();
    }
    // With no broker known yet the messages wait for one, as they do while a broker is unreachable.
    if (publishers.isEmpty()) {
        if (debugAt(2))
            qCDebug(lcServicesMessages) << "SystemMessageHandler: no provider. keeping" << messages.size()
                                        << "messages";
        requeue(messages);
        return;
    }

    bool allOpen = true;
    for (Quarn::AMQP::Publish* publisher : qAsConst(publishers)) {
        if (!publisher->isConnected()) {
            qCDebug(lcServicesMessages) << "SystemMessageHandler: exchange isn't open. can't send";
            allOpen = false;
        }
    }

    // After a broker restart the queues are gone: a backlog sent before the subscribers have declared
    // and bound theirs again would be lost to them.
    if (allOpen && !exchangeSubscribersBound() && heldPasses < maxHeldPasses) {
        if (heldPasses++ == 0)
            qCDebug(lcServicesMessages) << "SystemMessageHandler: holding" << messages.size()
                                        << "messages until the subscribers are bound";
        requeue(messages);
        return;
    }
    heldPasses = 0;

    // Publishers made a moment ago are still opening their connections (the first message of a session
    // makes them): the messages wait for them, as for a broker not known yet.
    if (!allOpen && publishersMade.isValid() && publishersMade.elapsed() < connectionCheckIntervalMs) {
        qCDebug(lcServicesMessages) << "SystemMessageHandler: exchange not open yet. keeping" << messages.size()
                                    << "messages";
        requeue(messages);
        lastPassFailed = true;
        lastPassAllOpen = false;
        return;
    }

    QList<SystemMessage> failed;
    int sent = 0;
    if (!allOpen) {
        failed = messages;
    } else {
        for (const SystemMessage& message : messages) {
            const QByteArray body = message.toJson(origin);
            bool accepted = true;
            for (Quarn::AMQP::Publish* publisher : qAsConst(publishers))
                accepted = publisher->sendMessage(body, systemMessageContentType) && accepted;
            if (accepted)
                ++sent;
            else
                failed.append(message);
        }
    }

    if (failed.isEmpty()) {
        if (sent > 0 && lastPassFailed && !lastPassAllOpen)
            qCDebug(lcServicesMessages) << "SystemMessageHandler: exchange has opened. messages sent";
        lastPassFailed = false;
        failureTold = false;
        overflowTold = false;
        failedPasses = 0;
        return;
    }

    if (!failureTold)
        qCWarning(lcServicesMessages) << "SystemMessageHandler: failed to send" << failed.size()
                                      << "messages. queuing them.";
    failureTold = true;
    requeue(failed);
    lastPassFailed = true;
    lastPassAllOpen = allOpen;
    // Publishers whose connections are down reconnect by themselves: made anew, they would start their
    // pauses from the shortest again.
    if (allOpen && ++failedPasses > maxFailedPasses) {
        qCWarning(lcServicesMessages) << "SystemMessageHandler: too many failed attempts to publish.  resetting";
        resetPublishers();
        failedPasses = 0;
    }
}

bool SystemMessageHandler::isAway() const
{
    return d->away;
}

bool SystemMessageHandler::isLoginRefused() const
{
    return d->loginRefused;
}

bool SystemMessageHandler::SystemMessageHandlerPrivate::exchangeSubscribersBound() const
{
    QMutexLocker locker(&liveDispatchersLock);
    for (const SystemMessageHandler* dispatcher : qAsConst(liveDispatchers)) {
        const SystemMessageHandlerPrivate* other = dispatcher->d.get();
        if (other->exchange != exchange || other->shutDown || other->host.isEmpty() || !other->listening)
            continue;
        if (!other->subscriber || !other->subscriber->isConnected())
            return false;
    }
    return true;
}

SystemMessageHandler* SystemMessageHandler::instance(const QString& exchange)
{
    static QHash<QString, SystemMessageHandler*> dispatchers;
    SystemMessageHandler*& dispatcher = dispatchers[exchange];
    if (!dispatcher) {
        dispatcher = new SystemMessageHandler(exchange);
        if (exchange == systemMessagesExchange)
            Services::setProcessOrigin(dispatcher->origin());
    }
    return dispatcher;
}

SystemMessageHandler* SystemMessageHandler::systemMessages()
{
    return instance(systemMessagesExchange);
}

SystemMessageHandler::SystemMessageHandler(const QString& exchange, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<SystemMessageHandlerPrivate>(this))
{
    const Key ttlKey = registerSettingsKey("amqp-ttl");
    const Key debugKey = registerSettingsKey("amqp-debug");
    d->ttl = Settings::instance()->value(ttlKey, 60000).toInt();
    d->debugLevel = Settings::instance()->value(debugKey, 0).toInt();
    d->credentials = qMakePair(Services::amqpUserName, Services::amqpPassword());
    d->exchange = exchange;
    d->origin = uuidToString(newUuid());

    d->queueTimer.setInterval(queueIntervalMs);
    connect(&d->queueTimer, &QTimer::timeout, this, &SystemMessageHandler::onTimeout);
    d->queueTimer.start();
    d->connectionCheckTimer.setInterval(connectionCheckIntervalMs);
    connect(&d->connectionCheckTimer, &QTimer::timeout, this, &SystemMessageHandler::onConnectionCheckTimeout);
    d->connectionCheckTimer.start();
    QMutexLocker locker(&liveDispatchersLock);
    liveDispatchers.append(this);
}

SystemMessageHandler::~SystemMessageHandler()
{
    {
        QMutexLocker locker(&liveDispatchersLock);
        liveDispatchers.removeAll(this);
    }
    // The connections go first, while the dispatcher is whole: nothing they still hold reaches it.
    shutdown();
}

void SystemMessageHandler::addHandler(SystemMessageHandlerInterface* handler)
{
    if (!handler)
        return;
    {
        QMutexLocker locker(&d->handlersLock);
        if (!d->handlers.contains(handler))
            d->handlers.append(handler);
    }
    // The subscriber is a child of the dispatcher: made on its thread, at once when that is this one.
    if (!d->listening.exchange(true))
        QMetaObject::invokeMethod(this, [this] { d->subscribeWhenWanted(); });
}

void SystemMessageHandler::removeHandler(SystemMessageHandlerInterface* handler)
{
    QMutexLocker locker(&d->handlersLock);
    d->handlers.removeAll(handler);
}

QString SystemMessageHandler::origin() const
{
    return d->origin;
}

void SystemMessageHandler::postMessage(const SystemMessage& message)
{
    if (d->shutDown || !message.isValid())
        return;
    QMutexLocker locker(&d->queueLock);
    d->queue.append(message);
}

void SystemMessageHandler::postMessage(const QString& key, const QString& msg)
{
    postMessage(SystemMessage(key, msg));
}

void SystemMessageHandler::sendMessage(const SystemMessage& message)
{
    if (d->shutDown)
        return;
    if (d->debugAt(2))
        qCDebug(lcServicesMessages) << "SystemMessageHandler::sendMessage:" << message.subject();
    if (message.isValid())
        d->publishMessages({message});
}

void SystemMessageHandler::setHost(const QString& host)
{
    setProviders(host.isNull() ? QStringList() : QStringList{host}, d->port);
}

void SystemMessageHandler::setProviders(const QStringList& hosts)
{
    setProviders(hosts, d->port);
}

void SystemMessageHandler::setProviders(const QStringList& hosts, int port)
{
    if (d->shutDown)
        return;
    // An empty entry would never match a publisher, so every pass would rebuild them all.
    QStringList brokers;
    for (const QString& host : hosts) {
        if (!host.trimmed().isEmpty())
            brokers.append(host);
    }
    if (brokers.isEmpty())
        qCWarning(lcServicesMessages) << "SystemMessageHandler: no provider of AMQP service";

    const QString newHost = brokers.value(0);
    const quint16 newPort = port > 0 && port <= 65535 ? quint16(port) : amqpDefaultPort;
    const bool listChanged = newHost != d->host || brokers != d->brokers;
    const bool portChanged = newPort != d->port;
    if (!listChanged && !portChanged)
        return;

    if (listChanged) {
        if (d->host.isEmpty() && !newHost.isEmpty())
            qCDebug(lcServicesMessages) << "SystemMessageHandler: AMQP service provider available at" << newHost;
        else if (!d->host.isEmpty() && !newHost.isEmpty())
            qCDebug(lcServicesMessages) << "SystemMessageHandler: AMQP service provider changed from" << d->host << "to"
                                        << newHost;
        else if (!d->host.isEmpty())
            qCDebug(lcServicesMessages) << "SystemMessageHandler: AMQP service provider no longer at" << d->host;
    }
    if (portChanged)
        qCDebug(lcServicesMessages) << "SystemMessageHandler: AMQP service provider port change from" << d->port
                                    << newPort;

    d->resetPublishers();
    d->dropSubscriber();
    d->host = newHost;
    d->brokers = brokers;
    d->port = newPort;
    d->subscribeWhenWanted();
    emit providerChanged();
}

void SystemMessageHandler::setCredentials(const QPair<QString, QString>& userAndPassword)
{
    if (d->shutDown || userAndPassword == d->credentials)
        return;
    d->credentials = userAndPassword;
    d->resetPublishers();
    d->dropSubscriber();
    if (d->listening)
        d->makeNewConnections();
    emit providerChanged();
}

void SystemMessageHandler::shutdown()
{
    if (d->debugLevel != 0 && !d->shutDown)
        qCDebug(lcServicesMessages) << "SystemMessageHandler::shutdown";
    d->shutDown = true;
    d->queueTimer.stop();
    d->connectionCheckTimer.stop();
    qDeleteAll(d->publishers);
    d->publishers.clear();
    delete d->subscriber;
    d->subscriber = nullptr;
}

void SystemMessageHandler::handleMessage(const SystemMessage& message)
{
    if (d->debugAt(2))
        qCDebug(lcServicesMessages) << "SystemMessageHandler::handleMessage: handling:" << message.subject();
    QList<SystemMessageHandlerInterface*> receivers;
    {
        QMutexLocker locker(&d->handlersLock);
        receivers = d->handlers;
    }
    // A receiver may unregister others, or delete this dispatcher.
    QPointer<SystemMessageHandler> alive(this);
    bool handled = false;
    for (SystemMessageHandlerInterface* receiver : qAsConst(receivers)) {
        {
            QMutexLocker locker(&d->handlersLock);
            if (!d->handlers.contains(receiver))
                continue;
        }
        handled = receiver->handleMessage(message.subject(), message.value()) || handled;
        if (!alive)
            return;
    }
    if (d->debugAt(2))
        qCDebug(lcServicesMessages) << "SystemMessageHandler::handleMessage: handled:" << handled;
}

void SystemMessageHandler::handleMessage(const QByteArray& body)
{
    QList<SystemMessageHandlerInterface*> receivers;
    {
        QMutexLocker locker(&d->handlersLock);
        receivers = d->handlers;
    }
    QPointer<SystemMessageHandler> alive(this);
    for (SystemMessageHandlerInterface* receiver : qAsConst(receivers)) {
        {
            QMutexLocker locker(&d->handlersLock);
            if (!d->handlers.contains(receiver))
                continue;
        }
        receiver->handleMessage(body);
        if (!alive)
            return;
    }
}

void SystemMessageHandler::onTimeout()
{
    if (d->shutDown)
        return;
    QList<SystemMessage> messages;
    {
        QMutexLocker locker(&d->queueLock);
        messages.swap(d->queue);
    }
    d->publishMessages(messages);
}

void SystemMessageHandler::onConnectionCheckTimeout()
{
    // Shutdown is final: a check that runs after it must not subscribe again.
    if (d->shutDown)
        return;
    // Said once for each quiet spell of a dispatcher that listens: a sender alone receives nothing by design,
    // and a check every 5 s would fill an idle log.
    if (d->listening && !(d->quietSpellTold && d->quietTold == d->lastReceived)) {
        const bool quiet
            = d->lastReceived.isNull() || d->lastReceived.secsTo(QDateTime::currentDateTimeUtc()) > quietReceiveSeconds;
        if (d->lastReceived.isNull())
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: no messages received";
        else if (quiet)
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: no messages received since"
                                        << d->lastReceived.toString(Qt::ISODate);
        if (quiet) {
            d->quietSpellTold = true;
            d->quietTold = d->lastReceived;
        }
    }

    // A subscriber whose connection is down is kept: its client reconnects by itself on one timer with a
    // growing pause, and one made anew would race it with a second queue.
    if (!d->subscriber) {
        if (d->debugAt(2))
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: not subscribed";
    } else if (!d->subscriber->isConnected() && d->debugAt(2)) {
        qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: not connected -"
                                    << d->subscriber->lastError();
    }
    d->updateAway();

    if (d->host.isEmpty()) {
        if (d->debugAt(2))
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: no host";
        return;
    }
    if (!d->subscriber) {
        if (!d->listening)
            return;
        if (d->debugAt(2))
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: make new connection";
        d->makeNewConnections();
        return;
    }
    if (d->debugAt(3)) {
        if (d->lastReceived.isNull())
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onConnectionCheckTimeout: connected.";
        else
            qCDebug(lcServicesMessages)
                << "SystemMessageHandler::onConnectionCheckTimeout: connected. last message received"
                << d->lastReceived.toString(Qt::ISODate);
    }
}

void SystemMessageHandler::onNewAMQPMessage(const QByteArray& body)
{
    if (d->shutDown)
        return;
    if (d->debugAt(2))
        qCDebug(lcServicesMessages) << "SystemMessageHandler::onNewAMQPMessage";
    const SystemMessage message = SystemMessage::fromJson(body);
    if (!message.isValid()) {
        if (d->debugAt(2))
            qCDebug(lcServicesMessages) << "SystemMessageHandler::onNewAMQPMessage: invalid message";
        return;
    }
    if (!message.origin().isEmpty() && message.origin() == d->origin)
        return;
    d->lastReceived = QDateTime::currentDateTimeUtc();
    handleMessage(message);
}
