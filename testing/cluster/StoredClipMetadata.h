#pragma once

#include "testing/peers/PeerDatabase.h"

namespace Testing {

class StandInMetadataService;

// The metadata service's edits of clip metadata, as the cluster's database keeps it: PUT
// "/metadata/<uuid>" writes the fields sent ("clip_name", "scene", "take", "captured", "timecode_in",
// "timecode_out") into the clip_meta_data row of that uuid and answers 200; an unknown uuid is 404 and
// a body that is no JSON object 400, as the service answers them. Clips the program wrote itself (a
// camera card's clip that became a job) are edited like the demo library's.
namespace StoredClipMetadata {

void serve(StandInMetadataService& service, const PeerAddress& database);

} // namespace StoredClipMetadata

} // namespace Testing
