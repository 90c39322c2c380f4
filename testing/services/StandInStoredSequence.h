#pragma once

#include "records/clip/ClipData.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing {

// A clip record of 25 fps video from 10:00:00:00, the length in frames, with asset, metadata,
// capture, essence and file ids derived from the clip id.
Quarn::ClipData standInClipRecord(int clipId, int lengthFrames = 250);

// Serves a stored sequence on the stand-in: GET "/sequences/<id>" with one entry per length (entry ids
// from firstEntryId, of clips 1, 2, 3 ... each 250 frames long, every entry from its clip's start and
// the first startOffsetFrames into it), its owner, and GET "/clips/<id>" for the clips. Returns the
// clip records, for the caller to make them live.
QList<Quarn::ClipData> serveStoredSequence(StandInMetadataService& service, int sequenceId, int firstEntryId,
                                           const QList<int>& lengths, const QString& owner, int startOffsetFrames = 0);

} // namespace Testing
