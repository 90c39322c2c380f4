#pragma once

#include "services/discovery/ServiceLocations.h"

#include <QtNetwork/QHostAddress>

#include <utility>

namespace Testing {

// Points the program's clients of one service at a stand-in for the lifetime of this object: it sets the
// service's location (ServiceLocations::set) and clears it again when destroyed. Main thread, beside the
// stand-in it names.
class ServicePlacement
{
public:
    using Scheme = Services::ServiceLocation::Scheme;

    ServicePlacement(Quarn::Service service, const QHostAddress& address, int port, Scheme scheme = Scheme::Http);
    // At 127.0.0.1.
    ServicePlacement(Quarn::Service service, int port, Scheme scheme = Scheme::Http);
    // At a stand-in's address() and port().
    template <class StandIn, class = decltype(std::declval<const StandIn&>().address())>
    ServicePlacement(Quarn::Service service, const StandIn& standIn, Scheme scheme = Scheme::Http)
        : ServicePlacement(service, standIn.address(), int(standIn.port()), scheme)
    {}
    // At a location as a setting gives it (ServiceLocations::parse).
    ServicePlacement(Quarn::Service service, const Services::ServiceLocation& location);
    ~ServicePlacement();
    ServicePlacement(const ServicePlacement&) = delete;
    ServicePlacement& operator=(const ServicePlacement&) = delete;

    Quarn::Service service() const { return m_service; }

private:
    const Quarn::Service m_service;
};

} // namespace Testing
