#pragma once

#include "core/logging/LoggingObject.h"
#include "services/discovery/BroadcastPacket.h"
#include "services/discovery/ServiceMonitorInterface.h"

#include <memory>

namespace Consul {
class JSONClient;
}

// The discovery monitor of kind "consul": every "consul/poll-interval" seconds a task of the global
// thread pool asks the agent for its catalogue, the health of each service of a known type and the
// leader keys of the core services, and merges them into the host table as presence packets. One poll
// at a time; destruction stops polling and waits for a running poll, which then emits nothing.
class ServiceMonitorConsul : public ServiceMonitorInterface, public LoggingObject
{
    Q_OBJECT

public:
    // Where the agent is, from CONSUL_HTTP_ADDR or "consul/host": "host", "host:port", "[v6]:port",
    // each optionally after "http://" or "https://".
    struct AgentLocation
    {
        QString host;
        // 0 when the text names none.
        int port = 0;
        bool https = false;
    };

    explicit ServiceMonitorConsul(ServiceMonitor* owner);
    ~ServiceMonitorConsul() override;

    // The agent host text: CONSUL_HTTP_ADDR, else "consul/host"; empty when none is configured. Kept
    // for the process once it holds text.
    static QString consulHost();
    // Forgets the kept text, so that the next consulHost() reads the sources again (tests).
    static void resetConsulHost();
    // Reads an agent text; an empty host when it names none.
    static AgentLocation parseAgentLocation(const QString& text);

    QString type() const override;
    void setPort(int port) override;
    void start() override;
    void stop() override;
    // One poll on the calling thread.
    void check() override;
    bool hasLooked() const override;
    // The preferred cluster, else the machine's own as the last poll read it.
    Cluster localCluster() const override;

    int port() const;
    int pollIntervalSeconds() const;
    // The health entries of the catalogue as presence packets, one per address; for tests. answered,
    // when given, tells whether the agent answered every request, however little its answers held.
    QList<BroadcastPacket> packets(Consul::JSONClient& client, bool* answered = nullptr);
    QList<LeaderRecord> leaders(Consul::JSONClient& client);

public slots:
    void onCheckTimeout();

private:
    // True when the table changed; the caller announces it.
    bool poll();
    // Lists the clusters this poll's entries named, once their hosts are in the table.
    void registerPollClusters();
    // A poll's trouble is told once: later polls that meet it again say nothing, until a poll
    // without it.
    // own: said as the monitor's own line (with its name), else in the monitor's category.
    void tellProblem(const QString& text, bool own = true);

    class ServiceMonitorConsulPrivate;
    std::unique_ptr<ServiceMonitorConsulPrivate> d;
};
