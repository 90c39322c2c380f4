#pragma once

#include "testing/standin/StandInService.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

namespace Testing {

// A Consul agent's HTTP API as discovery reads it, on a stand-in HTTP service of its own: the catalogue
// ("/v1/catalog/services"), the health entries of a service ("/v1/health/service/<name>") and the
// leader keys ("/v1/kv/service/<name>/leader", 404 while none is set). Query words ("?stale",
// "?consistent") are accepted and recorded; every request, with its "X-Consul-Token", is kept.
class StandInConsul
{
public:
    // One registration of a service on a node, as a health entry describes it.
    struct Registration
    {
        QString service;
        QString serviceId;
        // Empty: the service has no address of its own and the node's is used.
        QString serviceAddress;
        QString nodeName = QStringLiteral("node1");
        QString nodeAddress = QStringLiteral("10.0.0.9");
        int port = -1;
        QVariantMap meta;
        // The check status ("passing", "critical"), or empty for no check.
        QString checkStatus = QStringLiteral("passing");
        // The service id the check names; empty names the registration's own.
        QString checkServiceId;
    };

    StandInConsul();
    ~StandInConsul();

    quint16 port() const;
    // "127.0.0.1:<port>", the form CONSUL_HTTP_ADDR takes.
    QString agentText() const;
    StandInService& service();

    // The catalogue lists these service names.
    void setCatalog(const QStringList& names);
    // The health entries of one service.
    void setHealth(const QString& service, const QList<Registration>& registrations);
    // The leader key of a service, held by a session unless held is false.
    void setLeader(const QString& service, const QUuid& machineId, const QString& hostName, bool held = true);
    // The leader key is missing again (404).
    void removeLeader(const QString& service);
    // Every request under "/v1/" answers this status and body.
    void failEverything(int status, const QByteArray& body = QByteArray());
    // Every request under "/v1/" answers these bytes with 200.
    void answerGarbage(const QByteArray& body);

    static QVariantMap healthEntry(const Registration& registration);

    QList<StandInRequest> requests() const;
    void clearRequests();

private:
    StandInService m_service;
};

} // namespace Testing
