#pragma once

#include "media/reader/decoding/SinglePictureDecoder.h"
#include "media/reader/decoding/quicktime/QuicktimeUncompressedDecoderStrategy.h"

#include <memory>

namespace Media {

// Uncompressed QuickTime and AJA video: each packet is one frame in the encoding's packing, copied
// as it is or, for 10-bit 4:2:2 lines wider than the picture, converted to 8-bit 4:4:4 and cropped.
class QuicktimeUncompressedDecoder : public SinglePictureDecoder
{
public:
    explicit QuicktimeUncompressedDecoder(const Encoding& encoding);
    ~QuicktimeUncompressedDecoder() override;

    int initialize() override { return InitReady; }
    // 2 with `consumed` the packet's length; 0 with a warning for a packet of another size than the
    // first one set, or a first packet whose size or packing cannot be decoded.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;

private:
    bool chooseStrategy(int packetBytes);

    std::unique_ptr<QuicktimeUncompressedDecoderStrategy> m_strategy;
};

} // namespace Media
