#pragma once

#include "assets/clip/Clip.h"
#include "logentries/list/LogListEntry.h"
#include "media/time/Timecode.h"

#include <QtCore/QString>

namespace Shell {

// The first clip of the list that has the extension, is valid and whose start to end timecode holds
// the time; null when none does. The clips of a chunked recording are searched this way for the one
// that holds a log entry's time.
Quarn::ClipPtr clipHoldingTimecode(const Quarn::ClipPtrList& clips, const QString& extension,
                                   const Media::Timecode& time);

// True when a dropped file is one for device ingest: a device of the process-wide devices monitor
// holds it and it is a media file the program opens on its own.
bool isDeviceMediaFile(const QString& path);

// The log entry dropped on the player as the log list holds it: its in time read from the database
// (the entry id bound to the statement) in the rate of the clip's first video essence, and the
// dropped database id. An entry the database lacks gets the null in time.
Logging::LogListEntry droppedLogEntry(const Quarn::ClipPtr& clip, int logEntryDbId);

} // namespace Shell
