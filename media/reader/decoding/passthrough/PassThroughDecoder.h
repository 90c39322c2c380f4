#pragma once

#include "media/reader/decoding/SinglePictureDecoder.h"

namespace Media {

// The decoder of sources whose container already hands over finished pictures, laid out as the
// picture's planes: each packet is copied into the one output picture.
class PassThroughDecoder : public SinglePictureDecoder
{
public:
    ~PassThroughDecoder() override;

    // Makes the output picture from the output encoding; 2.
    int initialize() override;
    // Copies the packet into the output picture: 2 with `consumed` its length, or 0 with a warning
    // when the packet cannot fill the picture, which then keeps what it held.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;

protected:
    // `truncateLonger`: a packet longer than the picture gives its first bytes.
    PassThroughDecoder(const Encoding& encoding, PixelPacking packing, bool truncateLonger);

private:
    PixelPacking m_packing;
    bool m_truncateLonger;
};

} // namespace Media
