#pragma once

#include "services/discovery/BroadcastPacket.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <memory>

// Receives presence datagrams on the broadcast port ("broadcast-port", default 10101), decodes and
// filters them (group, version, repeats within one batch), keeps the servers that are broadcasting and
// notices when one falls silent ("broadcast-timeout-count" ticks of the check timer).
class BroadcastListener : public QObject
{
    Q_OBJECT

public:
    explicit BroadcastListener(QObject* parent = nullptr);
    ~BroadcastListener() override;

    // Binds a new socket (any address, shared) or closes it; the host list survives both.
    void setEnabled(bool enable);
    bool isEnabled() const;
    // Takes effect at the next setEnabled(true).
    void setPort(quint16 port);
    quint16 port() const;
    // Keeps servers announcing one of this machine's addresses out of the host list.
    void setIgnoreLocal(bool ignore);
    // The one group whose packets are accepted; a null id accepts all.
    void setGroup(const QUuid& id, const QString& name);
    // The version a packet must carry; an unset one accepts every version.
    void setOwnVersion(const Version& version);
    void setCheckInterval(int intervalMs);
    bool isLocalAddress(const QHostAddress& address) const;
    QList<QHostAddress> localAddresses() const;
    // The servers broadcasting now, as (address, machine id), in order of discovery.
    QList<QPair<QHostAddress, QUuid>> hosts() const;

signals:
    void broadcastPacketReceived(const BroadcastPacket& packet);
    void broadcastingStarted(const QHostAddress& hostIp, const QUuid& hostId);
    void broadcastingStopped(const QHostAddress& hostIp, const QUuid& hostId);
    void logMessage(const QString& log);

private:
    class BroadcastListenerPrivate;
    std::unique_ptr<BroadcastListenerPrivate> d;
};
