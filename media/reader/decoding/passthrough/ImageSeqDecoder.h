#pragma once

#include "media/reader/decoding/passthrough/PassThroughDecoder.h"

namespace Media {

// Image sequences, whose container reads each image into the pixel packing of the stream's encoding.
class ImageSeqDecoder : public PassThroughDecoder
{
public:
    explicit ImageSeqDecoder(const Encoding& encoding)
        : PassThroughDecoder(encoding, encoding.pixelPacking(), false)
    {}
};

} // namespace Media
