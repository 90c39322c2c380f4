#include "services/discovery/ServiceMonitorUdp.h"

#include "core/settings/Settings.h"
#include "services/ServicesLogging.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtCore/QStringList>

ServiceMonitorUdp::ServiceMonitorUdp(ServiceMonitor* owner)
    : ServiceMonitorInterface(owner)
{
    // A child, so that it moves with the monitor to another thread.
    m_listener.setParent(this);
    connect(&m_listener, &BroadcastListener::broadcastPacketReceived, this,
            &ServiceMonitorUdp::onBroadcastPacketReceived, Qt::DirectConnection);
    connect(&m_listener, &BroadcastListener::broadcastingStopped, this, &ServiceMonitorUdp::onBroadcastingStopped,
            Qt::DirectConnection);
    m_listener.setCheckInterval(10000);
    m_listener.setEnabled(true);

    const QVariant setting = Settings::instance()->value(registerSettingsKey("ignore-broadcasts-from"));
    if (!setting.isValid())
        return;
    const QStringList parts
        = setting.type() == QVariant::String ? setting.toString().split(QLatin1Char(',')) : setting.toStringList();
    QList<QHostAddress> ignored;
    QStringList taken;
    for (const QString& part : parts) {
        const QHostAddress address(part.trimmed());
        if (address.isNull())
            continue;
        ignored.append(address);
        taken.append(part.trimmed());
    }
    setIgnoredAddresses(ignored);
    if (!taken.isEmpty())
        qCInfo(lcServiceMonitorUdp).noquote() << "ignoring broadcasts from:" << taken.join(QStringLiteral(", "));
}

ServiceMonitorUdp::~ServiceMonitorUdp()
{
    setShuttingDown();
    m_listener.disconnect(this);
    m_listener.setEnabled(false);
}

QString ServiceMonitorUdp::type() const
{
    return QStringLiteral("udp");
}

void ServiceMonitorUdp::setPort(int port)
{
    m_listener.setPort(quint16(port));
}

QList<QHostAddress> ServiceMonitorUdp::localAddresses() const
{
    return m_listener.localAddresses();
}

void ServiceMonitorUdp::setIgnoreLocal(bool ignore)
{
    m_listener.setIgnoreLocal(ignore);
}

void ServiceMonitorUdp::setPreferredCluster(const Cluster& cluster, bool filter)
{
    if (filter)
        m_listener.setGroup(cluster.id(), cluster.name());
    else
        m_listener.setGroup(QUuid(), QString());
    ServiceMonitorInterface::setPreferredCluster(cluster, filter);
}

void ServiceMonitorUdp::start()
{
    m_listener.setEnabled(true);
}

void ServiceMonitorUdp::stop()
{
    m_listener.setEnabled(false);
}

bool ServiceMonitorUdp::addressMatches(const QHostAddress& hostAddress, const QHostAddress& address) const
{
    if (hostAddress == address)
        return true;
    return address == QHostAddress(QStringLiteral("127.0.0.1")) && m_listener.isLocalAddress(hostAddress);
}

BroadcastListener& ServiceMonitorUdp::listener()
{
    return m_listener;
}

void ServiceMonitorUdp::onBroadcastPacketReceived(const BroadcastPacket& broadcastPacket)
{
    if (isShuttingDown())
        return;
    if (ignoredAddresses().contains(broadcastPacket.ip)) {
        if (reportIgnored(broadcastPacket.ip))
            qCInfo(lcServiceMonitorUdp).noquote() << "ignoring broadcast from:" << broadcastPacket.ip.toString();
        return;
    }
    const Cluster packetCluster(broadcastPacket.groupId, broadcastPacket.groupName);
    if (registerCluster(packetCluster))
        qCInfo(lcServiceMonitorUdp) << "new cluster discovered:" << packetCluster;
    const Cluster preferred = cluster();
    if (!preferred.id().isNull() && preferred.id() != packetCluster.id())
        return;
    const QSharedPointer<HostMonitor> host
        = hostMonitor(broadcastPacket.ip, broadcastPacket.id, broadcastPacket.hostname);
    const HostMonitor::Result result = host->packetReceived(broadcastPacket);
    if (result.activated) {
        emit owner()->hostAdded(host->machineId(), host->runningServiceTypes());
        emit owner()->hostsChanged();
    }
    if (result.changed)
        emit owner()->servicesChanged(host->machineId());
}

void ServiceMonitorUdp::onBroadcastingStopped(const QHostAddress& hostIp, const QUuid& hostId)
{
    qCDebug(lcServiceMonitorUdp).noquote() << "onBroadcastingStopped:" << hostIp.toString();
    if (isShuttingDown() || !hasHost(hostId))
        return;
    const QSharedPointer<HostMonitor> host = hostMonitor(hostIp, hostId, QString());
    host->timedOut();
    emit owner()->hostRemoved(host->machineId(), host->runningServiceTypes());
    emit owner()->hostsChanged();
}
