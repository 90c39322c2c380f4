/*
 * Forwards each metadata request to a local ScanFile that is destroyed when the call returns.
 */
#include "testing/media/ScanPerCall.h"

#include "media/reader/scan/ScanFile.h"

namespace Testing {

Media::FileMetadata ScanPerCall::metadata(MediaFileSet fileSet, int mode)
{
    Media::ScanFile scan(true, 0, false);
    return scan.metadata(fileSet, mode);
}

} // namespace Testing
