#include "services/messages/AMQPServiceMonitor.h"

#include "services/discovery/ServiceLocations.h"
#include "services/messages/SystemMessageHandler.h"

AMQPServiceMonitor* AMQPServiceMonitor::instance()
{
    static AMQPServiceMonitor* monitor = new AMQPServiceMonitor;
    return monitor;
}

AMQPServiceMonitor::AMQPServiceMonitor()
{
    onServicesChanged();
}

void AMQPServiceMonitor::onServicesChanged()
{
    const Services::ServiceLocation location = Services::ServiceLocations::find(Quarn::Service::Amqp);
    QStringList hosts;
    if (!location.isNull())
        hosts.append(location.address.toString());
    if (location.port > 0)
        SystemMessageHandler::systemMessages()->setProviders(hosts, location.port);
    else
        SystemMessageHandler::systemMessages()->setProviders(hosts);
}
