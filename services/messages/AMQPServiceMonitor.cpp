#include "services/messages/AMQPServiceMonitor.h"

#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/messages/SystemMessageHandler.h"

AMQPServiceMonitor* AMQPServiceMonitor::instance()
{
    static AMQPServiceMonitor* monitor = new AMQPServiceMonitor;
    return monitor;
}

AMQPServiceMonitor::AMQPServiceMonitor()
{
    connect(ServiceMonitor::instance(), &ServiceMonitor::servicesChanged, this, &AMQPServiceMonitor::onServicesChanged);
    onServicesChanged();
}

void AMQPServiceMonitor::onServicesChanged()
{
    // Discovery's brokers, leaders first; the port never comes from discovery.
    QStringList hosts;
    const QList<ServiceHost> discovered = ServiceMonitor::instance()->services(Quarn::Service::Amqp);
    for (const ServiceHost& host : discovered) {
        if (!host.address.isNull())
            hosts.append(host.address.toString());
    }
    if (!hosts.isEmpty()) {
        SystemMessageHandler::systemMessages()->setProviders(hosts);
        return;
    }
    const Services::ServiceLocation location = Services::ServiceLocations::find(Quarn::Service::Amqp);
    if (!location.isNull())
        hosts.append(location.address.toString());
    if (location.port > 0)
        SystemMessageHandler::systemMessages()->setProviders(hosts, location.port);
    else
        SystemMessageHandler::systemMessages()->setProviders(hosts);
}
