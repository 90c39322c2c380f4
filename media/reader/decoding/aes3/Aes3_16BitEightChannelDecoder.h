#pragma once

#include "media/reader/decoding/aes3/Aes3EightChannelDecoder.h"

namespace Media {

// 16-bit samples: the top 16 bits of the sample field.
class Aes3_16BitEightChannelDecoder : public Aes3EightChannelDecoder
{
public:
    Aes3_16BitEightChannelDecoder(int frequency, int channels);
    AudioSpec inputSpec() override;

protected:
    qint16 convertWord(const uchar* word, uchar* raw) override;
    int rawSampleBytes() const override { return 2; }
};

} // namespace Media
