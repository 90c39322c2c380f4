// Messages per second and median latency of system messages through two dispatchers (one posts or
// sends, the other receives and dispatches to a receiver) against a plain rabbitmq-c publisher and a
// blocking rabbitmq-c consumer thread on the same broker and exchange, in one run. Prints both and
// their ratios (ours / plain rabbitmq-c). The broker is the RabbitMQ peer of the tests
// (testing/peers/start-all DIR; source DIR/env). Both sides wait without spinning: ours in the event
// loop, as the program's main thread does, the plain consumer on a condition variable; run pinned to
// the broker's two cores, a spinning wait took a core from the broker and from our own deliveries.
//
//   messages_bench [--messages N] [--pings P]

#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <algorithm>
#include <amqp.h>
#include <amqp_tcp_socket.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/time.h>
#include <thread>
#include <vector>

namespace {

// Filled from the environment in main(). The fields stay byte arrays because rabbitmq-c takes C
// strings, while runDispatchers() converts them from UTF-8.
struct Broker
{
    QByteArray host;
    // 0 stands for a port that is unset or not a number, which main() refuses.
    int port = 0;
    QByteArray user;
    QByteArray password;
};

// Takes a copy, so sorting leaves the caller's order alone. An even number of values gives the
// upper of the two middle ones: with 300 values, index 150, the 151st smallest. An empty list
// gives -1, so a run with no pings reports that as its latency.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Probes and measured items are kept apart, so probes that arrive late, after the warm-up, cannot
// raise the count that the timings wait on.
class CountingReceiver : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    using SystemMessageHandlerInterface::handleMessage;
    // Matches on the subject alone and ignores the value. Any other subject is accepted without
    // effect.
    bool handleMessage(const QString& subject, const QVariant&) override
    {
        if (subject == QLatin1String("bench:item"))
            ++count;
        else if (subject == QLatin1String("bench:probe"))
            heardProbe = true;
        return true;
    }
    int count = 0;
    bool heardProbe = false;
};

// Waits in the event loop, as the program's main thread does, until done or the time is out.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    // The condition is tested before the deadline, so a result that arrives together with the
    // time-out still counts as success.
    while (!done()) {
        if (!deadline.isActive())
            return false;
        // Blocks until some event arrives. The deadline timer is itself such an event, so the loop
        // wakes at the time-out even when no message comes.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Messages per second and the median latency in ms through the dispatchers; -1 on a failure.
std::pair<double, double> runDispatchers(const Broker& broker, const QString& exchange, int messages, int pings)
{
    SystemMessageHandler sender(exchange);
    SystemMessageHandler receiving(exchange);
    for (SystemMessageHandler* dispatcher : {&sender, &receiving}) {
        dispatcher->setCredentials(qMakePair(QString::fromUtf8(broker.user), QString::fromUtf8(broker.password)));
        dispatcher->setProviders({QString::fromUtf8(broker.host)}, broker.port);
    }
    CountingReceiver receiver;
    receiving.addHandler(&receiver);
    // A single probe could go out before the receiving side is listening, so each try posts a new
    // one and waits up to 300 ms for any of them. The inner wait runs inside the outer condition,
    // and the outer 30 s limit is checked only between tries.
    const bool ready = waitFor(
        [&] {
            sender.postMessage(SystemMessage(QStringLiteral("bench:probe"), QVariant()));
            return waitFor([&] { return receiver.heardProbe; }, 300);
        },
        30000);
    if (!ready)
        return {-1, -1};

    const QVariantMap value{{QStringLiteral("clip_id"), 1234}, {QStringLiteral("field"), QStringLiteral("name")}};
    std::vector<double> latencies;
    // One message is in flight at a time: the next ping leaves only after the previous one was
    // counted, so the latency holds no queueing behind other pings.
    for (int i = 0; i < pings; ++i) {
        const int before = receiver.count;
        QElapsedTimer clock;
        clock.start();
        sender.sendMessage(SystemMessage(QStringLiteral("bench:item"), value));
        if (!waitFor([&] { return receiver.count > before; }, 5000))
            return {-1, -1};
        latencies.push_back(clock.nsecsElapsed() / 1e6);
    }

    // Taken after the pings, so that only the burst counts towards the rate.
    const int before = receiver.count;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < messages; ++i)
        sender.sendMessage(SystemMessage(QStringLiteral("bench:item"), value));
    if (!waitFor([&] { return receiver.count >= before + messages; }, 60000))
        return {-1, -1};
    // The time runs from the first send to the last receipt. 20000 messages in 500 ms give 20000 *
    // 1000 / 500 = 40000 per second; the lower bound of 1 ms prevents a division by zero.
    return {messages * 1000.0 / std::max<qint64>(1, clock.elapsed()), median(latencies)};
}

// Returns a logged-in connection with channel 1 open, the channel that every later call uses, or
// null when the connection or login fails. The caller closes and destroys it.
amqp_connection_state_t openPlain(const Broker& broker)
{
    amqp_connection_state_t state = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(state);
    if (amqp_socket_open(socket, broker.host.constData(), broker.port) != AMQP_STATUS_OK)
        return nullptr;
    if (amqp_login(state, "/", 0, AMQP_DEFAULT_FRAME_SIZE, 0, AMQP_SASL_METHOD_PLAIN, broker.user.constData(),
                   broker.password.constData())
            .reply_type
        != AMQP_RESPONSE_NORMAL)
        return nullptr;
    amqp_channel_open(state, 1);
    return state;
}

// The same through a plain rabbitmq-c publisher and a consumer thread blocking in amqp_consume_message.
std::pair<double, double> runPlain(const Broker& broker, const QByteArray& exchange, int messages, int pings)
{
    // A rabbitmq-c connection must not be used by two threads at once, so the publishing thread
    // and the reader each get their own.
    amqp_connection_state_t publisher = openPlain(broker);
    amqp_connection_state_t consumer = openPlain(broker);
    if (!publisher || !consumer)
        return {-1, -1};
    // Only points into the exchange name, which has to outlive every publish.
    const amqp_bytes_t exchangeBytes{size_t(exchange.size()), const_cast<char*>(exchange.constData())};
    // A fanout exchange ignores routing keys, which is why the bind and the publishes pass empty
    // ones.
    amqp_exchange_declare(publisher, 1, exchangeBytes, amqp_cstring_bytes("fanout"), 0, 1, 0, 0, amqp_empty_table);
    // The empty name lets the broker choose one, and the exclusive flag ties the queue to this
    // connection.
    const amqp_queue_declare_ok_t* declared
        = amqp_queue_declare(consumer, 1, amqp_empty_bytes, 0, 0, 1, 0, amqp_empty_table);
    if (!declared)
        return {-1, -1};
    // The reply's memory belongs to the connection and may be reused by later calls, so the name
    // is copied here and freed at the end.
    const amqp_bytes_t queue = amqp_bytes_malloc_dup(declared->queue);
    amqp_queue_bind(consumer, 1, queue, exchangeBytes, amqp_empty_bytes, amqp_empty_table);
    // Consumes without acknowledgements, so the reader never has to answer a delivery. Queue,
    // binding and consumer exist before the first publish; a fanout exchange drops messages that
    // have no queue to go to.
    amqp_basic_consume(consumer, 1, queue, amqp_empty_bytes, 0, 1, 0, amqp_empty_table);

    std::mutex mutex;
    std::condition_variable changed;
    int received = 0;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            amqp_envelope_t envelope;
            // 200 ms bounds how long the reader takes to notice the stop flag when nothing
            // arrives. A time-out is not a normal reply and just leads to another turn.
            timeval timeout{0, 200000};
            const amqp_rpc_reply_t reply = amqp_consume_message(consumer, &envelope, &timeout, 0);
            if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
                amqp_destroy_envelope(&envelope);
                // The count changes under the mutex that waitReceived() holds while testing it, so
                // no wake-up is lost between test and wait.
                std::lock_guard<std::mutex> lock(mutex);
                ++received;
                changed.notify_all();
            }
            amqp_maybe_release_buffers(consumer);
        }
    });

    // The body the dispatcher sends for the same message.
    const QByteArray body = SystemMessage(QStringLiteral("bench:item"),
                                          QVariantMap{{QStringLiteral("clip_id"), 1234},
                                                      {QStringLiteral("field"), QStringLiteral("name")}})
                                .toJson(QUuid::createUuid().toString(QUuid::WithoutBraces));
    amqp_basic_properties_t properties{};
    // rabbitmq-c sends only the properties whose flag is set, so both fields need theirs here. The
    // expiration is a string in milliseconds: 60 s.
    properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_EXPIRATION_FLAG;
    properties.content_type = amqp_cstring_bytes("application/json");
    properties.expiration = amqp_cstring_bytes("60000");
    const amqp_bytes_t bodyBytes{size_t(body.size()), const_cast<char*>(body.constData())};
    // The count is the total since the reader started, not since the last wait. Returns false if
    // it is not reached within 60 s.
    auto waitReceived = [&](int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return received >= count; });
    };

    std::vector<double> latencies;
    bool ok = true;
    for (int i = 0; i < pings && ok; ++i) {
        QElapsedTimer clock;
        clock.start();
        amqp_basic_publish(publisher, 1, exchangeBytes, amqp_empty_bytes, 0, 0, &properties, bodyBytes);
        ok = waitReceived(i + 1);
        latencies.push_back(clock.nsecsElapsed() / 1e6);
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < messages && ok; ++i)
        amqp_basic_publish(publisher, 1, exchangeBytes, amqp_empty_bytes, 0, 0, &properties, bodyBytes);
    // The pings are part of the total: with the defaults, 300 + 20000 = 20300. After a failed ping
    // the wait is skipped.
    ok = ok && waitReceived(pings + messages);
    // Read before the shutdown, so the reader's last time-out of up to 200 ms stays out of the
    // rate.
    const qint64 elapsedMs = clock.elapsed();
    // The reader uses the consumer connection and this function's locals, so it must be joined
    // before either goes away. Failures are reported only after this cleanup, because destroying a
    // thread that is still joinable ends the program.
    stop = true;
    reader.join();
    amqp_bytes_free(queue);
    amqp_connection_close(publisher, AMQP_REPLY_SUCCESS);
    amqp_connection_close(consumer, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(publisher);
    amqp_destroy_connection(consumer);
    if (!ok)
        return {-1, -1};
    return {messages * 1000.0 / std::max<qint64>(1, elapsedMs), median(latencies)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("services.messages.info=false"));
    int messages = 20000;
    int pings = 300;
    const QStringList args = app.arguments();
    // Reads name and value in pairs; an unknown pair is skipped, and a last option without a value
    // is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--messages"))
            messages = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--pings"))
            pings = args[i + 1].toInt();
    }
    Broker broker;
    broker.host = qgetenv("RIZIVE_TEST_AMQP_HOST");
    broker.port = qEnvironmentVariableIntValue("RIZIVE_TEST_AMQP_PORT");
    broker.user = qgetenv("RIZIVE_TEST_AMQP_USER");
    broker.password = qgetenv("RIZIVE_TEST_AMQP_PASSWORD");
    if (broker.host.isEmpty() || broker.port == 0) {
        std::fprintf(stderr, "no broker: run testing/peers/start-all DIR, then source DIR/env\n");
        return 1;
    }

    // A fresh name for each run keeps messages of other runs out of the counts. The plain side
    // adds a suffix, so neither side receives the other's messages.
    const QString exchange = QStringLiteral("rizive_bench_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The two sides run one after the other, so they do not compete for the broker.
    const auto plain = runPlain(broker, exchange.toUtf8() + "_plain", messages, pings);
    const auto ours = runDispatchers(broker, exchange, messages, pings);
    if (plain.first < 0 || ours.first < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("messages: %d, pings: %d\n", messages, pings);
    std::printf("dispatcher:     %10.0f messages/s   median latency %7.3f ms\n", ours.first, ours.second);
    std::printf("plain rabbitmq-c: %8.0f messages/s   median latency %7.3f ms\n", plain.first, plain.second);
    // The two ratios read in opposite directions: above 1 is better for throughput, below 1 for
    // latency.
    std::printf("ratio (ours / rabbitmq-c): throughput %.2f, latency %.2f\n", ours.first / plain.first,
                ours.second / plain.second);
    return 0;
}

#include "main.moc"
