#pragma once

#include "records/clip/ClipData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QList>
#include <QtCore/QMap>

// Clips in corvanel.clips, each tying an asset to its essences, metadata, capture, proxy and files.
// Creating a clip is one transaction: every row of it is stored, or none. Deleting one is in
// ClipDeletion.h.
namespace SQL::Clip {

// Creates the clip's asset (or takes over its file's), its row, essences, metadata, proxy and capture
// links, and makes its other media files files of its asset. False when the clip row could not be
// inserted or an essence has no file id; the record receives its ids.
bool createClip(Quarn::ClipData& clip, bool addToCapture);
// Creates the file rows of essences whose local files are not in the database yet, then the clip, in
// one transaction. False, with nothing stored and the record as it was, when a file row or the clip
// cannot be stored.
bool createClipFromLocal(Quarn::ClipData& clip);
// Makes sure the file of one essence has a row; false when the local file does not exist or its row
// cannot be stored (a record without a fingerprint, a failed statement). Essences that share a path
// share the row named in createdFiles.
bool createClipFromLocalFile(Quarn::FileLocationData& file, QMap<QString, int>& createdFiles);
// Logs a warning for each missing file link of the clip; repairs nothing.
void ensureLinks(const Quarn::ClipData& clip);

QList<int> clipIDsForName(const QString& name);
int clipIDForAsset(int assetID);
// The first clip that is not a virtual clip whose video essence uses the file, else whose audio
// essence does; -1 when none.
int clipIDForFile(int fileID);
int clipIDForVideoFile(int fileID);
// The live-asset field of a clip or asset metadata key (exact comparison); 53 for any other key.
int fieldForKey(const QString& key);

} // namespace SQL::Clip
