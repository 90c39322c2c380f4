// Discovery under load, in milliseconds of wall time:
// - a flood of presence datagrams, each of a new machine id from an address of its own, sent from a
//   thread as fast as the socket takes them to a UDP monitor: the longest gap between two ticks of a
//   10 ms timer of the monitor's event loop while the flood lasts and until its last datagram is read
//   (the target is under 1000 ms);
// - a Consul agent whose catalogue holds thousands of hosts: one poll, a teardown while a poll reads
//   the catalogue and a teardown after it (the target for both teardowns is under 1000 ms).
//
//   discovery_bench [--datagrams N] [--hosts H]

#include "core/settings/Settings.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorConsul.h"
#include "services/discovery/ServiceMonitorInterface.h"
#include "testing/discovery/PresencePackets.h"
#include "testing/discovery/StandInConsul.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void setOverride(const char* name, const QVariant& value)
{
    Settings::instance()->setValue(registerSettingsKey(name), value, Settings::Level::Override);
}

QString floodAddress(int i)
{
    return QStringLiteral("10.%1.%2.%3").arg(100 + i / 65536).arg(i / 256 % 256).arg(i % 256);
}

// Sends `count` datagrams of new machine ids, made beforehand so that the sending is all it does.
class DatagramFlood : public QThread
{
public:
    DatagramFlood(quint16 port, QList<QByteArray> datagrams)
        : m_port(port)
        , m_datagrams(std::move(datagrams))
    {}
    int sent() const { return m_sent.loadAcquire(); }

protected:
    void run() override
    {
        QUdpSocket socket;
        for (const QByteArray& bytes : qAsConst(m_datagrams)) {
            if (socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), m_port) == bytes.size())
                m_sent.fetchAndAddRelease(1);
        }
    }

private:
    const quint16 m_port;
    const QList<QByteArray> m_datagrams;
    QAtomicInt m_sent;
};

// True once a host announced after everything before it is in the monitor's table.
bool readEverything(const ServiceMonitor& monitor, quint16 port, int timeoutMs)
{
    const QUuid last = QUuid::createUuid();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        Testing::PresencePackets::send(Testing::PresencePackets::datagram(Testing::PresencePackets::packet(
                                           last, QStringLiteral("10.99.0.1"), QUuid(), {})),
                                       port);
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (monitor.primary()->hasHost(last))
            return true;
    }
    return false;
}

int runFlood(int count)
{
    const quint16 port = Testing::PresencePackets::freePort();
    setOverride("broadcast-port", port);
    ServiceMonitor monitor(ServiceMonitor::Kind::Udp);
    QList<QByteArray> datagrams;
    datagrams.reserve(count);
    const QVariantList admin{Testing::PresencePackets::service(QStringLiteral("admin"), 12104)};
    for (int i = 0; i < count; ++i)
        datagrams.append(Testing::PresencePackets::datagram(
            Testing::PresencePackets::packet(QUuid::createUuid(), floodAddress(i), QUuid(), admin)));

    DatagramFlood flood(port, datagrams);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    flood.start();
    while (!flood.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const qint64 sendMs = clock.elapsed();
    if (!readEverything(monitor, port, 600000)) {
        std::fprintf(stderr, "the flood was not read within 10 minutes\n");
        return 1;
    }
    const qint64 readMs = clock.elapsed();
    std::printf("flood: %d of %d datagrams sent in %lld ms, read to the end after %lld ms; %d hosts taken in\n",
                flood.sent(), count, sendMs, readMs, int(monitor.hosts(Cluster()).size()));
    std::printf("flood: longest wait of the event loop %lld ms (target under 1000 ms)\n", longestGap);
    return 0;
}

struct ConsulSetUp
{
    explicit ConsulSetUp(int hosts)
    {
        QList<Testing::StandInConsul::Registration> admins;
        for (int i = 0; i < hosts; ++i) {
            Testing::StandInConsul::Registration registration;
            registration.service = QStringLiteral("admin");
            registration.serviceAddress = floodAddress(i);
            registration.serviceId = QStringLiteral("admin-") + registration.serviceAddress;
            registration.port = 12104;
            admins.append(registration);
        }
        consul.setCatalog({QStringLiteral("admin")});
        consul.setHealth(QStringLiteral("admin"), admins);
        qputenv("CONSUL_HTTP_ADDR", consul.agentText().toLatin1());
        ServiceMonitorConsul::resetConsulHost();
        setOverride("consul/poll-interval", 0);
        setOverride("consul/timeout", 60);
    }

    Testing::StandInConsul consul;
};

int runConsul(int hosts)
{
    ConsulSetUp setUp(hosts);
    QElapsedTimer clock;
    {
        auto monitor = std::make_unique<ServiceMonitor>(ServiceMonitor::Kind::Consul);
        clock.start();
        monitor->primary()->check();
        const qint64 pollMs = clock.elapsed();
        const int found = monitor->hosts(Cluster()).size();
        clock.restart();
        monitor.reset();
        std::printf("consul: %d hosts: one poll %lld ms (%d hosts taken in), teardown after it %lld ms\n", hosts,
                    pollMs, found, clock.elapsed());
    }
    auto monitor = std::make_unique<ServiceMonitor>(ServiceMonitor::Kind::Consul);
    setUp.consul.clearRequests();
    static_cast<ServiceMonitorConsul*>(monitor->primary())->onCheckTimeout();
    // Torn down once the health list is asked for: the poll is reading it.
    if (!setUp.consul.service().waitForRequests(2, 60000)) {
        std::fprintf(stderr, "the poll asked for no health list\n");
        return 1;
    }
    clock.restart();
    monitor.reset();
    std::printf("consul: teardown during a poll %lld ms (target under 1000 ms)\n", clock.elapsed());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each hostile or new host is worth a line in a program's log; here they would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    int datagrams = 100000;
    int hosts = 20000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--datagrams"))
            datagrams = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--hosts"))
            hosts = args.at(i + 1).toInt();
    }
    qunsetenv("CONSUL_HTTP_ADDR");
    ServiceMonitorConsul::resetConsulHost();
    if (runFlood(datagrams) != 0)
        return 1;
    return runConsul(hosts);
}
