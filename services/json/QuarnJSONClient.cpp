#include "services/json/QuarnJSONClient.h"

#include "core/http/SyncHttp.h"
#include "core/util/Uuid.h"
#include "records/json/JsonText.h"
#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/json/JSONClientTimeout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QVariantMap>

namespace Quarn {

namespace {

constexpr int gatewayPort = 8006;

QString directPrefix(Service type)
{
    switch (type) {
    case Service::Search:
    case Service::Ingest:
    case Service::Scan:
    case Service::ScanWorker:
    case Service::Transfer:
    case Service::TransferWorker:
    case Service::IngestMaster:
    case Service::Sync:
    case Service::RenderMaster:
    case Service::Pmr:
    case Service::DeviceControl:
    case Service::Mos:
    case Service::Gpi:
    case Service::Automation:
    case Service::ProxyWorker:
    case Service::Streaming:
        return QLatin1Char('/') + Quarn::serviceName(type);
    case Service::Daemon:
    case Service::Admin:
    case Service::Metadata:
    case Service::WatchFolder:
    case Service::Trelm:
    case Service::Vaulk:
        return QString();
    case Service::Transcode:
        return QStringLiteral("/ingest");
    case Service::Storage:
        return QStringLiteral("/v1");
    default:
        qCWarning(lcServicesDiscovery) << "Prefix not available for" << Quarn::serviceName(type);
        return QString();
    }
}

// The base and the segment of a gateway path; false when the type has none.
bool gatewayParts(Service type, QString* base, QString* segment)
{
    switch (type) {
    case Service::Daemon:
    case Service::Admin:
    case Service::Metadata:
    case Service::Search:
    case Service::Ingest:
    case Service::Scan:
    case Service::ScanWorker:
    case Service::Transfer:
    case Service::TransferWorker:
    case Service::Sync:
    case Service::RenderMaster:
    case Service::Pmr:
    case Service::DeviceControl:
    case Service::Mos:
    case Service::Gpi:
    case Service::Automation:
    case Service::ProxyWorker:
    case Service::Transcode:
    case Service::Streaming:
    case Service::WatchFolder:
        *base = QStringLiteral("/api/") + Services::gatewayApiVersion;
        *segment = Quarn::serviceName(type);
        return true;
    case Service::Trelm:
        *base = QStringLiteral("/api/") + Services::gatewayApiVersion;
        *segment = QStringLiteral("corvanel");
        return true;
    case Service::Storage:
        *base = QStringLiteral("/api/v1");
        *segment = QStringLiteral("storage");
        return true;
    default:
        qCWarning(lcServicesDiscovery) << "Gateway prefix not available for" << Quarn::serviceName(type);
        return false;
    }
}

bool isUnprefixedPath(const QString& path)
{
    return path == QLatin1String("/ping") || path == QLatin1String("/version") || path == QLatin1String("/build")
        || path == QLatin1String("/help") || path == QLatin1String("/echo");
}

QString applicationServiceName()
{
    QString name = QCoreApplication::applicationName().toLower();
    name.remove(QStringLiteral("quarn"));
    name.remove(QStringLiteral("server"));
    return name;
}

} // namespace

class JSONClient::QuarnJSONClientPrivate
{
public:
    explicit QuarnJSONClientPrivate(Service type)
        : serviceType(type)
        , serviceName(applicationServiceName())
    {}

    const Service serviceType;
    // Guards the fields below it.
    mutable QMutex lock;
    bool gateway = false;
    QUuid site;
    bool sendOrigin = true;
    QString serviceName;
    bool prefersVariant = true;
};

JSONClient::JSONClient(Service serviceType, const QPair<QString, QString>& credentials)
    : JSONClient(serviceType, QHostAddress(), credentials)
{}

JSONClient::JSONClient(Service serviceType, const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Util::JSONClient(address, credentials)
    , d(new QuarnJSONClientPrivate(serviceType))
{
    setRetry(Services::clientRetryConnect());
}

JSONClient::~JSONClient() = default;

bool JSONClient::isAvailable(int timeoutSeconds)
{
    return !address().isNull() && serverTime(timeoutSeconds).isValid();
}

QHostAddress JSONClient::address()
{
    const QHostAddress given = givenAddress();
    if (!given.isNull())
        return given;
    if (gatewayMode())
        return QHostAddress(QHostAddress::LocalHost);
    const Services::ServiceLocation location = Services::ServiceLocations::find(d->serviceType);
    if (!location.isNull())
        return location.address;
    ServiceMonitor* monitor = ServiceMonitor::instance();
    const ServiceHost host = monitor->firstService(d->serviceType);
    if (host.address.isNull()) {
        qCWarning(lcServicesDiscovery) << "JSONClient: no address for" << serviceDisplayName(d->serviceType);
        if (monitor->monitorKind() == int(ServiceMonitor::Kind::Consul))
            qCWarning(lcServicesDiscovery)
                << "Check that the service is running, registered with Consul, and Consul is available";
        else
            qCWarning(lcServicesDiscovery) << "Check that the service is running and daemon is broadcasting";
        return QHostAddress();
    }
    // Without a known local cluster every discovered service would look foreign.
    const Cluster local = monitor->localCluster();
    if (!host.clusterId.isNull() && local.isValid() && host.clusterId != local.id()) {
        qCDebug(lcServicesDiscovery) << "Service is on another site. reconfiguring to use local gateway.";
        setGatewayMode(true);
        setSiteUuid(host.clusterId);
        return QHostAddress(QHostAddress::LocalHost);
    }
    return host.address;
}

void JSONClient::addHeaders(SyncHttp* http)
{
    if (!http)
        return;
    const QString name = user();
    if (!name.isEmpty())
        http->setHeader(QStringLiteral("X-Quarn-User"), name);
    const QString origin = sendOrigin() ? Services::processOrigin() : QString();
    if (!origin.isEmpty())
        http->setHeader(QStringLiteral("X-Quarn-Origin"), origin);
    else
        http->removeHeader(QStringLiteral("X-Quarn-Origin"));
    const QString service = serviceName();
    if (!service.isEmpty())
        http->setHeader(QStringLiteral("X-Quarn-Service"), service);
}

int JSONClient::port()
{
    if (hasExplicitPort())
        return Util::JSONClient::port();
    if (gatewayMode())
        return gatewayPort;
    if (givenAddress().isNull()) {
        const Services::ServiceLocation location = Services::ServiceLocations::find(d->serviceType);
        if (location.port > 0)
            return location.port;
    }
    return defaultPort(d->serviceType, 1, 0);
}

JSONClient::Scheme JSONClient::requestScheme()
{
    if (givenAddress().isNull() && !gatewayMode()) {
        const Services::ServiceLocation location = Services::ServiceLocations::find(d->serviceType);
        if (location.scheme != Services::ServiceLocation::Scheme::ClientsOwn)
            return location.scheme == Services::ServiceLocation::Scheme::Https ? Scheme::Https : Scheme::Http;
    }
    return scheme();
}

QString JSONClient::prefixedPath(const QString& path)
{
    if (!gatewayMode())
        return isUnprefixedPath(path) ? path : directPrefix(d->serviceType) + path;
    QString base;
    QString segment;
    gatewayParts(d->serviceType, &base, &segment);
    const QUuid site = siteUuid();
    const QString sitePart = site.isNull() ? QString() : uuidToString(site) + QLatin1Char('.');
    return base + QLatin1Char('/') + sitePart + segment + path;
}

QString JSONClient::pingPath() const
{
    return QStringLiteral("/ping");
}

QString JSONClient::versionPath() const
{
    return QStringLiteral("/version");
}

Version JSONClient::queryVersion()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(versionPath(), &lastError, reply))
        return Version();
    const QVariantList parts = jsonToVariant(reply).toList();
    int numbers[4] = {0, 0, 0, -1};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = parts.at(i).toInt();
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QDateTime JSONClient::serverTime(int timeoutSeconds)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    bool ok;
    {
        Util::JSONClientTimeout timeout(this, timeoutSeconds);
        ok = doGetSimple(pingPath(), &lastError, reply);
    }
    if (!ok)
        return QDateTime();
    const QVariantMap map = jsonToVariant(reply).toMap();
    if (!map.contains(QStringLiteral("server_time")))
        return QDateTime();
    return QDateTime::fromString(map.value(QStringLiteral("server_time")).toString(), Qt::ISODate);
}

QVariant JSONClient::getServiceSetting(const QString& group, const QString& key, const QVariant& defaultValue)
{
    Util::JSONClientLastError lastError(this);
    QString root;
    switch (d->serviceType) {
    case Service::Daemon:
        root = QStringLiteral("/daemon");
        break;
    case Service::Admin:
        root = QStringLiteral("/admin");
        break;
    case Service::Metadata:
        root = QStringLiteral("/metadata");
        break;
    case Service::Ostrel:
        root = QStringLiteral("/qc");
        break;
    default:
        break;
    }
    const QString path
        = QStringLiteral("%1/settings/%2/%3").arg(root, group.isEmpty() ? QStringLiteral("general") : group, key);
    QByteArray reply;
    if (!doGetSimple(path, &lastError, reply))
        return defaultValue;
    const QVariant value = jsonToVariant(reply);
    return value.isNull() ? defaultValue : value;
}

Service JSONClient::serviceType() const
{
    return d->serviceType;
}

QString JSONClient::serviceName() const
{
    QMutexLocker locker(&d->lock);
    return d->serviceName;
}

bool JSONClient::prefersQVariant() const
{
    QMutexLocker locker(&d->lock);
    return d->prefersVariant;
}

void JSONClient::setSendOrigin(bool send)
{
    QMutexLocker locker(&d->lock);
    d->sendOrigin = send;
}

bool JSONClient::sendOrigin() const
{
    QMutexLocker locker(&d->lock);
    return d->sendOrigin;
}

void JSONClient::setGatewayMode(bool gateway)
{
    QMutexLocker locker(&d->lock);
    d->gateway = gateway;
    if (gateway)
        d->prefersVariant = false;
}

bool JSONClient::gatewayMode() const
{
    QMutexLocker locker(&d->lock);
    return d->gateway;
}

void JSONClient::setSiteUuid(const QUuid& site)
{
    QMutexLocker locker(&d->lock);
    d->site = site;
}

QUuid JSONClient::siteUuid() const
{
    QMutexLocker locker(&d->lock);
    return d->site;
}

} // namespace Quarn
