#pragma once

#include "media/encoding/Encoding.h"

namespace Media {

class MovVideoStream;

// The encoding of a QuickTime/MP4 video track: "mp4v" by its elementary stream descriptor, every
// other format through the QuickTime rows of the encoding catalogue (MovEncoding).
class MovEncodingLookup
{
public:
    // The null encoding, with a warning, when none fits. MPEG-2 in "mp4v" and DV read the stream's
    // current packet (the first sample at initialisation): DV whose first frame's header names
    // another frame size or sampling than the code's row gets the header's encoding.
    static Encoding lookup(MovVideoStream& stream);
};

} // namespace Media
