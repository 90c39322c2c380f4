#pragma once

#include "services/discovery/ServiceType.h"
#include "services/ingest/IngestJSONClient.h"

#include <QtNetwork/QHostAddress>

#include <memory>

namespace Ingest {

// A client of the job service of the ingest server at the address, for one call, with the current
// user's name and password. Where the ingest service was placed by hand at that same address (a
// stand-in cluster), the placement's port and scheme hold.
std::unique_ptr<JSONClient> jobServiceClient(const QHostAddress& address);

// Where the service was placed by hand at that same address, the placement's port and scheme.
void applyServicePlacement(Util::JSONClient& client, Quarn::Service service, const QHostAddress& address);

} // namespace Ingest
