#pragma once

#include "core/mem/Section.h"

namespace Mpeg2 {

// What the picture header and picture coding extension of an MPEG-2 picture say.
struct PictureInfo
{
    // Both the picture header and a picture coding extension were read.
    bool valid = false;
    // 1 intra, 2 bidirectional, 3 predicted, 0 for a coding type not handled.
    int frameType = 0;
    // The extension's progressive_frame bit.
    bool progressive = false;
};

// Reads the first picture of a packet; every problem is a warning and a result that is not valid.
PictureInfo frameType(const Mem::Section& packet);

} // namespace Mpeg2
