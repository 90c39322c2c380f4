#pragma once

#include "media/stream/FileMetadata.h"
#include "media/stream/MediaFileSet.h"

namespace Assets {

// The media-information source of clip generation: the scan of a clip's local files. Mode 0 is the
// quick scan, 1 the full scan. A provider may throw when it cannot read the files; generation
// catches that and marks the clip not valid.
class ScanProvider
{
public:
    enum Mode { QuickScan = 0, FullScan = 1 };

    virtual ~ScanProvider() = default;
    virtual Media::FileMetadata metadata(const MediaFileSet& files, int scanMode) = 0;
};

} // namespace Assets
