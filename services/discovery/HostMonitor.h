#pragma once

#include "services/discovery/BroadcastPacket.h"
#include "services/discovery/Cluster.h"
#include "services/discovery/ServiceHost.h"
#include "services/discovery/ServiceInfo.h"
#include "services/discovery/ServiceType.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QReadWriteLock>

// One host of a discovery monitor's table, with the services of its last packet. Its own lock guards
// its fields, so the accessors may be called from any thread.
class HostMonitor
{
public:
    struct Result
    {
        // The host's services changed.
        bool changed = false;
        // This packet made the host active.
        bool activated = false;
    };

    HostMonitor(const QHostAddress& address, const QUuid& machineId, const QString& hostName);
    HostMonitor(const HostMonitor&) = delete;
    HostMonitor& operator=(const HostMonitor&) = delete;

    // Merges a packet, taking leadership from it.
    Result packetReceived(const BroadcastPacket& packet);
    // Merges a packet, keeping the leadership the host had.
    Result packetReceivedKeepingLeaders(const BroadcastPacket& packet);
    // Marks an active host inactive.
    void timedOut();
    // Applies the leaders to the host's services named by them; true when any leadership changed.
    bool updateLeaders(const QList<LeaderRecord>& leaders);

    QHostAddress address() const { return m_address; }
    QUuid machineId() const;
    void setMachineId(const QUuid& machineId);
    QString hostName() const { return m_hostName; }
    Cluster cluster() const;
    bool isActive() const;
    QDateTime lastSeen() const;
    QList<ServiceInfo> services() const;

    // The types of the services, of the running ones, of those this host leads, in list order.
    Quarn::ServiceList serviceTypes() const;
    Quarn::ServiceList runningServiceTypes() const;
    Quarn::ServiceList ledServiceTypes() const;
    // A running service named exactly by the type's name.
    bool hasRunningService(Quarn::Service type) const;
    // The first running service of that name; isLeader tells whether this host leads it.
    bool runsService(Quarn::Service type, bool* isLeader) const;
    // The port the first running service of that name announces; 0 when none does.
    quint16 servicePort(Quarn::Service type) const;

private:
    Result merge(const BroadcastPacket& packet, bool keepLeaders);
    // Callers hold the lock.
    Quarn::ServiceList typesOf(bool runningOnly, bool ledOnly) const;

    const QHostAddress m_address;
    const QString m_hostName;
    mutable QReadWriteLock m_lock;
    QUuid m_machineId;
    bool m_active = false;
    Cluster m_cluster;
    QList<ServiceInfo> m_services;
    QDateTime m_lastSeen;
};
