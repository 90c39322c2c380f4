#include "services/discovery/ServiceMonitorInterface.h"

#include "core/network/HostAddresses.h"
#include "services/ServicesLogging.h"
#include "services/discovery/ServiceInfo.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtCore/QSet>

ServiceMonitorInterface::ServiceMonitorInterface(ServiceMonitor* owner)
    : QObject(owner)
    , m_owner(owner)
{}

ServiceMonitorInterface::~ServiceMonitorInterface() = default;

template <typename Keep> bool ServiceMonitorInterface::keepHosts(Keep keep)
{
    QList<QSharedPointer<HostMonitor>> kept;
    kept.reserve(m_hosts.size());
    for (const QSharedPointer<HostMonitor>& host : qAsConst(m_hosts)) {
        if (keep(*host)) {
            kept.append(host);
        } else {
            m_hostsById.remove(host->machineId());
            m_hostsByAddress.remove(host->address());
        }
    }
    const bool removed = kept.size() != m_hosts.size();
    m_hosts.swap(kept);
    return removed;
}

void ServiceMonitorInterface::setPort(int)
{}

QList<QHostAddress> ServiceMonitorInterface::localAddresses() const
{
    return Util::localAddresses();
}

void ServiceMonitorInterface::setIgnoreLocal(bool)
{}

void ServiceMonitorInterface::setPreferredCluster(const Cluster& cluster, bool)
{
    QWriteLocker locker(&m_hostsLock);
    m_preferred = cluster;
    if (!cluster.isValid())
        return;
    keepHosts([&cluster](const HostMonitor& host) {
        const Cluster hostCluster = host.cluster();
        if (hostCluster.id() == cluster.id())
            return true;
        qCInfo(lcServiceMonitor).noquote()
            << " - ignoring" << host.address().toString() << "that is part of cluster" << hostCluster;
        return false;
    });
}

void ServiceMonitorInterface::check()
{}

bool ServiceMonitorInterface::hasLooked() const
{
    return true;
}

Cluster ServiceMonitorInterface::localCluster() const
{
    return cluster();
}

bool ServiceMonitorInterface::addressMatches(const QHostAddress& hostAddress, const QHostAddress& address) const
{
    if (hostAddress == address)
        return true;
    return address == QHostAddress(QStringLiteral("127.0.0.1")) && Util::isLocalAddress(hostAddress);
}

QList<ServiceHost> ServiceMonitorInterface::hosts(const Cluster& cluster) const
{
    QList<ServiceHost> result;
    QReadLocker locker(&m_hostsLock);
    for (const QSharedPointer<HostMonitor>& host : m_hosts) {
        const QUuid clusterId = host->cluster().id();
        if (!cluster.id().isNull() && cluster.id() != clusterId)
            continue;
        result.append(ServiceHost{clusterId, host->machineId(), host->address(), host->hostName()});
    }
    for (auto it = m_manual.cbegin(); it != m_manual.cend(); ++it) {
        for (const QHostAddress& address : it.value())
            result.append(ServiceHost{QUuid(), QUuid(), address, QStringLiteral("bob")});
    }
    return result;
}

QList<ServiceHost> ServiceMonitorInterface::hostsForService(const Cluster& cluster, Quarn::Service type) const
{
    QList<ServiceHost> result;
    QReadLocker locker(&m_hostsLock);
    const auto manual = m_manual.constFind(int(type));
    if (manual != m_manual.constEnd()) {
        for (const QHostAddress& address : manual.value())
            result.append(ServiceHost{QUuid(), QUuid(), address, QStringLiteral("bob")});
        return result;
    }
    for (const QSharedPointer<HostMonitor>& host : m_hosts) {
        bool leader = false;
        if (!host->runsService(type, &leader))
            continue;
        const QUuid clusterId = host->cluster().id();
        if (!cluster.id().isNull() && clusterId != cluster.id())
            continue;
        const ServiceHost entry{clusterId, host->machineId(), host->address(), host->hostName()};
        if (leader)
            result.prepend(entry);
        else
            result.append(entry);
    }
    return result;
}

QHostAddress ServiceMonitorInterface::address(Quarn::Service type) const
{
    QReadLocker locker(&m_hostsLock);
    for (const QSharedPointer<HostMonitor>& host : m_hosts) {
        if (host->hasRunningService(type))
            return host->address();
    }
    return QHostAddress();
}

bool ServiceMonitorInterface::isConnected(const QHostAddress& address, Quarn::Service type) const
{
    {
        QReadLocker locker(&m_hostsLock);
        for (const QSharedPointer<HostMonitor>& host : m_hosts) {
            if (addressMatches(host->address(), address) && host->runningServiceTypes().contains(type))
                return host->isActive();
        }
    }
    qCDebug(lcServiceMonitor).noquote() << "isConnected: - unknown host" << address.toString();
    return false;
}

Quarn::ServiceList ServiceMonitorInterface::hostServices(const QUuid& machineId) const
{
    QReadLocker locker(&m_hostsLock);
    const QSharedPointer<HostMonitor> host = m_hostsById.value(machineId);
    return host ? host->runningServiceTypes() : Quarn::ServiceList();
}

quint16 ServiceMonitorInterface::servicePort(const QUuid& machineId, Quarn::Service type) const
{
    QReadLocker locker(&m_hostsLock);
    const QSharedPointer<HostMonitor> host = m_hostsById.value(machineId);
    return host ? host->servicePort(type) : quint16(0);
}

QHostAddress ServiceMonitorInterface::hostAddress(const QUuid& machineId) const
{
    QReadLocker locker(&m_hostsLock);
    const QSharedPointer<HostMonitor> host = m_hostsById.value(machineId);
    return host ? host->address() : QHostAddress();
}

QUuid ServiceMonitorInterface::hostId(const QHostAddress& address) const
{
    QReadLocker locker(&m_hostsLock);
    for (const QSharedPointer<HostMonitor>& host : m_hosts) {
        if (addressMatches(host->address(), address))
            return host->machineId();
    }
    return QUuid();
}

bool ServiceMonitorInterface::hasHost(const QUuid& machineId) const
{
    QReadLocker locker(&m_hostsLock);
    return m_hostsById.contains(machineId);
}

void ServiceMonitorInterface::setServiceAddress(Quarn::Service type, const QHostAddress& address)
{
    QWriteLocker locker(&m_hostsLock);
    m_manual.insert(int(type), QList<QHostAddress>{address});
}

void ServiceMonitorInterface::addServiceAddress(Quarn::Service type, const QHostAddress& address, bool unique)
{
    QWriteLocker locker(&m_hostsLock);
    QList<QHostAddress>& addresses = m_manual[int(type)];
    if (unique && addresses.contains(address))
        return;
    addresses.append(address);
}

void ServiceMonitorInterface::publishManualHosts()
{
    QMap<int, QList<QHostAddress>> manual;
    Cluster preferred;
    {
        QReadLocker locker(&m_hostsLock);
        manual = m_manual;
        preferred = m_preferred;
    }
    // Taken without inserting, so that no empty daemon entry hides the discovered daemons.
    const QList<QHostAddress> daemons = manual.value(int(Quarn::Service::Daemon));
    QList<QHostAddress> done;
    for (const QHostAddress& address : daemons) {
        if (done.contains(address))
            continue;
        done.append(address);
        BroadcastPacket packet;
        packet.groupId = preferred.id();
        packet.groupName = preferred.name();
        packet.ip = address;
        QVariantList services;
        for (auto it = manual.cbegin(); it != manual.cend(); ++it) {
            for (const QHostAddress& entry : it.value()) {
                if (entry != address)
                    continue;
                ServiceInfo info;
                info.name = Quarn::serviceName(Quarn::Service(it.key()));
                services.append(info.toVariant());
            }
        }
        packet.data = services;
        hostMonitor(address, QUuid::createUuid(), QString())->packetReceivedKeepingLeaders(packet);
    }
}

QList<Cluster> ServiceMonitorInterface::clusters() const
{
    QReadLocker locker(&m_clustersLock);
    return m_clusters;
}

Cluster ServiceMonitorInterface::cluster() const
{
    QReadLocker locker(&m_hostsLock);
    return m_preferred;
}

QList<QHostAddress> ServiceMonitorInterface::ignoredAddresses() const
{
    QReadLocker locker(&m_hostsLock);
    return m_ignored;
}

void ServiceMonitorInterface::setIgnoredAddresses(const QList<QHostAddress>& addresses)
{
    QWriteLocker locker(&m_hostsLock);
    m_ignored = addresses;
}

void ServiceMonitorInterface::setShuttingDown()
{
    m_shuttingDown.storeRelease(1);
}

bool ServiceMonitorInterface::isShuttingDown() const
{
    return m_shuttingDown.loadAcquire() != 0;
}

void ServiceMonitorInterface::onClustersChanged()
{
    if (!isShuttingDown())
        emit m_owner->clustersChanged();
}

QSharedPointer<HostMonitor> ServiceMonitorInterface::hostMonitor(const QHostAddress& address, const QUuid& machineId,
                                                                 const QString& hostName)
{
    QWriteLocker locker(&m_hostsLock);
    const QSharedPointer<HostMonitor> byId = m_hostsById.value(machineId);
    if (byId)
        return byId;
    const QSharedPointer<HostMonitor> byAddress = m_hostsByAddress.value(address);
    if (byAddress) {
        qCWarning(lcServiceMonitor).noquote() << "hostMonitor: same host" << address.toString() << "with different ids";
        m_hostsById.remove(byAddress->machineId());
        byAddress->setMachineId(machineId);
        m_hostsById.insert(machineId, byAddress);
        return byAddress;
    }
    QSharedPointer<HostMonitor> host(new HostMonitor(address, machineId, hostName));
    m_hosts.append(host);
    m_hostsById.insert(machineId, host);
    m_hostsByAddress.insert(address, host);
    return host;
}

bool ServiceMonitorInterface::updateLeaders(const QList<LeaderRecord>& leaders)
{
    bool changed = false;
    QWriteLocker locker(&m_hostsLock);
    for (const QSharedPointer<HostMonitor>& host : qAsConst(m_hosts)) {
        if (host->updateLeaders(leaders))
            changed = true;
    }
    return changed;
}

bool ServiceMonitorInterface::removeTimedOutHosts(int seconds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QWriteLocker locker(&m_hostsLock);
    return keepHosts([&now, seconds](const HostMonitor& host) {
        const QDateTime lastSeen = host.lastSeen();
        if (!lastSeen.isNull() && lastSeen.secsTo(now) <= seconds)
            return true;
        qCInfo(lcServiceMonitor).noquote() << " - server timed out:" << host.address().toString() << "removing monitor";
        return false;
    });
}

bool ServiceMonitorInterface::registerCluster(const Cluster& cluster)
{
    if (!cluster.isValid())
        return false;
    {
        QWriteLocker locker(&m_clustersLock);
        if (m_clusters.contains(cluster))
            return false;
        m_clusters.append(cluster);
    }
    if (cluster == this->cluster())
        return false;
    QMetaObject::invokeMethod(this, "onClustersChanged", Qt::QueuedConnection);
    return true;
}

bool ServiceMonitorInterface::reportIgnored(const QHostAddress& address)
{
    QWriteLocker locker(&m_hostsLock);
    if (m_reportedIgnored.contains(address))
        return false;
    m_reportedIgnored.append(address);
    return true;
}
