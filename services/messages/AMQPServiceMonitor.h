#pragma once

#include <QtCore/QObject>

// Keeps the broker list of the "quarn_system_messages" dispatcher equal to the AMQP services that
// service discovery reports. While discovery reports none, the broker is the location of the AMQP
// service (the setting "amqp-host", an address or host name with an optional ":port").
class AMQPServiceMonitor : public QObject
{
    Q_OBJECT

public:
    // The process-wide monitor, made on first use (main thread).
    static AMQPServiceMonitor* instance();

public slots:
    void onServicesChanged();

private:
    AMQPServiceMonitor();
};
