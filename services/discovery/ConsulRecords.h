#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostAddress>

// The replies of a Consul agent's HTTP API. fromJSON resets the record, then reads the keys present;
// a value of another type gives what QVariant's conversion gives.
namespace Consul {

// One entry of the key-value store. "Value" is Base64 of JSON text.
struct KeyData
{
    QString key;
    QVariant value;
    QUuid session;

    bool fromJSON(const QVariant& json);
    bool isValid() const { return !key.isEmpty(); }
};

// The node a service runs on.
struct NodeData
{
    QString node;
    QString datacenter;
    QVariantMap taggedAddresses;
    QVariantMap meta;
    QHostAddress address;
    QString id;

    bool fromJSON(const QVariant& json);
};

// One registration of a service.
struct ServiceData2
{
    QString id;
    QString service;
    QVariantList tags;
    QHostAddress address;
    QVariantMap taggedAddresses;
    QVariantMap meta;
    int port = -1;
    QVariantMap weights;

    bool fromJSON(const QVariant& json);
};

// One health check.
struct CheckData
{
    QString node;
    QString checkId;
    QString name;
    QString serviceName;
    QString notes;
    QString status;
    QString serviceId;
    QVariantList serviceTags;
    QString output;

    bool fromJSON(const QVariant& json);
    bool isValid() const { return !checkId.isEmpty(); }
    bool isPassing() const { return status == QLatin1String("passing"); }
};

// One entry of a service's health: its node, its registration and its valid checks.
struct ServiceHealthData
{
    NodeData node;
    ServiceData2 service;
    QList<CheckData> checks;

    bool fromJSON(const QVariant& json);
};

} // namespace Consul
