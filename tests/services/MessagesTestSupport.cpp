/*
 * Gives the messaging tests two ways to look on from outside: a message handler that keeps each
 * log line, and a queue of their own on the broker. Captured lines go into one process-wide store
 * guarded by a mutex, since log calls can come from any thread. An ObserverQueue is used by
 * calling open() first and then get() or takeAll(); until open() has run, get() and
 * deleteExchange() only return false. All its broker traffic uses channel 1 of one connection,
 * which the destructor closes.
 */
#include "MessagesTestSupport.h"

#include <QtCore/QMutex>
#include <QtCore/QUuid>

#include <amqp_tcp_socket.h>
#include <sys/time.h>

namespace MessagesTest {

namespace {

// The store has to be reachable without an object, because a Qt message handler is a plain
// function. All captures share it, so keep only one LogCapture alive at a time.
struct CapturedLog
{
    QMutex mutex;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

CapturedLog& capturedLog()
{
    static CapturedLog log;
    return log;
}

void captureLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    CapturedLog& log = capturedLog();
    QtMessageHandler previous;
    {
        QMutexLocker locker(&log.mutex);
        log.lines.append(message);
        previous = log.previous;
    }
    // Called after the lock is released, so that other threads can add lines while the earlier
    // handler is still writing.
    if (previous)
        previous(type, context, message);
}

amqp_bytes_t observerBytes(const QByteArray& bytes)
{
    // Nothing is copied: the result points into the QByteArray, which must outlive the call it is
    // passed to. Hence the named locals for exchange and queue names below.
    return amqp_bytes_t{size_t(bytes.size()), const_cast<char*>(bytes.constData())};
}

QByteArray observerArray(amqp_bytes_t bytes)
{
    return QByteArray(static_cast<const char*>(bytes.bytes), int(bytes.len));
}

bool observerReplyOk(amqp_connection_state_t state)
{
    // Reads the outcome of the latest synchronous call on the connection, so it belongs directly
    // after that call.
    return amqp_get_rpc_reply(state).reply_type == AMQP_RESPONSE_NORMAL;
}

} // namespace

QString uniqueExchange()
{
    return QStringLiteral("rizive_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

LogCapture::LogCapture()
{
    // The lock is held across the installation. A line logged meanwhile by another thread waits in
    // the handler until the earlier handler is stored.
    QMutexLocker locker(&capturedLog().mutex);
    capturedLog().lines.clear();
    capturedLog().previous = qInstallMessageHandler(captureLogLine);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(capturedLog().previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&capturedLog().mutex);
    return capturedLog().lines;
}

bool LogCapture::contains(const QString& text) const
{
    const QStringList all = lines();
    for (const QString& line : all) {
        if (line.contains(text))
            return true;
    }
    return false;
}

ObserverQueue::~ObserverQueue()
{
    if (!m_state)
        return;
    amqp_connection_close(m_state, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(m_state);
}

QString ObserverQueue::open(const Testing::PeerAddress& broker, const QString& exchange, const QString& queue,
                            bool durable)
{
    // Stored in the member at once, so that the destructor frees the connection whichever step
    // below fails.
    m_state = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(m_state);
    timeval timeout{10, 0};
    if (amqp_socket_open_noblock(socket, broker.host.toUtf8().constData(), broker.port, &timeout) != AMQP_STATUS_OK)
        return QStringLiteral("cannot connect");
    amqp_set_rpc_timeout(m_state, &timeout);
    const amqp_rpc_reply_t login = amqp_login(m_state, "/", 0, AMQP_DEFAULT_FRAME_SIZE, 0, AMQP_SASL_METHOD_PLAIN,
                                              broker.user.toUtf8().constData(), broker.password.toUtf8().constData());
    if (login.reply_type != AMQP_RESPONSE_NORMAL)
        return QStringLiteral("login failed");
    amqp_channel_open(m_state, 1);
    if (!observerReplyOk(m_state))
        return QStringLiteral("channel open failed");
    const QByteArray exchangeName = exchange.toUtf8();
    // The four flags are passive, durable, auto-delete and internal: only durable is set.
    amqp_exchange_declare(m_state, 1, observerBytes(exchangeName), amqp_cstring_bytes("fanout"), 0, 1, 0, 0,
                          amqp_empty_table);
    if (!observerReplyOk(m_state))
        return QStringLiteral("exchange declare failed");
    m_queue = queue.toUtf8();
    // The flags are passive, durable, exclusive and auto-delete. A queue is either durable or
    // auto-deleting, never both.
    amqp_queue_declare(m_state, 1, observerBytes(m_queue), 0, durable ? 1 : 0, 0, durable ? 0 : 1, amqp_empty_table);
    if (!observerReplyOk(m_state))
        return QStringLiteral("queue declare failed");
    amqp_queue_bind(m_state, 1, observerBytes(m_queue), observerBytes(exchangeName), amqp_empty_bytes,
                    amqp_empty_table);
    if (!observerReplyOk(m_state))
        return QStringLiteral("queue bind failed");
    return QString();
}

bool ObserverQueue::deleteExchange(const QString& exchange)
{
    if (!m_state)
        return false;
    const QByteArray name = exchange.toUtf8();
    amqp_exchange_delete(m_state, 1, observerBytes(name), 0);
    return observerReplyOk(m_state);
}

bool ObserverQueue::get(ObservedMessage* message)
{
    if (!m_state)
        return false;
    // The final 1 means no acknowledgement: the broker drops the message as soon as it has sent
    // it.
    const amqp_rpc_reply_t got = amqp_basic_get(m_state, 1, observerBytes(m_queue), 1);
    // An empty queue also gives a normal reply, with another method id, so both parts have to be
    // checked.
    if (got.reply_type != AMQP_RESPONSE_NORMAL || got.reply.id != AMQP_BASIC_GET_OK_METHOD)
        return false;
    amqp_message_t read;
    if (amqp_read_message(m_state, 1, &read, 0).reply_type != AMQP_RESPONSE_NORMAL)
        return false;
    message->body = observerArray(read.body);
    // An optional property holds a value only if its flag bit is set.
    message->contentType = read.properties._flags & AMQP_BASIC_CONTENT_TYPE_FLAG
        ? observerArray(read.properties.content_type)
        : QByteArray();
    message->expiration = read.properties._flags & AMQP_BASIC_EXPIRATION_FLAG
        ? observerArray(read.properties.expiration)
        : QByteArray();
    // The fields above are deep copies, so they stay valid once the message is freed here.
    amqp_destroy_message(&read);
    amqp_maybe_release_buffers(m_state);
    return true;
}

QList<ObservedMessage> ObserverQueue::takeAll()
{
    QList<ObservedMessage> all;
    // One object can serve the whole loop because get() overwrites all three fields.
    ObservedMessage message;
    while (get(&message))
        all.append(message);
    return all;
}

} // namespace MessagesTest
