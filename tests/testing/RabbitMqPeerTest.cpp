/*
 * Sends messages through a RabbitMQ queue and back with rabbitmq-c, comparing body and properties,
 * and checks that a wrong password is refused. Each test run makes its own Connection, whose
 * destructor cleans up even when a check leaves the test early. The publishing test depends on its
 * order: log in, open the channel, declare the queue, publish, get, then read the content that
 * follows the get. describe() turns a reply into the text shown when a step fails.
 */
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <amqp.h>
#include <amqp_tcp_socket.h>
#include <sys/time.h>

// The RabbitMQ server of testing/peers/start-all takes a login of the test account through rabbitmq-c, and
// hands back what is published to it.
class RabbitMqPeerTest : public QObject
{
    Q_OBJECT

    // A rabbitmq-c connection, closed and freed with the object.
    class Connection
    {
    public:
        Connection()
            : m_state(amqp_new_connection())
        {}
        ~Connection()
        {
            // The closing handshake needs a finished login, so it is left out when open() failed;
            // the state, with the socket it owns, is freed either way.
            if (m_loggedIn)
                amqp_connection_close(m_state, AMQP_REPLY_SUCCESS);
            amqp_destroy_connection(m_state);
        }
        // A copy would hold the same state pointer and destroy it a second time.
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        // Connects and logs in to the default virtual host; returns why not, or an empty text.
        QString open(const Testing::PeerAddress& address, const QString& password)
        {
            amqp_socket_t* socket = amqp_tcp_socket_new(m_state); // owned by the connection state
            if (!socket)
                return QStringLiteral("no socket");
            // Ten seconds bound the connect, the login handshake and each later wait for a
            // method's reply, so a silent server fails the test instead of hanging it.
            timeval timeout{10, 0};
            amqp_set_handshake_timeout(m_state, &timeout);
            amqp_set_rpc_timeout(m_state, &timeout);
            const int status
                = amqp_socket_open_noblock(socket, address.host.toUtf8().constData(), address.port, &timeout);
            if (status != AMQP_STATUS_OK)
                return QStringLiteral("connecting: ") + QString::fromUtf8(amqp_error_string2(status));
            // The first 0 sets no channel limit from this side and the second asks for no
            // heartbeats. The toUtf8() temporaries live until the call has returned, which is as
            // long as their pointers are needed.
            const amqp_rpc_reply_t reply
                = amqp_login(m_state, "/", 0, AMQP_DEFAULT_FRAME_SIZE, 0, AMQP_SASL_METHOD_PLAIN,
                             address.user.toUtf8().constData(), password.toUtf8().constData());
            if (reply.reply_type != AMQP_RESPONSE_NORMAL)
                return QStringLiteral("login: ") + describe(reply);
            m_loggedIn = true;
            return {};
        }

        // The pointer is lent: it is valid only while this Connection exists.
        amqp_connection_state_t state() const { return m_state; }

    private:
        amqp_connection_state_t m_state;
        bool m_loggedIn = false;
    };

private slots:
    void initTestCase() { m_address = Testing::Peers::amqp(); }

    void publishAndGet_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("text") << QByteArray("hello from the tests") << QByteArray("text/plain");
        QTest::newRow("empty") << QByteArray() << QByteArray("application/octet-stream");
        // The length is given because the body both starts and ends with a zero byte.
        QTest::newRow("bytes with zeros") << QByteArray("\x00\x01\x02\xff\x00", 5) << QByteArray("application/x-rpc");
        // 300 * 1024 is 307200 bytes, over twice the default frame size of 131072, so the body has
        // to be split into at least three frames and put together again.
        QByteArray large(300 * 1024, '\0');
        // i * 7 alone would repeat every 256 bytes; the i / 251 term breaks that, so a block put
        // in the wrong place shows. Byte 0 is 0, but byte 256 is 1792 + 1, which leaves 1 in a
        // char.
        for (int i = 0; i < large.size(); ++i)
            large[i] = char(i * 7 + i / 251);
        QTest::newRow("larger than a frame") << large << QByteArray("application/octet-stream");
    }
    void publishAndGet()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);

        // Declared ahead of the scope guards below, so it is destroyed after they have freed the
        // message and the queue name.
        Connection connection;
        const QString failure = connection.open(m_address, m_address.password);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const amqp_connection_state_t state = connection.state();
        // Channel 0 belongs to the connection itself, so work starts on channel 1. The outcome is
        // fetched separately with amqp_get_rpc_reply().
        amqp_channel_open(state, 1);
        QVERIFY2(amqp_get_rpc_reply(state).reply_type == AMQP_RESPONSE_NORMAL,
                 qPrintable(describe(amqp_get_rpc_reply(state))));

        // A queue of the server's naming, gone when this connection closes.
        const amqp_queue_declare_ok_t* declared
            = amqp_queue_declare(state, 1, amqp_empty_bytes, 0, 0, 1, 1, amqp_empty_table);
        // A null result means that the declaration failed. The flags 0, 0, 1, 1 above are passive,
        // durable, exclusive and auto-delete.
        QVERIFY2(declared, qPrintable(describe(amqp_get_rpc_reply(state))));
        // The reply's memory belongs to the connection and may be reused by later calls, so the
        // name is copied before anything else is sent.
        const amqp_bytes_t queue = amqp_bytes_malloc_dup(declared->queue);
        const auto freeQueue = qScopeGuard([&] { amqp_bytes_free(queue); });

        amqp_basic_properties_t properties{};
        // Only properties whose flag is set are sent; a field filled in without its flag would be
        // ignored.
        properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG;
        // These byte ranges point into the arrays without copying them, so the arrays must outlive
        // the publish call.
        properties.content_type = amqp_bytes_t{size_t(contentType.size()), contentType.data()};
        QByteArray correlation("request-17");
        properties.correlation_id = amqp_bytes_t{size_t(correlation.size()), correlation.data()};
        // The empty exchange name is the default exchange, which routes by queue name. An OK
        // status says that the frames were sent, not that the server accepted them.
        const int published = amqp_basic_publish(state, 1, amqp_empty_bytes, queue, 0, 0, &properties,
                                                 amqp_bytes_t{size_t(body.size()), body.data()});
        QVERIFY2(published == AMQP_STATUS_OK, amqp_error_string2(published));

        // The channel keeps order: the message is in the queue before the get is handled.
        const amqp_rpc_reply_t got = amqp_basic_get(state, 1, queue, 1);
        QVERIFY2(got.reply_type == AMQP_RESPONSE_NORMAL, qPrintable(describe(got)));
        // An empty queue is also answered with a normal reply, under another method id, so the
        // reply type alone does not prove that there is a message.
        QCOMPARE(got.reply.id, AMQP_BASIC_GET_OK_METHOD);
        amqp_message_t message;
        // The get's reply carries no content; header and body frames follow it and are gathered
        // here.
        const amqp_rpc_reply_t read = amqp_read_message(state, 1, &message, 0);
        QVERIFY2(read.reply_type == AMQP_RESPONSE_NORMAL, qPrintable(describe(read)));
        // Set up only after a successful read, since before that there is no filled message to
        // destroy.
        const auto freeMessage = qScopeGuard([&] { amqp_destroy_message(&message); });
        QCOMPARE(QByteArray(static_cast<const char*>(message.body.bytes), int(message.body.len)), body);
        QVERIFY(message.properties._flags & AMQP_BASIC_CONTENT_TYPE_FLAG);
        QCOMPARE(QByteArray(static_cast<const char*>(message.properties.content_type.bytes),
                            int(message.properties.content_type.len)),
                 contentType);
        QCOMPARE(QByteArray(static_cast<const char*>(message.properties.correlation_id.bytes),
                            int(message.properties.correlation_id.len)),
                 correlation);
    }

    // The test account has a password that the server checks.
    void wrongPasswordRefused()
    {
        Connection connection;
        const QString failure = connection.open(m_address, m_address.password + QStringLiteral("-wrong"));
        // open() puts "connecting: " before failures of the network, so this prefix shows that the
        // server was reached and the login was what failed.
        QVERIFY2(failure.startsWith(QStringLiteral("login: ")), qPrintable(failure));
    }

private:
    static QString describe(const amqp_rpc_reply_t& reply)
    {
        switch (reply.reply_type) {
        case AMQP_RESPONSE_NORMAL:
            return QStringLiteral("normal");
        case AMQP_RESPONSE_NONE:
            return QStringLiteral("no reply");
        case AMQP_RESPONSE_LIBRARY_EXCEPTION:
            return QString::fromUtf8(amqp_error_string2(reply.library_error));
        case AMQP_RESPONSE_SERVER_EXCEPTION:
            // The type behind the decoded pointer depends on the method id, so each cast stands
            // under its own check. The reply text has no terminating zero and is read by its
            // length.
            if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
                const auto* close = static_cast<const amqp_connection_close_t*>(reply.reply.decoded);
                return QStringLiteral("connection closed by the server: %1 %2")
                    .arg(close->reply_code)
                    .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes),
                                           int(close->reply_text.len)));
            }
            if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
                const auto* close = static_cast<const amqp_channel_close_t*>(reply.reply.decoded);
                return QStringLiteral("channel closed by the server: %1 %2")
                    .arg(close->reply_code)
                    .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes),
                                           int(close->reply_text.len)));
            }
            return QStringLiteral("server exception, method %1").arg(reply.reply.id);
        }
        return QStringLiteral("unknown reply");
    }

    Testing::PeerAddress m_address;
};

RIZIVE_TEST(RabbitMqPeerTest)
#include "RabbitMqPeerTest.moc"
