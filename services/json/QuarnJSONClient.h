#pragma once

#include "core/util/Version.h"
#include "services/discovery/ServiceType.h"
#include "services/json/JSONClient.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

namespace Quarn {

// A JSON client bound to one service type of the cluster: it finds the service's address (the given
// one, the local gateway, or the service's location), puts the service's path prefix in front of
// every path and identifies the user, this process and this application in "X-Quarn-User",
// "X-Quarn-Origin" and "X-Quarn-Service". Retries passing failures unless "client/retry-connect" is
// off.
class JSONClient : public Util::JSONClient
{
public:
    JSONClient(Service serviceType, const QPair<QString, QString>& credentials);
    JSONClient(Service serviceType, const QHostAddress& address, const QPair<QString, QString>& credentials);
    ~JSONClient() override;

    // There is an address and the service tells its time.
    bool isAvailable(int timeoutSeconds) override;
    // The given address; else 127.0.0.1 in gateway mode; else the service's location; else the first
    // host service discovery knows (null, with a warning, when there is none). A service of another
    // cluster than the chosen one turns gateway mode on for the client's life.
    QHostAddress address() override;
    void addHeaders(SyncHttp* http) override;
    // The explicit port; else 8006 in gateway mode; else the port of the service's location, else the
    // service type's default JSON port.
    int port() override;
    QString prefixedPath(const QString& path) override;
    QString pingPath() const override;
    // The service's version from "/version"; an unset version when the request fails.
    virtual Version queryVersion();
    virtual QString versionPath() const;

    // The "server_time" of "/ping"; invalid on any failure. 0 seconds keeps the client's time-out.
    QDateTime serverTime(int timeoutSeconds);
    // The service's own setting; the default when the request fails or the value is null.
    QVariant getServiceSetting(const QString& group, const QString& key, const QVariant& defaultValue);

    Service serviceType() const;
    QString serviceName() const;
    // Serialised-variant replies may be asked for; off once the gateway is used.
    bool prefersQVariant() const;
    void setSendOrigin(bool send);
    bool sendOrigin() const;
    // Turning it on also stops asking for serialised-variant replies; it is never left.
    void setGatewayMode(bool gateway);
    bool gatewayMode() const;
    void setSiteUuid(const QUuid& site);
    QUuid siteUuid() const;

protected:
    Scheme requestScheme() override;

private:
    class QuarnJSONClientPrivate;
    std::unique_ptr<QuarnJSONClientPrivate> d;
};

} // namespace Quarn
