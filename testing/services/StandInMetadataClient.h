#pragma once

#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

namespace Testing {

// A stand-in metadata service that the process-wide metadata client talks to (user "ann", a 10 s
// time-out) for the lifetime of this object, with its custom-metadata side for fields and users.
// Main thread.
class StandInMetadataClient
{
public:
    StandInMetadataClient();
    ~StandInMetadataClient();
    StandInMetadataClient(const StandInMetadataClient&) = delete;
    StandInMetadataClient& operator=(const StandInMetadataClient&) = delete;

    StandInMetadataService standIn;
    StandInCustomMetadata custom;
    ServicePlacement placement;
};

} // namespace Testing
