#pragma once

#include "media/stream/FileMetadata.h"
#include "media/stream/MediaFileSet.h"

namespace Media {

// Answers a file set's media information; the removable-device code asks through it.
class IMetadataProvider
{
public:
    virtual ~IMetadataProvider() = default;
    virtual FileMetadata metadata(MediaFileSet fileSet, int mode) = 0;
};

} // namespace Media
