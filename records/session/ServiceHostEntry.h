#pragma once

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

// One host that service discovery found.
class ServiceHostEntry
{
public:
    ServiceHostEntry() = default;
    ServiceHostEntry(const QUuid& clusterId, const QUuid& hostId, const QHostAddress& address, const QString& name)
        : m_clusterId(clusterId)
        , m_hostId(hostId)
        , m_address(address)
        , m_name(name)
    {}

    const QUuid& clusterId() const { return m_clusterId; }
    const QUuid& hostId() const { return m_hostId; }
    const QHostAddress& address() const { return m_address; }
    const QString& name() const { return m_name; }

    // The addresses of the entries, in list order.
    static QList<QHostAddress> hostAddresses(const QList<ServiceHostEntry>& entries);

private:
    QUuid m_clusterId;
    QUuid m_hostId;
    QHostAddress m_address;
    QString m_name;
};
