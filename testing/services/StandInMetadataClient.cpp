/*
 * Puts a metadata service in place for the process-wide client: `standIn` is built first, since
 * the other two members are made from it.
 */
#include "testing/services/StandInMetadataClient.h"

#include "services/metadata/QuarnAPI.h"

namespace Testing {

StandInMetadataClient::StandInMetadataClient()
    : custom(standIn)
    , placement(Quarn::Service::Metadata, standIn.address(), standIn.port())
{
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
}

StandInMetadataClient::~StandInMetadataClient() = default;

} // namespace Testing
