#pragma once

#include "media/reader/scan/IMetadataProvider.h"

class DevicesMonitor;

namespace Devices {

// The program's metadata provider. Mode 0: the card metadata of the device that holds the primary
// file (an empty record off devices). Any other mode: a full media scan, the container type first
// completed from the file's content when the set cannot tell it. Called on generator threads: the
// device is looked up under the monitor's lock and its structure held while it is read, so a device
// removed meanwhile is never used after deletion.
class ScanFile : public Media::IMetadataProvider
{
public:
    // Null asks the process-wide monitor (when it exists).
    explicit ScanFile(DevicesMonitor* monitor = nullptr);
    Media::FileMetadata metadata(MediaFileSet fileSet, int mode) override;

private:
    DevicesMonitor* m_monitor;
};

} // namespace Devices
