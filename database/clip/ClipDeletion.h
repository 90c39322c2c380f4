#pragma once

#include "records/clip/ClipData.h"
#include "records/file/BackupLocationData.h"
#include "records/file/LocationData.h"

#include <QtCore/QList>

namespace SQL::Clip {

// Deletes the clip in one transaction: a virtual clip's own file link, the clip row with its capture
// links, its metadata when no other clip uses it, its capture when no clip is left in it, and its asset;
// withFiles also its essences, the file rows and locations of their files, their backup tags and the
// placeholder files of its asset. Any failed statement rolls the whole deletion back and gives false;
// so does a transaction that cannot begin. A clip id of -1 gives false without a statement.
bool deleteClip(const Quarn::ClipData& clip, bool withFiles = false);

// Removes the file links of each location, with removeFiles the file rows, each location left without
// files, and the backup tags. Stops with false at the first failure (a location whose file count cannot
// be read counts as one).
bool removeFileLocations(const QList<Quarn::LocationData>& locations, const QList<Quarn::BackupLocationData>& backups,
                         bool removeFiles);

} // namespace SQL::Clip
