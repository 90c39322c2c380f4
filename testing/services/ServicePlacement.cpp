/*
 * Ties a service's entry in the process-wide ServiceLocations to an object's lifetime: every
 * constructor sets it, and the destructor clears it.
 */
#include "testing/services/ServicePlacement.h"

namespace Testing {

ServicePlacement::ServicePlacement(Quarn::Service service, const QHostAddress& address, int port, Scheme scheme)
    : m_service(service)
{
    Services::ServiceLocation location;
    location.address = address;
    location.port = port;
    location.scheme = scheme;
    Services::ServiceLocations::set(service, location);
}

ServicePlacement::ServicePlacement(Quarn::Service service, int port, Scheme scheme)
    : ServicePlacement(service, QHostAddress(QHostAddress::LocalHost), port, scheme)
{}

ServicePlacement::ServicePlacement(Quarn::Service service, const Services::ServiceLocation& location)
    : m_service(service)
{
    Services::ServiceLocations::set(service, location);
}

ServicePlacement::~ServicePlacement()
{
    // This clears the entry and does not bring back an earlier location, so keep one placement per
    // service at a time.
    Services::ServiceLocations::clear(m_service);
}

} // namespace Testing
