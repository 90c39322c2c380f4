#pragma once

#include "media/reader/decoding/passthrough/PassThroughDecoder.h"

namespace Media {

// RED R3D clips, whose container decodes each frame through the maker's SDK: pictures in BGR.
class R3dDecoder : public PassThroughDecoder
{
public:
    explicit R3dDecoder(const Encoding& encoding)
        : PassThroughDecoder(encoding, PixelPacking::bgr, false)
    {}
    // The mode is accepted as given.
    int setDecodeMode(int mode) override { return mode; }
};

} // namespace Media
