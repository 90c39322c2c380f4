#pragma once

#include "services/discovery/ServiceType.h"

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

namespace Services {

// Where a service was placed by hand: an address, and a port and scheme when the location names
// them (port 0 and Scheme::ClientsOwn leave the client's own).
struct ServiceLocation
{
    // Http and Https keep the numbers of Util::JSONClient::Scheme.
    enum class Scheme { ClientsOwn = -1, Http = 0, Https = 1 };

    QHostAddress address;
    int port = 0;
    Scheme scheme = Scheme::ClientsOwn;

    bool isNull() const { return address.isNull(); }
};

// The locations of services until service discovery finds them: set by a caller (a test's stand-in),
// or read from the setting "<service name>-host" ("metadata-host", "scan-host", ...), whose text is an
// address or host name, optionally with ":port", optionally after "http://" or "https://".
// Thread-safe.
namespace ServiceLocations {

// The location a caller set, else the one the setting names; a null location when neither.
ServiceLocation find(Quarn::Service service);
void set(Quarn::Service service, const ServiceLocation& location);
void clear(Quarn::Service service);
// Reads a setting's text; a null location (with a warning) when it names no address.
ServiceLocation parse(const QString& text);

} // namespace ServiceLocations

// The origin text that this process puts on the system messages it sends, which service requests
// carry as "X-Quarn-Origin"; empty until the system-message handler sets it.
QString processOrigin();
void setProcessOrigin(const QString& origin);

} // namespace Services
