#pragma once

#include "media/time/TimecodePeriod.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>

// The two choices of a log entry or marker import.
struct LogImportOptions
{
    // Entries whose times match an existing one are added all the same.
    bool replaceExisting = false;
    // Cleared, imported times count from the start of the clip.
    bool absoluteTimes = true;
};

namespace AssetIO {

// Copies of the imported entries that may be added to a clip of the period, in import order: times
// placed in the clip's rate (timecodeInClipRate; an entry whose in time does not fit is dropped,
// an out time that does not fit is cleared), moved by the clip's start for relative times, entries
// outside the period dropped, and unless replaceExisting entries matching an existing one's in and
// out times dropped. The copies carry no set-field marks.
QList<Quarn::LogEntryData> mergeLogEntries(const QList<Quarn::LogEntryData>& imported,
                                           const QList<Quarn::LogEntryData>& existing, const LogImportOptions& options,
                                           const Media::TimecodePeriod& period);
// The same for markers, with their one time.
QList<Quarn::OldCaptureMarker> mergeMarkers(const QList<Quarn::OldCaptureMarker>& imported,
                                            const QList<Quarn::OldCaptureMarker>& existing,
                                            const LogImportOptions& options, const Media::TimecodePeriod& period);

} // namespace AssetIO
