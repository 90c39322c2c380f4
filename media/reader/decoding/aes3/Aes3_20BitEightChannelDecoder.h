#pragma once

#include "media/reader/decoding/aes3/Aes3EightChannelDecoder.h"

namespace Media {

// 20-bit samples; raw samples are the 20 bits in the low bits of 3 little-endian bytes, so the
// input packing is reported as 24-bit for the raw view to hold them.
class Aes3_20BitEightChannelDecoder : public Aes3EightChannelDecoder
{
public:
    Aes3_20BitEightChannelDecoder(int frequency, int channels);
    AudioSpec inputSpec() override;

protected:
    qint16 convertWord(const uchar* word, uchar* raw) override;
    int rawSampleBytes() const override { return 3; }
};

} // namespace Media
