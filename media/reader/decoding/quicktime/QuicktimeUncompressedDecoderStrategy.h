#pragma once

#include "core/mem/Section.h"
#include "media/format/PixelPacking.h"

namespace Media {

class Picture;

// How the QuickTime uncompressed decoder turns a packet into its output picture: chosen once,
// from the encoding and the first packet's size.
class QuicktimeUncompressedDecoderStrategy
{
public:
    virtual ~QuicktimeUncompressedDecoderStrategy() = default;
    // The packing of the pictures it produces.
    virtual PixelPacking outputPacking() const = 0;
    // The byte length every packet must have.
    virtual int expectedSize() const = 0;
    // Fills the output picture from a packet of the expected size.
    virtual void decode(Picture& picture, const Mem::Section& packet) = 0;
};

} // namespace Media
