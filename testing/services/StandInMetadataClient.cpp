#include "testing/services/StandInMetadataClient.h"

#include "services/discovery/ServiceLocations.h"
#include "services/metadata/QuarnAPI.h"

namespace Testing {

StandInMetadataClient::StandInMetadataClient()
    : custom(standIn)
{
    Services::ServiceLocation location;
    location.address = standIn.address();
    location.port = standIn.port();
    location.scheme = 0;
    Services::ServiceLocations::set(Quarn::Service::Metadata, location);
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
}

StandInMetadataClient::~StandInMetadataClient()
{
    Services::ServiceLocations::clear(Quarn::Service::Metadata);
}

} // namespace Testing
