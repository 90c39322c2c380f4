#pragma once

#include "services/discovery/BroadcastListener.h"
#include "services/discovery/ServiceMonitorInterface.h"

// The discovery monitor of kind "udp": feeds the presence packets of its listener into the host
// table, after the ignore list ("ignore-broadcasts-from") and the preferred cluster. Lives on the
// facade's thread; the listener is bound at construction.
class ServiceMonitorUdp : public ServiceMonitorInterface
{
    Q_OBJECT

public:
    explicit ServiceMonitorUdp(ServiceMonitor* owner);
    ~ServiceMonitorUdp() override;

    QString type() const override;
    void setPort(int port) override;
    QList<QHostAddress> localAddresses() const override;
    void setIgnoreLocal(bool ignore) override;
    void setPreferredCluster(const Cluster& cluster, bool filter) override;
    void start() override;
    void stop() override;
    bool addressMatches(const QHostAddress& hostAddress, const QHostAddress& address) const override;

    BroadcastListener& listener();

public slots:
    void onBroadcastPacketReceived(const BroadcastPacket& broadcastPacket);
    void onBroadcastingStopped(const QHostAddress& hostIp, const QUuid& hostId);

private:
    BroadcastListener m_listener;
};
