/*
 * Answers metadata requests either from the structure of the device that holds the file or by
 * scanning the media itself, as the mode decides.
 */
#include "devices/monitor/ScanFile.h"

#include "devices/monitor/DevicesMonitor.h"
#include "media/reader/scan/ScanFile.h"

#include <QtCore/QFileInfo>

namespace Devices {

ScanFile::ScanFile(DevicesMonitor* monitor)
    : m_monitor(monitor)
{}

Media::FileMetadata ScanFile::metadata(MediaFileSet fileSet, int mode)
{
    if (mode == 0) {
        // existingInstance makes nothing, so a call from a generator thread cannot create the
        // monitor, which must happen on the main thread.
        DevicesMonitor* monitor = m_monitor ? m_monitor : DevicesMonitor::existingInstance();
        const QString path = fileSet.primary().toLocalFile();
        const StructurePtr structure = monitor ? monitor->structureForFile(path) : StructurePtr();
        return structure ? structure->clipMetaData(path) : Media::FileMetadata();
    }
    MediaFileSet files = fileSet;
    if (files.containerType().needsContentCheck())
        files.setContainerType(FileType::forFile(QFileInfo(files.primary().toLocalFile())));
    // One scanner per call: a scanner serves one thread at a time.
    Media::ScanFile scanner(false, 0, false);
    return scanner.metadata(files, Media::ScanFile::FullScan);
}

} // namespace Devices
