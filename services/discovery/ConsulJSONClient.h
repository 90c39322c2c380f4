#pragma once

#include "services/discovery/ConsulRecords.h"
#include "services/json/JSONClient.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace Consul {

enum class ConsistencyMode { Default = 0, Consistent = 1, Stale = 2 };

// Reads a Consul agent's HTTP API: the catalogue's service names, a service's health entries and
// single key-value entries. One attempt per request, plain HTTP unless told otherwise. Every request
// carries "X-Consul-Token" once CONSUL_HTTP_TOKEN holds a token; the token is never logged. A client
// belongs to the thread that made it.
class JSONClient : public Util::JSONClient
{
public:
    // Reads "consul/consistency-mode", which wins over setConsistencyMode when it is set.
    JSONClient(const QHostAddress& agent, int port);
    ~JSONClient() override;

    void addHeaders(SyncHttp* http) override;
    // A reply above MaxReplyBytes fails instead of being held whole on every poll.
    qint64 maxReplyBytes() const override;
    // 404 is the agent's answer for a key that is not there (no leader): no warning.
    QList<int> quietStatuses() const override;

    static constexpr qint64 MaxReplyBytes = 16 * 1024 * 1024;

    void setConsistencyMode(ConsistencyMode mode);
    // The mode the paths carry: the configured one when there is one, else the default.
    ConsistencyMode effectiveConsistencyMode() const;

    // Asked after each reply and while reading one: once it answers true, what is left is not read
    // and the request gives nothing, with no error (a teardown must not wait for a catalogue of
    // thousands of hosts to be parsed).
    void setStopCheck(std::function<bool()> stopRequested);

    // The names of the catalogue's services in ascending order; empty on failure.
    QStringList services();
    // The health entries of one service; empty on failure.
    QList<ServiceHealthData> health(const QString& service);
    // One entry of the key-value store; an empty record on failure (404 for a missing key).
    KeyData key(const QString& key);

    // The token requests carry, read from CONSUL_HTTP_TOKEN while it is empty.
    static QString token();

private:
    QString withMode(const QString& path) const;
    // The reply read as JSON; an invalid value on failure.
    bool get(const QString& path, QVariant* value);

    class ConsulJSONClientPrivate;
    std::unique_ptr<ConsulJSONClientPrivate> d;
};

} // namespace Consul
