#pragma once

#include "media/reader/scan/IMetadataProvider.h"

namespace Testing {

// Scans as start-up's provider does: a scanner of its own for each call, since the asset generator
// asks from several pool threads at once and one scanner is not shared between threads.
class ScanPerCall : public Media::IMetadataProvider
{
public:
    Media::FileMetadata metadata(MediaFileSet fileSet, int mode) override;
};

} // namespace Testing
