/*
 * Keeps the state of one host: its services, cluster, activity and leadership. A packet is parsed
 * into a fresh list, which replaces the old one under the write lock, and the result says what
 * differs from before. Leadership comes either from the packets or from leader records applied by
 * updateLeaders; in the second case packets are merged so that known leadership survives. A
 * timeout clears the active flag but keeps the services, so the queries by service go on answering
 * from the last packet.
 */
#include "services/discovery/HostMonitor.h"

#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtCore/QTime>

namespace {

// Both flags count: hasLeader tells that leadership is known, leader tells that this host has it.
// A stopped service is not led, whatever its flags say.
bool isLed(const ServiceInfo& info)
{
    return info.state == ServiceInfo::Running && info.hasLeader && info.leader;
}

} // namespace

HostMonitor::HostMonitor(const QHostAddress& address, const QUuid& machineId, const QString& hostName)
    : m_address(address)
    , m_hostName(hostName)
    , m_machineId(machineId)
{}

HostMonitor::Result HostMonitor::packetReceived(const BroadcastPacket& packet)
{
    return merge(packet, false);
}

HostMonitor::Result HostMonitor::packetReceivedKeepingLeaders(const BroadcastPacket& packet)
{
    return merge(packet, true);
}

// Replaces the service list rather than adding to it: a service missing from the packet is gone
// afterwards. Bad elements are skipped one by one, so the rest of the packet still counts.
HostMonitor::Result HostMonitor::merge(const BroadcastPacket& packet, bool keepLeaders)
{
    // Parsed before the lock: the warnings need no lock.
    QList<ServiceInfo> incoming;
    // Data that is no list gives no elements, and the host ends up with an empty service list.
    const QVariantList elements = packet.data.toList();
    for (const QVariant& element : elements) {
        ServiceInfo info;
        if (!info.fromVariant(element)) {
            qWarning() << "packetReceived: failed to parse services map";
            continue;
        }
        if (info.name.isEmpty() || info.name == QLatin1String("unknown")) {
            qWarning().noquote() << "ServiceMonitor::unknown service:" << variantToJsonText(element).left(512)
                                 << "\nfrom" << packet.ip.toString() << "in group" << packet.groupName;
            continue;
        }
        incoming.append(info);
    }
    // A name without a known type is reported but kept; it appears as NoService in the type lists.
    for (const ServiceInfo& info : qAsConst(incoming)) {
        if (Quarn::serviceFromName(info.name) == Quarn::Service::NoService)
            qWarning() << "ServiceMonitor::unknown service:" << info.name.left(64);
    }

    Result result;
    QWriteLocker locker(&m_lock);
    m_lastSeen = QDateTime::currentDateTimeUtc();
    // The old state has to be taken before m_services is replaced below, since typesOf reads that
    // member.
    const Quarn::ServiceList oldTypes = typesOf(false, false);
    const Quarn::ServiceList oldRunning = typesOf(true, false);
    const QList<ServiceInfo> oldServices = m_services;
    const Quarn::ServiceList oldLed = typesOf(false, true);

    // Leadership is carried over by service name, whether or not the service was running. A led
    // service that is missing from this packet loses its mark, as the next merge looks at the new
    // list.
    if (keepLeaders) {
        QSet<QString> led;
        for (const ServiceInfo& info : oldServices) {
            if (info.hasLeader && info.leader)
                led.insert(info.name);
        }
        for (ServiceInfo& info : incoming) {
            if (led.contains(info.name)) {
                info.hasLeader = true;
                info.leader = true;
            }
        }
    }
    // The cluster is compared by id alone, so a new group name under the same id leaves the stored
    // cluster as it is.
    if (packet.groupId != m_cluster.id())
        m_cluster = Cluster(packet.groupId, packet.groupName);
    m_services = incoming;
    // A host that timed out and then repeats its last packet gives activated true and changed
    // false, because timedOut left its services in place.
    if (!m_active) {
        m_active = true;
        result.activated = true;
    }
    // The lists are compared in order, so the same services in another order count as a change.
    // ServiceInfo's comparison ignores leadership, hence the separate test of the led types, which
    // is left out when leadership is kept.
    result.changed = oldTypes != typesOf(false, false) || oldRunning != typesOf(true, false)
        || oldServices != m_services || (!keepLeaders && oldLed != typesOf(false, true));
    return result;
}

// The early return makes a repeated call do nothing, so one timeout is logged once. Services,
// cluster and last-seen time stay.
void HostMonitor::timedOut()
{
    QWriteLocker locker(&m_lock);
    if (!m_active)
        return;
    qCDebug(lcServiceMonitor).noquote() << "ServiceMonitor: timeout for" << m_address.toString() << "at"
                                        << QTime::currentTime().toString();
    m_active = false;
}

// Services whose name is not among the records keep their flags. For the others this host leads
// when the record's machine id equals its own; with two records for one type, the later one
// decides.
bool HostMonitor::updateLeaders(const QList<LeaderRecord>& leaders)
{
    QSet<QString> names;
    for (const LeaderRecord& record : leaders)
        names.insert(Quarn::serviceName(record.service));
    bool changed = false;
    QWriteLocker locker(&m_lock);
    for (ServiceInfo& info : m_services) {
        if (!names.contains(info.name))
            continue;
        const Quarn::Service type = Quarn::serviceFromName(info.name);
        for (const LeaderRecord& record : leaders) {
            if (record.service != type)
                continue;
            const bool isLeader = record.machineId == m_machineId;
            const bool wasLeader = info.hasLeader && info.leader;
            // A service with no leader information that is not led here stays without it:
            // hasLeader is set when leadership really flips.
            if (isLeader == wasLeader)
                continue;
            info.hasLeader = true;
            info.leader = isLeader;
            changed = true;
            if (isLeader)
                qCDebug(lcServiceMonitor).noquote() << "host" << m_hostName << "is now the leader for" << info.name;
            else
                qCDebug(lcServiceMonitor).noquote()
                    << "host" << m_hostName << "is not the leader for" << info.name << "leader is" << record.hostName;
        }
    }
    return changed;
}

QUuid HostMonitor::machineId() const
{
    QReadLocker locker(&m_lock);
    return m_machineId;
}

// Leadership flags set earlier are not worked out again; the new id counts from the next
// updateLeaders on.
void HostMonitor::setMachineId(const QUuid& machineId)
{
    QWriteLocker locker(&m_lock);
    m_machineId = machineId;
}

Cluster HostMonitor::cluster() const
{
    QReadLocker locker(&m_lock);
    return m_cluster;
}

bool HostMonitor::isActive() const
{
    QReadLocker locker(&m_lock);
    return m_active;
}

QDateTime HostMonitor::lastSeen() const
{
    QReadLocker locker(&m_lock);
    return m_lastSeen;
}

QList<ServiceInfo> HostMonitor::services() const
{
    QReadLocker locker(&m_lock);
    return m_services;
}

// Takes no lock itself: merge calls it while holding the write lock, and locking a non-recursive
// QReadWriteLock again in the same thread would deadlock. Duplicates are kept. ledOnly implies
// running, because isLed tests for it.
Quarn::ServiceList HostMonitor::typesOf(bool runningOnly, bool ledOnly) const
{
    Quarn::ServiceList types;
    for (const ServiceInfo& info : m_services) {
        if (runningOnly && info.state != ServiceInfo::Running)
            continue;
        if (ledOnly && !isLed(info))
            continue;
        types.append(Quarn::serviceFromName(info.name));
    }
    return types;
}

Quarn::ServiceList HostMonitor::serviceTypes() const
{
    QReadLocker locker(&m_lock);
    return typesOf(false, false);
}

Quarn::ServiceList HostMonitor::runningServiceTypes() const
{
    QReadLocker locker(&m_lock);
    return typesOf(true, false);
}

Quarn::ServiceList HostMonitor::ledServiceTypes() const
{
    QReadLocker locker(&m_lock);
    return typesOf(false, true);
}

// Does not ask whether the host is active; after a timeout it can still return true.
bool HostMonitor::hasRunningService(Quarn::Service type) const
{
    const QString name = Quarn::serviceName(type);
    QReadLocker locker(&m_lock);
    for (const ServiceInfo& info : m_services) {
        if (info.state == ServiceInfo::Running && info.name == name)
            return true;
    }
    return false;
}

// A result of 0 can also mean that the first running match announced port 0.
quint16 HostMonitor::servicePort(Quarn::Service type) const
{
    const QString name = Quarn::serviceName(type);
    QReadLocker locker(&m_lock);
    for (const ServiceInfo& info : m_services) {
        if (info.state == ServiceInfo::Running && info.name == name)
            return info.port;
    }
    return 0;
}

// isLeader may be null. It is written only when a running service is found, so on false the
// caller's variable keeps its value.
bool HostMonitor::runsService(Quarn::Service type, bool* isLeader) const
{
    const QString name = Quarn::serviceName(type);
    QReadLocker locker(&m_lock);
    for (const ServiceInfo& info : m_services) {
        if (info.state == ServiceInfo::Running && info.name == name) {
            if (isLeader)
                *isLeader = info.hasLeader && info.leader;
            return true;
        }
    }
    return false;
}
