#pragma once

#include "services/discovery/Cluster.h"
#include "services/discovery/ServiceHost.h"
#include "services/discovery/ServiceType.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <memory>

class ServiceMonitorInterface;

// The process-wide facade of service discovery: which hosts offer a service type, where a host is,
// whether a server is up. Its one primary monitor, chosen at creation, watches the cluster through a
// Consul agent (CONSUL_HTTP_ADDR or "consul/host" given) or through UDP presence broadcasts. Lookups
// never block on the network and may come from any thread; servicesChanged may be emitted on a poll
// thread. Nothing is emitted once destruction has begun.
class ServiceMonitor : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None = 0, Udp = 1, Consul = 2 };

    // The process-wide facade, made on first use. At exit its monitors are stopped and removed but the
    // facade stays: worker threads of other process-wide servers may still ask it, and get no hosts.
    static ServiceMonitor* instance();
    // A facade with the primary monitor the configuration chooses; instance() makes one of these.
    static std::unique_ptr<ServiceMonitor> create();
    // A facade whose primary monitor is of this kind, whatever is configured.
    explicit ServiceMonitor(Kind kind);
    // Stops the monitor, then destroys it.
    ~ServiceMonitor() override;
    // Stops and removes every monitor; lookups then find nothing. Call on the application's thread.
    void stop();

    // Every monitor's hosts running the type, leaders first.
    QList<ServiceHost> services(Quarn::Service type) const;
    // The first of services(); the null host when there is none.
    ServiceHost firstService(Quarn::Service type) const;
    QList<ServiceHost> hosts(const Cluster& cluster) const;
    Quarn::ServiceList hostServices(const QUuid& host) const;
    QHostAddress hostAddress(const QUuid& host) const;
    // The port the host announces for the type; 0 when none is known.
    quint16 servicePort(const QUuid& host, Quarn::Service type) const;
    QUuid hostId(const QHostAddress& address) const;
    bool isConnected(const QHostAddress& address, Quarn::Service type) const;
    QList<Cluster> clusters() const;

    QHostAddress address(Quarn::Service type) const;
    // The preferred cluster.
    Cluster cluster() const;
    // The cluster this client counts as its own: the preferred one, else (on Consul) the machine's.
    Cluster localCluster() const;
    // filter makes the UDP listener drop other groups' packets.
    void setPreferredCluster(const Cluster& cluster, bool filter);
    void setServiceAddress(Quarn::Service type, const QHostAddress& address);
    void addServiceAddress(Quarn::Service type, const QHostAddress& address, bool unique);
    void publishManualHosts();
    // 2 on Consul, 1 on UDP broadcasts.
    int monitorKind() const;
    // Whether discovery has had its first look at the cluster: until then a service it does not name
    // may still be found. servicesChanged is emitted when the first look ends.
    bool hasLooked() const;
    // The primary monitor, for tests and for polling at once.
    ServiceMonitorInterface* primary() const;

    // Emits servicesChanged with a null host.
    void notifyServicesChanged();

signals:
    void hostsChanged();
    void hostAdded(const QUuid& host, const Quarn::ServiceList& services);
    void hostRemoved(const QUuid& host, const Quarn::ServiceList& services);
    // A null host: the services of any host may have changed.
    void servicesChanged(const QUuid& host);
    void clustersChanged();

private:
    class ServiceMonitorPrivate;
    std::unique_ptr<ServiceMonitorPrivate> d;
};
