#pragma once

#include "records/clip/ClipData.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QString>

namespace Testing {

class StandInMetadataService;

// The clips of the cluster's database as its metadata service serves them: GET "/clips/<id>" answers the
// clip record that the rows of that clip make (its asset with its custom values, clip metadata, capture,
// essences with their files and media-space locations, streaming proxy), as a serialised QVariant when the
// request accepts one and as JSON otherwise; 404 for a clip the database does not hold. Clips the program
// wrote itself (a camera card's clip that became a job) are served like the demo library's, whose own
// routes come first.
namespace StoredClips {

// The record of the clip's rows; an invalid one (clip id -1), with the reason in `error` when a query
// failed, when there is no such clip.
Quarn::ClipData read(const PeerAddress& database, int clipId, QString* error = nullptr);

void serve(StandInMetadataService& service, const PeerAddress& database);

} // namespace StoredClips

} // namespace Testing
