#pragma once

#include "records/clip/ClipData.h"

#include <QtCore/QList>

namespace Testing {
class StandInLogStore;
class StandInMetadataService;
} // namespace Testing

namespace Testing::DemoProjectRecords {

// Serves the records a project row on these clips leads the program to, as the metadata service does:
// GET "/captures/<id>/clips" (the ids of the clips of that capture, in the order given) and GET
// "/files/<id>" (a file with its places) for every file of the clips.
void serve(StandInMetadataService& metadata, const QList<Quarn::ClipData>& clips);

// Stores a rated log entry on the first video clip with a capture, from its second second to its
// fourth, and returns its id; -1 when there is no such clip.
int addLogEntry(StandInLogStore& logs, const QList<Quarn::ClipData>& clips);

// The id of the first clip's first file; -1 when there is none.
int firstFileId(const QList<Quarn::ClipData>& clips);

} // namespace Testing::DemoProjectRecords
