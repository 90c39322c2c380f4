#pragma once

#include "media/reader/decoding/passthrough/PassThroughDecoder.h"

namespace Media {

// Blackmagic RAW clips, whose container decodes each frame through the maker's SDK: pictures in RGBA;n// a packet
// longer than the picture gives its first bytes.
class BRawDecoder : public PassThroughDecoder
{
public:
    explicit BRawDecoder(const Encoding& encoding)
        : PassThroughDecoder(encoding, PixelPacking::rgba, true)
    {}
};

} // namespace Media
