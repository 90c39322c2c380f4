/*
 * Passes discovery questions on to a list of monitors and joins their answers: list lookups add up
 * the results of the monitors, single-value lookups return the first that is not null or zero, and
 * settings go to the primary alone. The constructor puts one monitor, Consul or UDP, in the list;
 * stop() takes it out again, after which lookups fall through to empty values. One mutex covers
 * the list and the primary pointer and is held while a monitor is asked, so stop() cannot delete a
 * monitor in the middle of a lookup.
 */
#include "services/discovery/ServiceMonitor.h"

#include "services/ServicesLogging.h"
#include "services/discovery/ServiceMonitorConsul.h"
#include "services/discovery/ServiceMonitorInterface.h"
#include "services/discovery/ServiceMonitorUdp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>

class ServiceMonitor::ServiceMonitorPrivate
{
public:
    // Guards the monitor list.
    mutable QMutex mutex;
    // Also an element of monitors, through which stop() deletes it; null after stop().
    ServiceMonitorInterface* primary = nullptr;
    QList<ServiceMonitorInterface*> monitors;
};

namespace {

// Made on first use; a post routine stops it while the application still exists, so that its
// socket and timers go on their own thread's watch. The facade itself is never freed: a worker of a
// process-wide server that outlives the application may still hold it.
struct ServiceMonitorHolder
{
    QMutex mutex;
    ServiceMonitor* monitor = nullptr;
};

ServiceMonitorHolder& serviceMonitorHolder()
{
    static ServiceMonitorHolder holder;
    return holder;
}

// Copies the pointer under the holder's mutex and stops the facade after releasing it, so a thread
// that calls instance() meanwhile is not held up while a running poll is waited for.
void stopServiceMonitorInstance()
{
    ServiceMonitor* monitor = nullptr;
    {
        QMutexLocker locker(&serviceMonitorHolder().mutex);
        monitor = serviceMonitorHolder().monitor;
    }
    if (monitor)
        monitor->stop();
}

} // namespace

ServiceMonitor* ServiceMonitor::instance()
{
    ServiceMonitorHolder& holder = serviceMonitorHolder();
    // Held over the creation too, so two threads that ask at once get the same facade.
    QMutexLocker locker(&holder.mutex);
    if (!holder.monitor) {
        holder.monitor = create().release();
        if (QCoreApplication::instance())
            qAddPostRoutine(stopServiceMonitorInstance);
    }
    return holder.monitor;
}

std::unique_ptr<ServiceMonitor> ServiceMonitor::create()
{
    // The host text is empty only when neither the environment nor the setting gives one; that
    // means UDP.
    const Kind kind = ServiceMonitorConsul::consulHost().isEmpty() ? Kind::Udp : Kind::Consul;
    return std::make_unique<ServiceMonitor>(kind);
}

ServiceMonitor::ServiceMonitor(Kind kind)
    : d(new ServiceMonitorPrivate)
{
    // hostAdded and hostRemoved carry this type by that name; a queued connection to a receiver on
    // another thread can deliver it only once it is registered.
    qRegisterMetaType<Quarn::ServiceList>("Quarn::ServiceList");
    if (kind == Kind::Consul)
        d->primary = new ServiceMonitorConsul(this);
    else
        d->primary = new ServiceMonitorUdp(this);
    d->monitors.append(d->primary);
    // The socket and timers need an event loop: a facade first asked for on a worker thread goes to
    // the application's thread.
    QCoreApplication* application = QCoreApplication::instance();
    // moveToThread takes child objects along and restarts their running timers on the new thread.
    // It must be called on the thread that owns the facade now, which is the constructing one.
    if (application && thread() != application->thread())
        moveToThread(application->thread());
}

ServiceMonitor::~ServiceMonitor()
{
    stop();
}

// The list is emptied under the mutex before anything is deleted, so a lookup sees either live
// monitors or none. A second call finds an empty list and does nothing, which lets the destructor
// call this after the post routine has.
void ServiceMonitor::stop()
{
    QList<ServiceMonitorInterface*> monitors;
    {
        QMutexLocker locker(&d->mutex);
        monitors = d->monitors;
        d->monitors.clear();
        d->primary = nullptr;
    }
    // Outside the mutex: a poll being waited for may still be inside a receiver that asks the facade.
    for (ServiceMonitorInterface* monitor : qAsConst(monitors)) {
        // The flag goes first so that a running poll gives up at its next check; deleting a Consul
        // monitor waits for that poll.
        monitor->setShuttingDown();
        monitor->stop();
        delete monitor;
    }
}

QList<ServiceHost> ServiceMonitor::services(Quarn::Service type) const
{
    QList<ServiceHost> result;
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors)
        result += monitor->hostsForService(Cluster(), type);
    return result;
}

ServiceHost ServiceMonitor::firstService(Quarn::Service type) const
{
    const QList<ServiceHost> found = services(type);
    return found.isEmpty() ? ServiceHost() : found.first();
}

QList<ServiceHost> ServiceMonitor::hosts(const Cluster& cluster) const
{
    QList<ServiceHost> result;
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors)
        result += monitor->hosts(cluster);
    return result;
}

Quarn::ServiceList ServiceMonitor::hostServices(const QUuid& host) const
{
    Quarn::ServiceList result;
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors)
        result += monitor->hostServices(host);
    return result;
}

quint16 ServiceMonitor::servicePort(const QUuid& host, Quarn::Service type) const
{
    QMutexLocker locker(&d->mutex);
    // A port of 0 means that this monitor knows none, so the next one is asked.
    for (ServiceMonitorInterface* monitor : d->monitors) {
        const quint16 port = monitor->servicePort(host, type);
        if (port != 0)
            return port;
    }
    return 0;
}

QHostAddress ServiceMonitor::hostAddress(const QUuid& host) const
{
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors) {
        const QHostAddress address = monitor->hostAddress(host);
        if (!address.isNull())
            return address;
    }
    return QHostAddress();
}

QUuid ServiceMonitor::hostId(const QHostAddress& address) const
{
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors) {
        const QUuid id = monitor->hostId(address);
        if (!id.isNull())
            return id;
    }
    return QUuid();
}

bool ServiceMonitor::isConnected(const QHostAddress& address, Quarn::Service type) const
{
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors) {
        if (monitor->isConnected(address, type))
            return true;
    }
    return false;
}

QList<Cluster> ServiceMonitor::clusters() const
{
    QList<Cluster> result;
    QMutexLocker locker(&d->mutex);
    for (ServiceMonitorInterface* monitor : d->monitors)
        result += monitor->clusters();
    return result;
}

QHostAddress ServiceMonitor::address(Quarn::Service type) const
{
    QMutexLocker locker(&d->mutex);
    return d->primary ? d->primary->address(type) : QHostAddress();
}

Cluster ServiceMonitor::cluster() const
{
    QMutexLocker locker(&d->mutex);
    return d->primary ? d->primary->cluster() : Cluster();
}

Cluster ServiceMonitor::localCluster() const
{
    QMutexLocker locker(&d->mutex);
    return d->primary ? d->primary->localCluster() : Cluster();
}

void ServiceMonitor::setPreferredCluster(const Cluster& cluster, bool filter)
{
    qCInfo(lcServiceMonitor) << "setPreferredCluster:" << cluster;
    QMutexLocker locker(&d->mutex);
    if (d->primary)
        d->primary->setPreferredCluster(cluster, filter);
}

void ServiceMonitor::setServiceAddress(Quarn::Service type, const QHostAddress& address)
{
    QMutexLocker locker(&d->mutex);
    if (d->primary)
        d->primary->setServiceAddress(type, address);
}

void ServiceMonitor::addServiceAddress(Quarn::Service type, const QHostAddress& address, bool unique)
{
    QMutexLocker locker(&d->mutex);
    if (d->primary)
        d->primary->addServiceAddress(type, address, unique);
}

void ServiceMonitor::publishManualHosts()
{
    QMutexLocker locker(&d->mutex);
    if (d->primary)
        d->primary->publishManualHosts();
}

// Read from the primary's own type() text, not from the Kind given at creation, so after stop()
// the answer is None (0).
int ServiceMonitor::monitorKind() const
{
    QMutexLocker locker(&d->mutex);
    if (!d->primary)
        return int(Kind::None);
    const QString type = d->primary->type();
    if (type == QLatin1String("consul"))
        return int(Kind::Consul);
    if (type == QLatin1String("udp"))
        return int(Kind::Udp);
    return int(Kind::None);
}

// True without a primary: after stop() no first look will come, and a caller waiting for one would
// wait for ever.
bool ServiceMonitor::hasLooked() const
{
    QMutexLocker locker(&d->mutex);
    return !d->primary || d->primary->hasLooked();
}

ServiceMonitorInterface* ServiceMonitor::primary() const
{
    return d->primary;
}

void ServiceMonitor::notifyServicesChanged()
{
    emit servicesChanged(QUuid());
}
