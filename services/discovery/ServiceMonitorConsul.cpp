/*
 * Polls a Consul agent from a timer and turns its catalogue into the host table. Each tick starts
 * check() on a pool thread, which lets one poll through at a time: poll() resolves the agent,
 * packets() builds one packet per host address, leaders() reads the leader keys, and hosts go into
 * the table before leaders. The fields that only a poll uses have no lock and rely on that
 * one-at-a-time rule. Teardown sets the shutting-down flag, which a poll checks between requests,
 * and then waits for the polls.
 */
#include "services/discovery/ServiceMonitorConsul.h"

#include "core/network/HostAddresses.h"
#include "core/settings/Settings.h"
#include "core/text/QuotedPrefix.h"
#include "core/util/BuildInfo.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/discovery/ConsulJSONClient.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

namespace {

// Two minutes: with a poll every 5 seconds, about 24 polls share one look-up of the agent's name.
constexpr int addressLifetimeMs = 120000;

const char* const servicesNeverTaken[] = {"consul",    "elasticsearch",    "filebeat",           "kibana", "metricbeat",
                                          "web",       "monitoring_api",   "monitoring_watcher", "qos",    "warp",
                                          "multisite", "storage_settings", "corvanel-telemetry", "mirror"};

bool neverTakenFromCatalogue(const QString& name)
{
    for (const char* skipped : servicesNeverTaken) {
        if (name == QLatin1String(skipped))
            return true;
    }
    return false;
}

struct ConsulHostText
{
    QMutex mutex;
    QString text;
};

ConsulHostText& consulHostText()
{
    static ConsulHostText instance;
    return instance;
}

QVariant consulSetting(Key subKey, const QVariant& defaultValue)
{
    return Settings::instance()->value(Key::join(Services::SettingsKeys::consul(), subKey), defaultValue);
}

} // namespace

// Named, not anonymous: the private part below holds a list of them, and a unity build compiles this
// file as if it were a header.
namespace ServiceMonitorConsulParts {

struct MachineIdEntry
{
    QUuid machineId;
    bool generated = false;
};

} // namespace ServiceMonitorConsulParts

using ServiceMonitorConsulParts::MachineIdEntry;

class ServiceMonitorConsul::ServiceMonitorConsulPrivate
{
public:
    // Used as a try-lock: 1 while a poll runs, and a check() that finds it at 1 returns at once.
    QAtomicInt pollInProgress;
    // Set when the first poll has ended, whatever it found.
    QAtomicInt looked;
    QAtomicInt port;
    QTimer pollTimer;
    bool timerConnected = false;
    // Used inside a poll only.
    bool addressResolved = false;
    QElapsedTimer resolveClock;
    QHostAddress agentAddress;
    bool https = false;
    // The machine id of each address, from its metadata or made up here.
    QHash<QHostAddress, MachineIdEntry> machineIds;
    QList<QHostAddress> reportedIgnored;
    // The troubles the last poll met, and the ones this poll met so far.
    QSet<QString> toldProblems;
    QSet<QString> pollProblems;
    // The clusters the entries of this poll name, listed once its hosts are in the table: whoever
    // hears of a new cluster finds its hosts there.
    QList<Cluster> pollClusters;
    // The machine's cluster as the last poll read it; read by other threads.
    mutable QMutex localMutex;
    Cluster local;

    bool debug = false;
    int timeoutSeconds = 5;
    int pollIntervalSeconds = 5;

    // The polls started on the pool, waited for at destruction.
    QMutex futuresMutex;
    QList<QFuture<void>> futures;
};

ServiceMonitorConsul::ServiceMonitorConsul(ServiceMonitor* owner)
    : ServiceMonitorInterface(owner)
    , LoggingObject(QStringLiteral("ServiceMonitorConsul"))
    , d(std::make_unique<ServiceMonitorConsulPrivate>())
{
    d->pollTimer.setParent(this);
    const AgentLocation location = parseAgentLocation(consulHost());
    d->https = location.https;
    const QString portText = qEnvironmentVariable("CONSUL_HTTP_PORT");
    if (location.port > 0)
        d->port.storeRelaxed(location.port);
    else if (!portText.isEmpty())
        d->port.storeRelaxed(portText.toInt(nullptr, 10));
    else
        d->port.storeRelaxed(consulSetting(Services::SettingsKeys::port(), 8500).toInt());
    d->debug = consulSetting(Services::SettingsKeys::debug(), false).toBool();
    d->timeoutSeconds = consulSetting(Services::SettingsKeys::timeout(), 5).toInt();
    d->pollIntervalSeconds = consulSetting(Services::SettingsKeys::pollInterval(), 5).toInt();
    start();
}

ServiceMonitorConsul::~ServiceMonitorConsul()
{
    // The flag is set before the wait so that a running poll ends early instead of working through
    // its remaining requests. The futures are copied under the mutex and waited for outside it; a
    // copy shares the state of its original. Without the wait a poll would go on using a deleted
    // object.
    setShuttingDown();
    d->pollTimer.stop();
    QList<QFuture<void>> futures;
    {
        QMutexLocker locker(&d->futuresMutex);
        futures = d->futures;
    }
    // A running poll stops at its next request and emits nothing; its request is bounded by the
    // time-out.
    for (QFuture<void>& future : futures)
        future.waitForFinished();
}

// The environment variable wins over the setting. Only a text that is not empty is kept: while
// both are empty each call looks again, and once one is found, later changes go unnoticed until
// resetConsulHost().
QString ServiceMonitorConsul::consulHost()
{
    ConsulHostText& host = consulHostText();
    QMutexLocker locker(&host.mutex);
    if (host.text.isEmpty())
        host.text = qEnvironmentVariable("CONSUL_HTTP_ADDR").trimmed();
    if (host.text.isEmpty())
        host.text = consulSetting(Services::SettingsKeys::host(), QString()).toString().trimmed();
    return host.text;
}

void ServiceMonitorConsul::resetConsulHost()
{
    ConsulHostText& host = consulHostText();
    QMutexLocker locker(&host.mutex);
    host.text.clear();
}

ServiceMonitorConsul::AgentLocation ServiceMonitorConsul::parseAgentLocation(const QString& text)
{
    AgentLocation location;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return location;
    // A bare address, IPv6 ones included, has no port.
    if (!QHostAddress(trimmed).isNull()) {
        location.host = trimmed;
        return location;
    }
    const bool hasScheme = trimmed.contains(QLatin1String("://"));
    // Without a scheme in front, QUrl would take the host in "agent:8500" for the scheme.
    const QUrl url(hasScheme ? trimmed : QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qCWarning(lcServiceMonitor).noquote()
            << "ServiceMonitorConsul: not an agent address:" << Core::quotedPrefix(trimmed);
        return location;
    }
    location.host = url.host();
    location.port = qMax(0, url.port(0));
    location.https = url.scheme() == QLatin1String("https");
    return location;
}

QString ServiceMonitorConsul::type() const
{
    return QStringLiteral("consul");
}

void ServiceMonitorConsul::setPort(int port)
{
    d->port.storeRelaxed(port);
}

int ServiceMonitorConsul::port() const
{
    return d->port.loadRelaxed();
}

int ServiceMonitorConsul::pollIntervalSeconds() const
{
    return d->pollIntervalSeconds;
}

void ServiceMonitorConsul::start()
{
    if (d->pollIntervalSeconds <= 0) {
        debug() << "polling is disabled";
        return;
    }
    d->pollTimer.setInterval(d->pollIntervalSeconds * 1000);
    // start() can be called again after stop(); a second connection would run onCheckTimeout()
    // twice at each tick.
    if (!d->timerConnected) {
        connect(&d->pollTimer, &QTimer::timeout, this, &ServiceMonitorConsul::onCheckTimeout);
        d->timerConnected = true;
    }
    d->pollTimer.start();
}

// Halts the timer only. A poll already on the pool runs on until it ends or sees the shutting-down
// flag.
void ServiceMonitorConsul::stop()
{
    d->pollTimer.stop();
}

Cluster ServiceMonitorConsul::localCluster() const
{
    const Cluster preferred = cluster();
    if (preferred.isValid())
        return preferred;
    QMutexLocker locker(&d->localMutex);
    return d->local;
}

void ServiceMonitorConsul::onCheckTimeout()
{
    if (isShuttingDown())
        return;
    QMutexLocker locker(&d->futuresMutex);
    // Drops finished polls so that the list does not grow with each tick. Going from the back, a
    // removal leaves the indexes still to be visited unchanged.
    for (int i = d->futures.size() - 1; i >= 0; --i) {
        if (d->futures.at(i).isFinished())
            d->futures.removeAt(i);
    }
    // The lambda holds a bare this, which stays valid because the destructor waits for the futures
    // in this list.
    d->futures.append(QtConcurrent::run([this] { check(); }));
}

void ServiceMonitorConsul::check()
{
    // When a poll outlasts the interval, the next tick's call returns here instead of waiting. The
    // acquire pairs with the release at the end, so the plain fields written by a poll on one pool
    // thread are seen by the next poll on another.
    if (!d->pollInProgress.testAndSetAcquire(0, 1))
        return;
    if (!isShuttingDown()) {
        d->pollProblems.clear();
        d->pollClusters.clear();
        const bool changed = poll();
        // Replaced, not added to: a trouble that lasts over many polls is logged once, and one
        // that goes away and comes back is logged again.
        d->toldProblems = d->pollProblems;
        // Those waiting for the first look hear of its end also when it changed nothing (without
        // polling there was none to wait for).
        const bool first = d->looked.testAndSetOrdered(0, 1) && d->pollIntervalSeconds > 0;
        // looked is already set here, so a receiver that asks hasLooked() gets true. Directly
        // connected receivers run on this thread and hold up the end of the poll until they
        // return.
        if ((changed || first) && !isShuttingDown())
            emit owner()->servicesChanged(QUuid());
    }
    d->pollInProgress.storeRelease(0);
}

bool ServiceMonitorConsul::hasLooked() const
{
    // Without polling there is no look to wait for.
    return d->looked.loadAcquire() != 0 || d->pollIntervalSeconds <= 0;
}

bool ServiceMonitorConsul::poll()
{
    if (d->debug)
        info() << "onCheckTimeout";
    // A failed look-up leaves addressResolved false, so the next poll tries again instead of
    // waiting out the two minutes.
    if (!d->addressResolved || d->resolveClock.elapsed() > addressLifetimeMs) {
        const QString host = consulHost();
        const AgentLocation location = parseAgentLocation(host);
        QString error;
        const QHostAddress address
            = location.host.isEmpty() ? QHostAddress() : resolveHostAddress(location.host, &error);
        if (address.isNull()) {
            tellProblem(QStringLiteral("Failed to resolve consul host: ") + Core::quotedPrefix(host) + QLatin1Char(' ')
                            + error,
                        false);
            d->addressResolved = false;
            d->agentAddress = QHostAddress();
            // The table stays as it was: an agent that cannot be found says nothing about the
            // hosts.
            return false;
        }
        d->agentAddress = address;
        d->addressResolved = true;
        d->resolveClock.restart();
    }

    Consul::JSONClient client(d->agentAddress, port());
    if (d->https)
        client.setScheme(Util::JSONClient::Scheme::Https);
    client.setTimeoutSeconds(d->timeoutSeconds);
    // Stale mode lets any Consul server answer, not just the leader, so reads still work while the
    // servers have no leader; the price is data that may be slightly behind.
    client.setConsistencyMode(Consul::ConsistencyMode::Stale);
    client.setStopCheck([this] { return isShuttingDown(); });

    bool answered = false;
    const QList<BroadcastPacket> found = packets(client, &answered);
    const QList<LeaderRecord> leaderList = found.isEmpty() ? QList<LeaderRecord>() : leaders(client);
    if (isShuttingDown())
        return false;
    if (found.isEmpty()) {
        // An agent that answers, but with nothing usable, no longer vouches for the hosts it named:
        // they go once not seen for two intervals, as hosts it stopped naming do. One that does not
        // answer at all leaves the table as it was.
        const bool removed = answered && removeTimedOutHosts(2 * d->pollIntervalSeconds);
        registerPollClusters();
        return removed;
    }

    bool changed = false;
    for (const BroadcastPacket& packet : found) {
        // A catalogue of thousands of hosts must not hold up the teardown that waits for this poll.
        if (isShuttingDown())
            return false;
        if (d->debug)
            qCDebug(lcServiceMonitor) << "BroadcastPacket" << packet;
        const HostMonitor::Result result
            = hostMonitor(packet.ip, packet.id, packet.hostname)->packetReceivedKeepingLeaders(packet);
        changed = changed || result.changed || result.activated;
    }
    if (removeTimedOutHosts(2 * d->pollIntervalSeconds))
        changed = true;
    // The packets carry no leader information; it comes in here, once the hosts they name are in
    // the table.
    if (updateLeaders(leaderList))
        changed = true;
    registerPollClusters();
    return changed;
}

void ServiceMonitorConsul::registerPollClusters()
{
    for (const Cluster& seen : qAsConst(d->pollClusters)) {
        if (registerCluster(seen))
            qCDebug(lcServiceMonitor) << "new cluster discovered:" << seen;
    }
}

void ServiceMonitorConsul::tellProblem(const QString& text, bool own)
{
    // Noted before the test below, so that a trouble already told is still remembered for the next
    // poll. The text is the key: the same failure with another service name in it counts as a new
    // trouble.
    d->pollProblems.insert(text);
    if (d->toldProblems.contains(text))
        return;
    if (own)
        warning().noquote() << text;
    else
        qCWarning(lcServiceMonitor).noquote() << text;
}

// An empty result has two meanings, which answered tells apart: true when the agent replied with
// nothing usable, false when a request failed or teardown began. poll() ages hosts out on an empty
// result only in the first case. A failure at one service drops all that was gathered, so a
// half-read catalogue is not taken for a smaller cluster.
QList<BroadcastPacket> ServiceMonitorConsul::packets(Consul::JSONClient& client, bool* answered)
{
    if (answered)
        *answered = false;
    const QStringList names = client.services();
    // Tested before the error, so that a request cut short by teardown is not logged as a trouble.
    if (isShuttingDown())
        return QList<BroadcastPacket>();
    if (Util::JSONClient::hasLastError()) {
        tellProblem(QStringLiteral("Failed to ask consul for service names. ") + Util::JSONClient::lastErrorMessage());
        return QList<BroadcastPacket>();
    }
    if (names.isEmpty()) {
        if (answered)
            *answered = true;
        tellProblem(QStringLiteral("consul returned no services"));
        return QList<BroadcastPacket>();
    }
    const Cluster local = Cluster::localCluster();
    {
        QMutexLocker locker(&d->localMutex);
        d->local = local;
    }
    const QList<QHostAddress> ignored = ignoredAddresses();

    QList<BroadcastPacket> result;
    // The services of each packet of the result, gathered apart so that a host of thousands of
    // services is not copied at each one; and where each address's packet is.
    QList<QVariantList> servicesOfPacket;
    QHash<QHostAddress, int> packetOfAddress;
    for (const QString& name : names) {
        if (neverTakenFromCatalogue(name))
            continue;
        const Quarn::Service serviceType = Quarn::serviceFromName(name);
        if (serviceType == Quarn::Service::NoService)
            continue;
        if (isShuttingDown())
            return QList<BroadcastPacket>();
        const QList<Consul::ServiceHealthData> entries = client.health(name);
        if (Util::JSONClient::hasLastError()) {
            tellProblem(QStringLiteral("Failed to ask consul for service health. ")
                        + Util::JSONClient::lastErrorMessage());
            return QList<BroadcastPacket>();
        }
        for (const Consul::ServiceHealthData& entry : entries) {
            if (isShuttingDown())
                return QList<BroadcastPacket>();
            const QVariantMap& meta = entry.service.meta;
            QHostAddress address;
            QString hostName;
            // A service registered with an address of its own is placed there, under the hostname
            // from its metadata if that gives one. Otherwise it is placed at its node, and the
            // metadata's hostname is not consulted.
            if (!entry.service.address.isNull()) {
                address = entry.service.address;
                hostName = meta.contains(QStringLiteral("hostname")) ? meta.value(QStringLiteral("hostname")).toString()
                                                                     : entry.node.node;
            } else {
                address = entry.node.address;
                hostName = entry.node.node;
            }
            if (address.isNull()) {
                tellProblem(QStringLiteral("Found null ip in consul service metadata ") + name, false);
                continue;
            }
            if (ignored.contains(address)) {
                // The list lasts as long as the monitor, so an ignored address is logged once and
                // not at each poll.
                if (!d->reportedIgnored.contains(address)) {
                    d->reportedIgnored.append(address);
                    qCDebug(lcServiceMonitor).noquote()
                        << "ServiceMomitorConsul - ignoring broadcast from" << address.toString();
                }
                continue;
            }

            QUuid machineId;
            if (meta.contains(QStringLiteral("machine_id"))) {
                machineId = QUuid(meta.value(QStringLiteral("machine_id")).toString());
                if (machineId.isNull())
                    tellProblem(QStringLiteral("Found null machine id in consul service metadata ") + name, false);
            }
            if (machineId.isNull()) {
                const auto known = d->machineIds.constFind(address);
                if (known != d->machineIds.constEnd()) {
                    machineId = known->machineId;
                } else {
                    machineId = QUuid::createUuid();
                    d->machineIds.insert(address, MachineIdEntry{machineId, true});
                }
            } else {
                d->machineIds.insert(address, MachineIdEntry{machineId, false});
            }

            QUuid clusterId = local.id();
            QString clusterName = local.name();
            if (meta.contains(QStringLiteral("cluster_id")))
                clusterId = QUuid(meta.value(QStringLiteral("cluster_id")).toString());
            if (meta.contains(QStringLiteral("cluster_name")))
                clusterName = meta.value(QStringLiteral("cluster_name")).toString();
            const Cluster entryCluster(clusterId, clusterName);
            // Noted before the preferred-cluster filter, so a cluster becomes known even when its
            // hosts are passed over.
            if (!d->pollClusters.contains(entryCluster))
                d->pollClusters.append(entryCluster);
            const Cluster preferred = cluster();
            if (preferred.isValid() && clusterId != preferred.id())
                continue;

            // Only the first entry of an address puts its packet in the result, so the id,
            // cluster, hostname, version and build are those of that entry; later ones add just
            // their service.
            BroadcastPacket packet;
            packet.id = machineId;
            packet.groupId = clusterId;
            packet.groupName = clusterName;
            packet.ip = address;
            packet.hostname = hostName;
            packet.version = meta.contains(QStringLiteral("release_id"))
                ? Version::fromString(meta.value(QStringLiteral("release_id")).toString())
                : Util::releaseVersion();
            packet.build = meta.contains(QStringLiteral("build_id")) ? meta.value(QStringLiteral("build_id")).toString()
                                                                     : Util::buildIdentifier();

            ServiceInfo info;
            info.name = entry.service.service;
            // serviceType was already taken from the catalogue's name; only the name passed on in
            // the packet changes here.
            if (info.name == QLatin1String("cv_mysql") || info.name == QLatin1String("cv-mysql"))
                info.name = QStringLiteral("mysqld");
            else if (info.name == QLatin1String("storage_api"))
                info.name = QStringLiteral("storage");
            info.port = quint16(entry.service.port < 0 ? 0 : entry.service.port & 0xffff);
            info.state = ServiceInfo::Stopped;
            // One passing check is enough, but it must carry this service's id: a passing check of
            // the node as a whole does not count, and a service without checks of its own stays
            // Stopped.
            for (const Consul::CheckData& check : entry.checks) {
                if (check.serviceId == entry.service.id && check.isPassing()) {
                    info.state = ServiceInfo::Running;
                    break;
                }
            }
            switch (serviceType) {
            case Quarn::Service::FilesHttp:
            case Quarn::Service::FilesSmb:
            case Quarn::Service::Mysqld:
            case Quarn::Service::Amqp:
                info.type = ServiceInfo::UnixService;
                break;
            default:
                info.type = ServiceInfo::MonitoredProcess;
                break;
            }

            const auto merged = packetOfAddress.constFind(address);
            if (merged != packetOfAddress.constEnd()) {
                servicesOfPacket[*merged].append(info.toVariant());
            } else {
                packetOfAddress.insert(address, result.size());
                result.append(packet);
                servicesOfPacket.append(QVariantList{info.toVariant()});
            }
        }
    }
    // Both lists grow together above, so an index means the same host in each.
    for (int i = 0; i < result.size(); ++i)
        result[i].data = servicesOfPacket.at(i);
    if (answered)
        *answered = true;
    return result;
}

// Collects who holds the leader key of the core services. Teardown, or an error other than 404,
// gives an empty list rather than a partial one.
QList<LeaderRecord> ServiceMonitorConsul::leaders(Consul::JSONClient& client)
{
    QList<LeaderRecord> result;
    const Quarn::ServiceList core = Quarn::coreServices();
    for (Quarn::Service type : core) {
        if (type == Quarn::Service::Trelm)
            continue;
        if (isShuttingDown())
            return QList<LeaderRecord>();
        const Consul::KeyData entry = client.key(QStringLiteral("service/%1/leader").arg(Quarn::serviceName(type)));
        // A 404 means that the key does not exist, which concerns this service alone. It is tested
        // before the general error, which ends the whole reading.
        if (Util::JSONClient::lastHttpStatus() == 404)
            continue;
        if (Util::JSONClient::hasLastError())
            return QList<LeaderRecord>();
        // A Consul key keeps its value when its lock is released but loses its session, so a value
        // without a session may name a former leader.
        if (!entry.isValid() || entry.session.isNull())
            continue;
        const QVariantMap value = entry.value.toMap();
        if (!value.contains(QStringLiteral("machine_id")))
            continue;
        result.append(LeaderRecord{type, QUuid(value.value(QStringLiteral("machine_id")).toString()),
                                   value.value(QStringLiteral("hostname")).toString()});
    }
    return result;
}
