/*
 * Prepares the JSON client for one call to an ingest server: it is created with the current user's
 * credentials, then pointed at another port or scheme where a placement applies.
 */
#include "ingest/jobs/JobService.h"

#include "assets/user/CurrentUser.h"
#include "services/discovery/ServiceLocations.h"

namespace Ingest {

std::unique_ptr<JSONClient> jobServiceClient(const QHostAddress& address)
{
    const QPair<QString, QString> credentials = Assets::CurrentUser::credentials();
    auto client = std::make_unique<JSONClient>(address, credentials.first, credentials.second);
    applyServicePlacement(*client, Quarn::Service::Ingest, address);
    return client;
}

void applyServicePlacement(Util::JSONClient& client, Quarn::Service service, const QHostAddress& address)
{
    // The tolerant comparison lets an IPv4 address equal its IPv4-mapped IPv6 form. With no
    // placement, or one at another host, the client keeps its own port and scheme.
    const Services::ServiceLocation placed = Services::ServiceLocations::find(service);
    if (placed.isNull() || !placed.address.isEqual(address, QHostAddress::TolerantConversion))
        return;
    if (placed.port > 0)
        client.setExplicitPort(placed.port);
    if (placed.scheme != Services::ServiceLocation::Scheme::ClientsOwn)
        client.setScheme(placed.scheme == Services::ServiceLocation::Scheme::Https ? Util::JSONClient::Scheme::Https
                                                                                   : Util::JSONClient::Scheme::Http);
}

} // namespace Ingest
