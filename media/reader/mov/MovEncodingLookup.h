#pragma once

#include "media/encoding/Encoding.h"

namespace Media {

class MovVideoStream;

// The encoding of a QuickTime/MP4 video track: "mp4v" by its elementary stream descriptor, every
// other format through the QuickTime rows of the encoding catalogue (MovEncoding).
class MovEncodingLookup
{
public:
    // The null encoding, with a warning, when none fits.
    static Encoding lookup(const MovVideoStream& stream);
};

} // namespace Media
