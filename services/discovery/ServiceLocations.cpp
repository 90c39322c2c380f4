/*
 * Answers where a service is found, from a process-wide table. A location put there by set wins;
 * otherwise the service's "-host" setting is parsed and the outcome remembered with its text. The
 * process origin is kept in the same table under the same lock.
 */
#include "services/discovery/ServiceLocations.h"

#include "core/network/HostAddresses.h"
#include "core/settings/Settings.h"
#include "services/ServicesLogging.h"

#include <QtCore/QHash>
#include <QtCore/QReadWriteLock>
#include <QtCore/QUrl>

namespace Services {

namespace {

// The lock guards the three members below it, which are reached from free functions on whatever
// thread calls them.
struct LocationTable
{
    QReadWriteLock lock;
    QHash<int, ServiceLocation> locations;
    // The last setting text read per service and what it gave: a host name is looked up once, not on
    // every request.
    QHash<int, QPair<QString, ServiceLocation>> fromSettings;
    QString origin;
};

// Built on first use, which C++ makes thread-safe, so it does not depend on the order of static
// initialisation.
LocationTable& table()
{
    static LocationTable instance;
    return instance;
}

} // namespace

namespace ServiceLocations {

// The lock is taken in short stretches, not across the whole function, so reading settings and
// resolving a name do not hold up other threads.
ServiceLocation find(Quarn::Service service)
{
    {
        QReadLocker locker(&table().lock);
        const auto found = table().locations.constFind(int(service));
        if (found != table().locations.constEnd())
            return *found;
    }
    // The key is the service's name followed by "-host".
    const Key key = registerSettingsKey(Quarn::serviceName(service) + QStringLiteral("-host"));
    const QString text = Settings::instance()->value(key).toString().trimmed();
    if (text.isEmpty())
        return ServiceLocation();
    {
        QReadLocker locker(&table().lock);
        const auto cached = table().fromSettings.constFind(int(service));
        // The stored text must equal the present one, so an edited setting is parsed again without
        // the cache being cleared.
        if (cached != table().fromSettings.constEnd() && cached->first == text)
            return cached->second;
    }
    // Two threads may parse the same text at once; the later insert replaces the earlier. A null
    // location from a failed parse is remembered too, until the text changes.
    const ServiceLocation location = parse(text);
    QWriteLocker locker(&table().lock);
    table().fromSettings.insert(int(service), qMakePair(text, location));
    return location;
}

void set(Quarn::Service service, const ServiceLocation& location)
{
    QWriteLocker locker(&table().lock);
    table().locations.insert(int(service), location);
}

// Afterwards find falls back to the setting.
void clear(Quarn::Service service)
{
    QWriteLocker locker(&table().lock);
    table().locations.remove(int(service));
}

ServiceLocation parse(const QString& text)
{
    ServiceLocation location;
    const QString trimmed = text.trimmed();
    QUrl url;
    if (trimmed.contains(QLatin1String("://"))) {
        url = QUrl(trimmed, QUrl::StrictMode);
    } else {
        // A bare IPv6 address has colons of its own.
        const QHostAddress bare(trimmed);
        // The prefix is there for parsing: without it QUrl could take the host in "host:8080" for
        // a scheme.
        url = bare.isNull() ? QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode) : QUrl();
        if (!bare.isNull()) {
            location.address = bare;
            return location;
        }
    }
    if (!url.isValid() || url.host().isEmpty()) {
        qCWarning(lcServicesDiscovery) << "ServiceLocations::parse: not an address:" << trimmed.left(64);
        return ServiceLocation();
    }
    QString error;
    location.address = resolveHostAddress(url.host(), &error);
    if (location.address.isNull()) {
        qCWarning(lcServicesDiscovery) << "ServiceLocations::parse:" << error;
        return ServiceLocation();
    }
    // 0 stands for a text that names no port.
    location.port = qMax(0, url.port(0));
    if (trimmed.contains(QLatin1String("://")))
        location.scheme
            = url.scheme() == QLatin1String("https") ? ServiceLocation::Scheme::Https : ServiceLocation::Scheme::Http;
    return location;
}

} // namespace ServiceLocations

// Returns a copy made under the lock, so a later setProcessOrigin does not alter it.
QString processOrigin()
{
    QReadLocker locker(&table().lock);
    return table().origin;
}

void setProcessOrigin(const QString& origin)
{
    QWriteLocker locker(&table().lock);
    table().origin = origin;
}

} // namespace Services
