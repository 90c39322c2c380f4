#pragma once

#include <QtCore/QObject>

class ServiceMonitor;
class SystemMessageHandler;

// Keeps the broker list of the "quarn_system_messages" dispatcher equal to the AMQP services that
// service discovery reports. While discovery reports none, the broker is the location of the AMQP
// service (the setting "amqp-host", an address or host name with an optional ":port"). Before
// discovery's first look at the cluster ends, no broker yet is no news: the list is left as it is.
class AMQPServiceMonitor : public QObject
{
    Q_OBJECT

public:
    // The process-wide monitor, made on first use (main thread), between the process-wide discovery
    // and dispatcher.
    static AMQPServiceMonitor* instance();
    // Follows this discovery for this dispatcher; both outlive it.
    AMQPServiceMonitor(ServiceMonitor* discovery, SystemMessageHandler* dispatcher, QObject* parent = nullptr);

public slots:
    void onServicesChanged();

private:
    ServiceMonitor* const m_discovery;
    SystemMessageHandler* const m_dispatcher;
};
