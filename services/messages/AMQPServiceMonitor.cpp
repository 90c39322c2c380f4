#include "services/messages/AMQPServiceMonitor.h"

#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/messages/SystemMessageHandler.h"

AMQPServiceMonitor* AMQPServiceMonitor::instance()
{
    static AMQPServiceMonitor* monitor
        = new AMQPServiceMonitor(ServiceMonitor::instance(), SystemMessageHandler::systemMessages());
    return monitor;
}

AMQPServiceMonitor::AMQPServiceMonitor(ServiceMonitor* discovery, SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , m_discovery(discovery)
    , m_dispatcher(dispatcher)
{
    connect(m_discovery, &ServiceMonitor::servicesChanged, this, &AMQPServiceMonitor::onServicesChanged);
    onServicesChanged();
}

void AMQPServiceMonitor::onServicesChanged()
{
    // Discovery's brokers, leaders first; the port never comes from discovery.
    QStringList hosts;
    const QList<ServiceHost> discovered = m_discovery->services(Quarn::Service::Amqp);
    for (const ServiceHost& host : discovered) {
        if (!host.address.isNull())
            hosts.append(host.address.toString());
    }
    if (!hosts.isEmpty()) {
        m_dispatcher->setProviders(hosts);
        return;
    }
    const Services::ServiceLocation location = Services::ServiceLocations::find(Quarn::Service::Amqp);
    // A slow start that has not heard from discovery yet has no broker to give, nor one to take
    // away; the end of discovery's first look brings this back.
    if (location.isNull() && !m_discovery->hasLooked())
        return;
    if (!location.isNull())
        hosts.append(location.address.toString());
    if (location.port > 0)
        m_dispatcher->setProviders(hosts, location.port);
    else
        m_dispatcher->setProviders(hosts);
}
