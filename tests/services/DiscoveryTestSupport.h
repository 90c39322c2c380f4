#pragma once

#include "services/discovery/BroadcastPacket.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorUdp.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <memory>

namespace DiscoveryTest {

// Sets environment variables for the scope and puts the old values back.
class EnvironmentScope
{
public:
    EnvironmentScope() = default;
    ~EnvironmentScope();
    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    void remember(const char* name);
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

// Sets settings for this run only and removes them at the end.
class SettingsScope
{
public:
    ~SettingsScope();
    void set(const char* name, const QVariant& value);

private:
    QList<QByteArray> m_names;
};

// No Consul agent configured and the broadcast port a free one, so that the service monitor chosen is
// on UDP discovery.
struct UdpConfiguration
{
    UdpConfiguration();
    EnvironmentScope environment;
    SettingsScope settings;
};

// A service monitor on UDP discovery, its listener bound to a free port of its own; no Consul.
struct UdpMonitor
{
    UdpMonitor();
    ServiceMonitorUdp* udp() const;
    // Hands a packet to the monitor as its listener would.
    void receive(const QVariantMap& packetMap) const;

    quint16 port = 0;
    std::unique_ptr<ServiceMonitor> monitor;
};

BroadcastPacket packetFromMap(const QVariantMap& map);

// Captures every log line of the scope, debug lines of every category included.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    QStringList lines() const;
    // The lines logged as warnings or worse.
    QStringList warnings() const;
    bool contains(const QString& text) const;
};

} // namespace DiscoveryTest
