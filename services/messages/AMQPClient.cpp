#include "services/messages/AMQPClient.h"

#include "services/ServicesLogging.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QQueue>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <amqp.h>
#include <amqp_tcp_socket.h>
#include <cerrno>
#include <poll.h>
#include <sys/time.h>

namespace Quarn::AMQP {

// The rabbitmq-c side of the client, shared by the worker threads and the owner's.
namespace AMQPClientWire {

const amqp_channel_t amqpChannel = 1;
const int amqpConnectTimeoutMs = 10000;
const int amqpRpcTimeoutMs = 10000;
const int amqpHeartbeatSeconds = 10;
const int amqpFirstRetryMs = 1000;
const int amqpMaxRetryMs = 30000;
// A refused login is not mended by trying again at once: an operator has to change the account.
const int amqpRefusedLoginRetryMs = 5 * 60 * 1000;
// A delivery larger than this is read past and dropped; system messages are a few hundred bytes.
const quint64 amqpMaxBodyBytes = 64 * 1024 * 1024;

timeval amqpTimeval(int ms)
{
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

amqp_bytes_t amqpBytes(const QByteArray& bytes)
{
    return amqp_bytes_t{size_t(bytes.size()), const_cast<char*>(bytes.constData())};
}

QString amqpText(amqp_bytes_t bytes)
{
    return QString::fromUtf8(static_cast<const char*>(bytes.bytes), int(bytes.len));
}

// Why the broker closed the connection or the channel, from its close method; empty for another method.
QString amqpCloseReason(const amqp_method_t& method)
{
    if (method.id == AMQP_CONNECTION_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_connection_close_t*>(method.decoded);
        return QStringLiteral("connection closed by the broker: %1 %2")
            .arg(close->reply_code)
            .arg(amqpText(close->reply_text));
    }
    if (method.id == AMQP_CHANNEL_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_channel_close_t*>(method.decoded);
        return QStringLiteral("channel closed by the broker: %1 %2")
            .arg(close->reply_code)
            .arg(amqpText(close->reply_text));
    }
    return QString();
}

QString describeAmqpReply(const amqp_rpc_reply_t& reply)
{
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return QString();
    case AMQP_RESPONSE_NONE:
        return QStringLiteral("no reply");
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return QString::fromUtf8(amqp_error_string2(reply.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION: {
        const QString reason = amqpCloseReason(reply.reply);
        return !reason.isEmpty()
            ? reason
            : QStringLiteral("broker error, method 0x%1").arg(reply.reply.id, 8, 16, QLatin1Char('0'));
    }
    }
    return QStringLiteral("unknown reply");
}

// A rabbitmq-c connection state, freed with the object. A logged-in connection is told that it closes
// without waiting for the broker's answer; retireAmqpConnection() closes one with the full handshake.
struct AmqpConnectionHandle
{
    amqp_connection_state_t state = amqp_new_connection();
    bool loggedIn = false;

    AmqpConnectionHandle() = default;
    AmqpConnectionHandle(const AmqpConnectionHandle&) = delete;
    AmqpConnectionHandle& operator=(const AmqpConnectionHandle&) = delete;
    ~AmqpConnectionHandle()
    {
        if (!state)
            return;
        if (loggedIn) {
            amqp_connection_close_t close{};
            close.reply_code = AMQP_REPLY_SUCCESS;
            close.reply_text = amqp_cstring_bytes("closing");
            amqp_send_method(state, 0, AMQP_CONNECTION_CLOSE_METHOD, &close);
        }
        amqp_destroy_connection(state);
    }
};

// What a connection attempt needs, copied out of the client so that the worker shares nothing.
struct AmqpConnectParams
{
    QByteArray host;
    int port = 5672;
    QByteArray user;
    QByteArray password;
    QByteArray virtualHost;
    QByteArray exchange;
    QByteArray exchangeType;
    bool subscribe = false;
    quint32 queueTtlMs = 0;
};

struct AmqpConnectOutcome
{
    std::unique_ptr<AmqpConnectionHandle> handle;
    QString queueName;
    QString error;
    // The broker answered and refused the login (or the virtual host).
    bool loginRefused = false;
};

// The broker's refusal of a login: a connection close with ACCESS_REFUSED or NOT_ALLOWED.
bool isLoginRefusal(const amqp_rpc_reply_t& reply)
{
    if (reply.reply_type != AMQP_RESPONSE_SERVER_EXCEPTION || reply.reply.id != AMQP_CONNECTION_CLOSE_METHOD)
        return false;
    const auto* close = static_cast<const amqp_connection_close_t*>(reply.reply.decoded);
    return close->reply_code == AMQP_ACCESS_REFUSED || close->reply_code == AMQP_NOT_ALLOWED;
}

// Connects, logs in, opens the channel and declares the topology; blocks up to the time-outs, so it
// runs on a worker thread.
AmqpConnectOutcome openAmqpConnection(const AmqpConnectParams& params)
{
    AmqpConnectOutcome outcome;
    auto handle = std::make_unique<AmqpConnectionHandle>();
    const amqp_connection_state_t state = handle->state;
    if (!state) {
        outcome.error = QStringLiteral("out of memory");
        return outcome;
    }
    amqp_socket_t* socket = amqp_tcp_socket_new(state); // owned by the state
    if (!socket) {
        outcome.error = QStringLiteral("no socket");
        return outcome;
    }
    const timeval connectTimeout = amqpTimeval(amqpConnectTimeoutMs);
    const int opened = amqp_socket_open_noblock(socket, params.host.constData(), params.port, &connectTimeout);
    if (opened != AMQP_STATUS_OK) {
        outcome.error = QStringLiteral("connect: ") + QString::fromUtf8(amqp_error_string2(opened));
        return outcome;
    }
    const timeval rpcTimeout = amqpTimeval(amqpRpcTimeoutMs);
    amqp_set_handshake_timeout(state, &rpcTimeout);
    amqp_set_rpc_timeout(state, &rpcTimeout);

    const amqp_rpc_reply_t login
        = amqp_login(state, params.virtualHost.constData(), 0, AMQP_DEFAULT_FRAME_SIZE, amqpHeartbeatSeconds,
                     AMQP_SASL_METHOD_PLAIN, params.user.constData(), params.password.constData());
    if (login.reply_type != AMQP_RESPONSE_NORMAL) {
        outcome.error = QStringLiteral("login refused: ") + describeAmqpReply(login);
        outcome.loginRefused = isLoginRefusal(login);
        return outcome;
    }
    handle->loggedIn = true;

    amqp_channel_open(state, amqpChannel);
    QString failure = describeAmqpReply(amqp_get_rpc_reply(state));
    if (!failure.isEmpty()) {
        outcome.error = QStringLiteral("channel open: ") + failure;
        return outcome;
    }
    amqp_exchange_declare(state, amqpChannel, amqpBytes(params.exchange), amqpBytes(params.exchangeType), 0, 1, 0, 0,
                          amqp_empty_table);
    failure = describeAmqpReply(amqp_get_rpc_reply(state));
    if (!failure.isEmpty()) {
        outcome.error = QStringLiteral("exchange declare: ") + failure;
        return outcome;
    }

    if (params.subscribe) {
        amqp_table_entry_t ttl;
        ttl.key = amqp_cstring_bytes("x-message-ttl");
        ttl.value.kind = AMQP_FIELD_KIND_U32;
        ttl.value.value.u32 = params.queueTtlMs;
        amqp_table_t arguments = amqp_empty_table;
        if (params.queueTtlMs != 0)
            arguments = amqp_table_t{1, &ttl};
        const amqp_queue_declare_ok_t* declared
            = amqp_queue_declare(state, amqpChannel, amqp_empty_bytes, 0, 0, 1, 0, arguments);
        if (!declared) {
            outcome.error = QStringLiteral("queue declare: ") + describeAmqpReply(amqp_get_rpc_reply(state));
            return outcome;
        }
        outcome.queueName = amqpText(declared->queue);
        const QByteArray queue = outcome.queueName.toUtf8();
        amqp_queue_bind(state, amqpChannel, amqpBytes(queue), amqpBytes(params.exchange), amqp_empty_bytes,
                        amqp_empty_table);
        failure = describeAmqpReply(amqp_get_rpc_reply(state));
        if (!failure.isEmpty()) {
            outcome.error = QStringLiteral("queue bind: ") + failure;
            return outcome;
        }
        if (!amqp_basic_consume(state, amqpChannel, amqpBytes(queue), amqp_empty_bytes, 0, 1, 0, amqp_empty_table)) {
            outcome.error = QStringLiteral("consume failed: ") + describeAmqpReply(amqp_get_rpc_reply(state));
            return outcome;
        }
    }
    outcome.handle = std::move(handle);
    return outcome;
}

// Connection attempts block for up to the connect and login time-outs: they get threads of their own
// rather than the global pool's.
QThreadPool& amqpConnectPool()
{
    static QThreadPool pool;
    return pool;
}

// Closes a connection with the broker's acknowledgement, which may take up to the RPC time-out, on a
// worker thread: a socket closed without it shows as an error in the broker's log.
void retireAmqpConnection(std::unique_ptr<AmqpConnectionHandle> handle)
{
    if (!handle || !handle->loggedIn)
        return;
    std::shared_ptr<AmqpConnectionHandle> closing(std::move(handle));
    amqpConnectPool().start([closing] {
        amqp_connection_close(closing->state, AMQP_REPLY_SUCCESS);
        closing->loggedIn = false;
    });
}

} // namespace AMQPClientWire

using namespace AMQPClientWire;

// The clients of one broker share its outages: the program keeps one client per exchange, and a broker
// that goes away should be said once, not once per client.
class BrokerOutages
{
public:
    // True when the client is the first of its broker to find it away.
    static bool away(const QString& broker, const void* client)
    {
        QMutexLocker locker(&mutex());
        QSet<const void*>& clients = awayClients()[broker];
        const bool first = clients.isEmpty();
        clients.insert(client);
        return first;
    }
    // True when the client was the last of its broker still away.
    static bool back(const QString& broker, const void* client)
    {
        QMutexLocker locker(&mutex());
        auto found = awayClients().find(broker);
        if (found == awayClients().end() || !found->remove(client))
            return false;
        if (!found->isEmpty())
            return false;
        awayClients().erase(found);
        return true;
    }
    static void forget(const QString& broker, const void* client)
    {
        QMutexLocker locker(&mutex());
        auto found = awayClients().find(broker);
        if (found == awayClients().end())
            return;
        found->remove(client);
        if (found->isEmpty())
            awayClients().erase(found);
    }

private:
    static QMutex& mutex()
    {
        static QMutex shared;
        return shared;
    }
    static QHash<QString, QSet<const void*>>& awayClients()
    {
        static QHash<QString, QSet<const void*>> shared;
        return shared;
    }
};

class Client::ClientPrivate
{
public:
    // The meeting point of one attempt's worker and the client: the worker hands its outcome over
    // only while the client still exists.
    struct Attempt
    {
        QMutex mutex;
        Client* receiver = nullptr;
    };

    explicit ClientPrivate(Client* owner)
        : q(owner)
    {}

    void startAttempt();
    void attemptDone(const std::shared_ptr<Attempt>& attempt, AmqpConnectOutcome& outcome);
    // One timer: the pause grows with the failures of the spell, and a refused login waits longest.
    void scheduleRetry(const QString& reason, bool loginRefused = false);
    void dropConnection();
    void connectionLost(const QString& reason);
    // Reads and handles everything the broker has sent so far; never blocks and never emits.
    void pump();
    // Frames are buffered or the socket has bytes (or an end) to read.
    bool brokerHasSent() const;
    void handleFrame(const amqp_frame_t& frame);
    void finishDelivery();
    void postSignal(void (Client::*signal)());

    Client* q;
    BrokerAddress broker;
    Topology topology;

    bool wanted = false;
    std::shared_ptr<Attempt> attempt;
    std::unique_ptr<AmqpConnectionHandle> connection;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer heartbeatTimer;
    QTimer retryTimer;
    QElapsedTimer sinceInbound;
    int failures = 0;
    QString lastError;
    bool loginRefused = false;
    QString queueName;

    // The delivery being assembled from its frames.
    bool receiving = false;
    bool bodyKnown = false;
    bool skippingBody = false;
    quint64 bodyExpected = 0;
    quint64 bodyReceived = 0;
    QByteArray body;
    QQueue<QByteArray> received;
    bool readyPosted = false;

    // The bytes of the last publish's texts.
    struct PublishTexts
    {
        QString contentType;
        QByteArray contentTypeBytes;
        quint32 expirationMs = 0;
        QByteArray expirationBytes;
        QString exchange;
        QByteArray exchangeBytes;
    };
    PublishTexts publishTexts;
};

void Client::ClientPrivate::startAttempt()
{
    if (!wanted || attempt || connection)
        return;
    if (broker.host.isEmpty()) {
        scheduleRetry(QStringLiteral("no host"));
        return;
    }
    AmqpConnectParams params;
    params.host = broker.host.toUtf8();
    params.port = broker.port;
    params.user = broker.user.toUtf8();
    params.password = broker.password.toUtf8();
    params.virtualHost = broker.virtualHost.toUtf8();
    params.exchange = topology.exchange.toUtf8();
    params.exchangeType = topology.exchangeType.toUtf8();
    params.subscribe = topology.subscribe;
    params.queueTtlMs = topology.queueTtlMs;

    attempt = std::make_shared<Attempt>();
    attempt->receiver = q;
    qCDebug(lcServicesMessages) << "Quarn::AMQP::Client::open: connecting to" << q->displayUrl();
    std::shared_ptr<Attempt> current = attempt;
    amqpConnectPool().start([current, params] {
        auto outcome = std::make_shared<AmqpConnectOutcome>(openAmqpConnection(params));
        QMutexLocker locker(&current->mutex);
        if (!current->receiver)
            return;
        Client* receiver = current->receiver;
        // Should the client go before the call is delivered, the call goes with it and the outcome,
        // with any connection it holds, is freed.
        QMetaObject::invokeMethod(
            receiver, [receiver, current, outcome] { receiver->d->attemptDone(current, *outcome); },
            Qt::QueuedConnection);
    });
}

void Client::ClientPrivate::attemptDone(const std::shared_ptr<Attempt>& done, AmqpConnectOutcome& outcome)
{
    if (done != attempt)
        return;
    attempt.reset();
    if (!wanted)
        return;
    if (!outcome.handle) {
        scheduleRetry(outcome.error, outcome.loginRefused);
        return;
    }
    connection = std::move(outcome.handle);
    queueName = outcome.queueName;
    if (failures > 0) {
        if (BrokerOutages::back(q->displayUrl(), this))
            qCInfo(lcServicesMessages).noquote()
                << "Quarn::AMQP::Client: reached" << q->displayUrl() << "again after" << failures << "failed attempts";
        else
            qCDebug(lcServicesMessages).noquote() << "Quarn::AMQP::Client: reached" << q->displayUrl() << "again";
    }
    failures = 0;
    loginRefused = false;
    lastError.clear();
    receiving = false;

    const int socket = amqp_get_sockfd(connection->state);
    notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, q, [this] {
        sinceInbound.restart();
        pump();
    });
    sinceInbound.start();
    const int heartbeatSeconds = amqp_get_heartbeat(connection->state);
    if (heartbeatSeconds > 0) {
        heartbeatTimer.setInterval(heartbeatSeconds * 500);
        heartbeatTimer.start();
    }
    if (topology.subscribe)
        qCInfo(lcServicesMessages).noquote() << "Quarn::AMQP::Client: connected to" << q->displayUrl() << "exchange"
                                             << topology.exchange << "queue" << queueName;
    else
        qCInfo(lcServicesMessages).noquote()
            << "Quarn::AMQP::Client: connected to" << q->displayUrl() << "exchange" << topology.exchange;
    postSignal(&Client::opened);
    // The handshake may have read deliveries along with its last answer.
    pump();
}

void Client::ClientPrivate::scheduleRetry(const QString& reason, bool refused)
{
    ++failures;
    lastError = reason;
    const bool newlyRefused = refused && !loginRefused;
    loginRefused = refused;
    if (!wanted)
        return;
    const int shift = std::min(failures - 1, 5);
    const int baseMs = refused ? amqpRefusedLoginRetryMs : std::min(amqpMaxRetryMs, amqpFirstRetryMs << shift);
    // Clients of a restarted broker should not all come back in the same instant.
    const int delayMs = baseMs + int(QRandomGenerator::global()->bounded(baseMs / 4 + 1));
    // Said once a spell (and once a refusal); the tries while the broker is away go to the debug log.
    if (newlyRefused) {
        BrokerOutages::away(q->displayUrl(), this);
        qCWarning(lcServicesMessages).noquote()
            << "Quarn::AMQP::Client: the broker" << q->displayUrl() << "refused the login -" << reason
            << "- trying again every" << amqpRefusedLoginRetryMs / 60000 << "minutes";
    } else if (failures == 1 && BrokerOutages::away(q->displayUrl(), this))
        qCWarning(lcServicesMessages).noquote()
            << "Quarn::AMQP::Client: cannot connect to" << q->displayUrl() << "-" << reason
            << "- retrying with growing pauses of up to" << amqpMaxRetryMs / 1000 << "s";
    else
        qCDebug(lcServicesMessages).noquote()
            << "Quarn::AMQP::Client: trying" << q->displayUrl() << "again in" << delayMs << "ms -" << reason;
    retryTimer.start(delayMs);
    QMetaObject::invokeMethod(
        q, [client = q, reason] { emit client->failed(reason); }, Qt::QueuedConnection);
}

void Client::ClientPrivate::dropConnection()
{
    heartbeatTimer.stop();
    notifier.reset();
    retireAmqpConnection(std::move(connection));
    queueName.clear();
    receiving = false;
    body.clear();
}

void Client::ClientPrivate::connectionLost(const QString& reason)
{
    if (!connection)
        return;
    dropConnection();
    scheduleRetry(reason);
}

void Client::ClientPrivate::pump()
{
    while (connection) {
        amqp_frame_t frame;
        timeval immediately{0, 0};
        const int status = amqp_simple_wait_frame_noblock(connection->state, &frame, &immediately);
        if (status == AMQP_STATUS_TIMEOUT)
            break;
        if (status != AMQP_STATUS_OK) {
            connectionLost(QString::fromUtf8(amqp_error_string2(status)));
            break;
        }
        handleFrame(frame);
        // The frame's bytes are copied out by now. Released frame by frame, the library reuses its
        // first pool page; released only at the end, a pump that ends inside a frame (as a busy stream
        // mostly does) cannot release, and every next frame takes a freshly zeroed page.
        if (connection)
            amqp_maybe_release_buffers(connection->state);
    }
    if (!received.isEmpty())
        postSignal(&Client::messagesReady);
}

bool Client::ClientPrivate::brokerHasSent() const
{
    if (amqp_data_in_buffer(connection->state) || amqp_frames_enqueued(connection->state))
        return true;
    pollfd entry{amqp_get_sockfd(connection->state), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // A failed poll is left to the read to report.
    return ready != 0;
}

void Client::ClientPrivate::handleFrame(const amqp_frame_t& frame)
{
    switch (frame.frame_type) {
    case AMQP_FRAME_METHOD:
        switch (frame.payload.method.id) {
        case AMQP_BASIC_DELIVER_METHOD:
            receiving = true;
            bodyKnown = false;
            skippingBody = false;
            bodyExpected = bodyReceived = 0;
            body.clear();
            return;
        case AMQP_CHANNEL_CLOSE_METHOD: {
            const QString reason = amqpCloseReason(frame.payload.method);
            amqp_channel_close_ok_t closeOk{};
            amqp_send_method(connection->state, frame.channel, AMQP_CHANNEL_CLOSE_OK_METHOD, &closeOk);
            connectionLost(reason);
            return;
        }
        case AMQP_CONNECTION_CLOSE_METHOD: {
            const QString reason = amqpCloseReason(frame.payload.method);
            amqp_connection_close_ok_t closeOk{};
            amqp_send_method(connection->state, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &closeOk);
            connection->loggedIn = false;
            connectionLost(reason);
            return;
        }
        case AMQP_BASIC_CANCEL_METHOD:
            connectionLost(QStringLiteral("the broker cancelled the consumer"));
            return;
        default:
            return;
        }
    case AMQP_FRAME_HEADER:
        if (!receiving || bodyKnown)
            return;
        bodyKnown = true;
        bodyExpected = frame.payload.properties.body_size;
        skippingBody = bodyExpected > amqpMaxBodyBytes;
        if (skippingBody)
            qCWarning(lcServicesMessages)
                << "Quarn::AMQP::Client: dropping a delivery of" << bodyExpected << "bytes from" << q->displayUrl();
        else
            body.reserve(int(bodyExpected));
        if (bodyExpected == 0)
            finishDelivery();
        return;
    case AMQP_FRAME_BODY: {
        if (!receiving || !bodyKnown)
            return;
        const amqp_bytes_t fragment = frame.payload.body_fragment;
        bodyReceived += fragment.len;
        if (!skippingBody)
            body.append(static_cast<const char*>(fragment.bytes), int(fragment.len));
        if (bodyReceived >= bodyExpected)
            finishDelivery();
        return;
    }
    default:
        return;
    }
}

void Client::ClientPrivate::finishDelivery()
{
    if (!skippingBody)
        received.enqueue(body);
    receiving = false;
    body = QByteArray();
}

void Client::ClientPrivate::postSignal(void (Client::*signal)())
{
    if (signal == &Client::messagesReady) {
        if (readyPosted)
            return;
        readyPosted = true;
    }
    QMetaObject::invokeMethod(
        q,
        [client = q, signal] {
            if (signal == &Client::messagesReady)
                client->d->readyPosted = false;
            emit(client->*signal)();
        },
        Qt::QueuedConnection);
}

Client::Client(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ClientPrivate>(this))
{
    d->retryTimer.setSingleShot(true);
    connect(&d->retryTimer, &QTimer::timeout, this, [this] { d->startAttempt(); });
    connect(&d->heartbeatTimer, &QTimer::timeout, this, [this] {
        // The library sends our heartbeat when one is due while it reads.
        d->pump();
        if (d->connection && d->sinceInbound.hasExpired(qint64(amqp_get_heartbeat(d->connection->state)) * 2000))
            d->connectionLost(QStringLiteral("no heartbeat from the broker"));
    });
}

Client::~Client()
{
    BrokerOutages::forget(displayUrl(), d.get());
    if (d->attempt) {
        QMutexLocker locker(&d->attempt->mutex);
        d->attempt->receiver = nullptr;
    }
    d->dropConnection();
}

void Client::setBroker(const BrokerAddress& broker)
{
    d->broker = broker;
}

void Client::setTopology(const Topology& topology)
{
    d->topology = topology;
}

QString Client::displayUrl() const
{
    return d->broker.displayUrl();
}

QString BrokerAddress::displayUrl() const
{
    const bool ipv6 = host.contains(QLatin1Char(':'));
    return QStringLiteral("amqp://%1@%2:%3%4")
        .arg(user, ipv6 ? QLatin1Char('[') + host + QLatin1Char(']') : host)
        .arg(port)
        .arg(virtualHost.startsWith(QLatin1Char('/')) ? virtualHost : QLatin1Char('/') + virtualHost);
}

void Client::open()
{
    if (d->wanted)
        return;
    d->wanted = true;
    d->startAttempt();
}

void Client::close()
{
    BrokerOutages::forget(displayUrl(), d.get());
    d->wanted = false;
    d->retryTimer.stop();
    if (d->attempt) {
        QMutexLocker locker(&d->attempt->mutex);
        d->attempt->receiver = nullptr;
    }
    d->attempt.reset();
    d->dropConnection();
}

bool Client::isOpen() const
{
    return bool(d->connection);
}

QString Client::lastError() const
{
    return d->connection ? QString() : d->lastError;
}

bool Client::hasError() const
{
    return !d->connection && !d->lastError.isEmpty();
}

bool Client::isLoginRefused() const
{
    return !d->connection && d->loginRefused;
}

QString Client::queueName() const
{
    return d->queueName;
}

bool Client::publish(const QByteArray& body, const QString& contentType, quint32 expirationMs)
{
    // A close or an end of stream that has already arrived shows here, before the body is written
    // into a connection the broker no longer reads. A publisher mostly hears nothing: the socket is
    // read only when the broker has sent something, so that a burst costs no read per message.
    if (d->connection && d->brokerHasSent())
        d->pump();
    if (!d->connection)
        return false;
    // A burst sends one content type, expiration and exchange: their bytes are made once.
    auto& texts = d->publishTexts;
    if (texts.contentType != contentType) {
        texts.contentType = contentType;
        texts.contentTypeBytes = contentType.toUtf8();
    }
    if (texts.expirationMs != expirationMs || texts.expirationBytes.isEmpty()) {
        texts.expirationMs = expirationMs;
        texts.expirationBytes = QByteArray::number(expirationMs);
    }
    if (texts.exchange != d->topology.exchange || texts.exchangeBytes.isEmpty()) {
        texts.exchange = d->topology.exchange;
        texts.exchangeBytes = texts.exchange.toUtf8();
    }
    amqp_basic_properties_t properties{};
    properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG;
    properties.content_type = amqpBytes(texts.contentTypeBytes);
    if (expirationMs != 0) {
        properties._flags |= AMQP_BASIC_EXPIRATION_FLAG;
        properties.expiration = amqpBytes(texts.expirationBytes);
    }
    const int status = amqp_basic_publish(d->connection->state, amqpChannel, amqpBytes(texts.exchangeBytes),
                                          amqp_empty_bytes, 0, 0, &properties, amqpBytes(body));
    if (status != AMQP_STATUS_OK) {
        d->connectionLost(QStringLiteral("publish: ") + QString::fromUtf8(amqp_error_string2(status)));
        return false;
    }
    return true;
}

bool Client::hasMessages() const
{
    return !d->received.isEmpty();
}

QByteArray Client::takeMessage()
{
    return d->received.isEmpty() ? QByteArray() : d->received.dequeue();
}

} // namespace Quarn::AMQP
