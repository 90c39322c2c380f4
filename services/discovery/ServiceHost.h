#pragma once

#include "services/discovery/ServiceType.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

// One host offering a service, as service discovery answers; the null value (null ids and address,
// empty name) means none was found. Manual entries have null ids and the name "bob".
struct ServiceHost
{
    QUuid clusterId;
    QUuid machineId;
    QHostAddress address;
    QString hostName;

    bool isNull() const { return clusterId.isNull() && machineId.isNull() && address.isNull() && hostName.isEmpty(); }
    bool operator==(const ServiceHost& other) const
    {
        return clusterId == other.clusterId && machineId == other.machineId && address == other.address
            && hostName == other.hostName;
    }
};

// The leader of a service type, read from Consul's leader keys.
struct LeaderRecord
{
    Quarn::Service service = Quarn::Service::NoService;
    QUuid machineId;
    QString hostName;
};

Q_DECLARE_METATYPE(ServiceHost)
