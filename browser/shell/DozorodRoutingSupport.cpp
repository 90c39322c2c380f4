/*
 * Answers three questions for routing what is dropped or played: which clip holds a time, whether
 * a path is device media, and which log entry a database id means.
 */
#include "browser/shell/DozorodRoutingSupport.h"

#include "core/filetype/FileType.h"
#include "database/query/Queries.h"
#include "devices/monitor/DevicesMonitor.h"
#include "media/time/TimecodePeriod.h"
#include "records/essence/VideoEssenceData.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>

namespace Shell {

Quarn::ClipPtr clipHoldingTimecode(const Quarn::ClipPtrList& clips, const QString& extension,
                                   const Media::Timecode& time)
{
    for (const Quarn::ClipPtr& clip : clips) {
        // The null test must stay first, since the later tests dereference the clip. The period is
        // built last, from the timecodes of a clip already known to be valid.
        if (clip && clip->fileExtension() == extension && clip->isValid()
            && Media::TimecodePeriod(clip->startTimecode(), clip->endTimecode()).containsTimecode(time))
            return clip;
    }
    return Quarn::ClipPtr();
}

bool isDeviceMediaFile(const QString& path)
{
    return devicesMonitor()->deviceForFile(path) && FileType::isMediaFile(QFileInfo(path));
}

Logging::LogListEntry droppedLogEntry(const Quarn::ClipPtr& clip, int logEntryDbId)
{
    const QString inText
        = executeSingleStringResultQuery(QStringLiteral("SELECT in_time FROM corvanel.logging WHERE entry_id = ?"),
                                         QStringLiteral("corvanel"), {logEntryDbId});
    // The clip is dereferenced unchecked, so callers must pass one that is not null.
    const Media::Timecode in = Media::Timecode::fromSimpleString(inText, clip->videoEssenceData().frameRate());
    Logging::LogListEntry entry(QList<int>(), QImage(), QString(), in, Media::Timecode(), QString(), 0);
    entry.setLogEntryID(logEntryDbId);
    return entry;
}

} // namespace Shell
