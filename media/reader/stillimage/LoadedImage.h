#pragma once

#include "core/filetype/FileType.h"
#include "media/encoding/Encoding.h"
#include "media/picture/OwnedPicture.h"
#include "media/time/Timecode.h"

namespace Media {

// One still image as a loader hands it to the image-sequence stream. All members null when
// nothing was loaded; copies share the picture's samples.
struct LoadedImage
{
    FileType fileType;
    Encoding encoding;
    OwnedPicture picture;
    // Only DPX files carry one.
    Timecode timecode;
    // The header held a time code of its own, not the undefined word.
    bool timecodeStored = false;

    bool isNull() const { return picture.isNull(); }
};

} // namespace Media
