#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/SequenceChecks.h"
#include "records/interchange/FCPClipData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QList>

// Sequence groups: every entry of a sequence becomes a multicam of the clips its capture recorded at
// the same position. Main thread, blocking on the database and the metadata service.
namespace DragOut {

// The group as AAF made by the metadata service; empty on any failure.
QFileInfo createAvidSequenceGroupFile(const PreparedSequence& prepared);
// The group as an interchange multiclip sequence; empty on any failure.
QFileInfo createFCPSequenceGroupFile(const Quarn::SequencePtr& sequence);
// The distinct clips of the sequence as whole master clips, in entry order.
QList<FCPClipData> sequenceMasterClips(const PreparedSequence& prepared);
// By the source of each clip's capture, ascending.
void sortClipsBySource(Quarn::ClipPtrList& clips);

} // namespace DragOut
