#pragma once

#include "services/discovery/Cluster.h"
#include "services/discovery/HostMonitor.h"
#include "services/discovery/ServiceHost.h"
#include "services/discovery/ServiceType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSharedPointer>

class ServiceMonitor;

// The base of the discovery monitors: merges presence packets into one table of hosts with their
// services, run states and leadership, keeps the manual service table, the clusters seen and the
// preferred cluster, and answers which host offers a service. Every query is safe from any thread.
// Locks are taken in the order: the facade's mutex, the hosts lock, a host's own lock.
class ServiceMonitorInterface : public QObject
{
    Q_OBJECT

public:
    explicit ServiceMonitorInterface(ServiceMonitor* owner);
    ~ServiceMonitorInterface() override;

    // "consul" or "udp".
    virtual QString type() const = 0;
    virtual void setPort(int port);
    // This machine's IPv4 interface addresses.
    virtual QList<QHostAddress> localAddresses() const;
    virtual void setIgnoreLocal(bool ignore);
    // Stores the cluster; a valid one removes every host of another cluster. filter is for subclasses.
    virtual void setPreferredCluster(const Cluster& cluster, bool filter);
    virtual void start() = 0;
    virtual void stop() = 0;
    // One poll at once, where the monitor polls; nothing in the base.
    virtual void check();
    // Whether the monitor has had its first look at the cluster, so that a service it does not name
    // is one the cluster lacks. A listener has from its start; a poller once its first poll ended.
    virtual bool hasLooked() const;
    // The cluster this client counts as its own: the preferred one; monitors that know the machine's
    // cluster fall back on it.
    virtual Cluster localCluster() const;
    // Equal, or address is 127.0.0.1 and hostAddress one of this machine's addresses.
    virtual bool addressMatches(const QHostAddress& hostAddress, const QHostAddress& address) const;

    // Every host of the cluster (all with a null cluster), then every manual address named "bob".
    QList<ServiceHost> hosts(const Cluster& cluster) const;
    // The manual addresses of the type when it has an entry; else the hosts running it, leaders first.
    QList<ServiceHost> hostsForService(const Cluster& cluster, Quarn::Service type) const;
    // The first host running the type; null when none.
    QHostAddress address(Quarn::Service type) const;
    // Whether the host at the address running the type is active.
    bool isConnected(const QHostAddress& address, Quarn::Service type) const;
    Quarn::ServiceList hostServices(const QUuid& machineId) const;
    QHostAddress hostAddress(const QUuid& machineId) const;
    // The port the host announces for the type; 0 when it names none or is unknown.
    quint16 servicePort(const QUuid& machineId, Quarn::Service type) const;
    QUuid hostId(const QHostAddress& address) const;
    bool hasHost(const QUuid& machineId) const;
    void setServiceAddress(Quarn::Service type, const QHostAddress& address);
    void addServiceAddress(Quarn::Service type, const QHostAddress& address, bool unique);
    // Turns the manually configured daemon hosts into hosts of the table.
    void publishManualHosts();
    QList<Cluster> clusters() const;
    Cluster cluster() const;

    // Addresses whose packets are dropped.
    QList<QHostAddress> ignoredAddresses() const;
    void setIgnoredAddresses(const QList<QHostAddress>& addresses);

    // The owner stops announcing before the monitor goes: nothing is emitted afterwards.
    void setShuttingDown();
    bool isShuttingDown() const;

public slots:
    void onClustersChanged();

protected:
    // Finds the host by machine id, else by address (taking the new id, with a warning), else makes it.
    QSharedPointer<HostMonitor> hostMonitor(const QHostAddress& address, const QUuid& machineId,
                                            const QString& hostName);
    // Applies the leaders to every host; true when any leadership changed.
    bool updateLeaders(const QList<LeaderRecord>& leaders);
    // Drops hosts not seen for more than the seconds (or never); true when any went.
    bool removeTimedOutHosts(int seconds);
    // Lists a cluster seen in a packet; when it is new and not the preferred one, announces the change on
    // the monitor's thread and returns true for the caller to log. Null ids are not listed.
    bool registerCluster(const Cluster& cluster);
    // True the first time an ignored address is reported.
    bool reportIgnored(const QHostAddress& address);

    ServiceMonitor* owner() const { return m_owner; }

private:
    // Keeps only the hosts the predicate accepts, in one pass over the table; the caller holds the
    // hosts lock for writing.
    template <typename Keep> bool keepHosts(Keep keep);

    ServiceMonitor* const m_owner;
    mutable QReadWriteLock m_hostsLock;
    QList<QSharedPointer<HostMonitor>> m_hosts;
    // The same hosts by machine id and by address, both unique in the table: a packet finds its host
    // without a walk through thousands of them.
    QHash<QUuid, QSharedPointer<HostMonitor>> m_hostsById;
    QHash<QHostAddress, QSharedPointer<HostMonitor>> m_hostsByAddress;
    QMap<int, QList<QHostAddress>> m_manual;
    QList<QHostAddress> m_ignored;
    QList<QHostAddress> m_reportedIgnored;
    Cluster m_preferred;
    mutable QReadWriteLock m_clustersLock;
    QList<Cluster> m_clusters;
    QAtomicInt m_shuttingDown;
};
