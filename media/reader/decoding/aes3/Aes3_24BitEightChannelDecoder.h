/*
 * Passes the sample field through whole as three little-endian raw bytes and gives its top 16 bits
 * as the decoded sample.
 */
#pragma once

#include "media/reader/decoding/aes3/Aes3EightChannelDecoder.h"

namespace Media {

// 24-bit samples.
class Aes3_24BitEightChannelDecoder : public Aes3EightChannelDecoder
{
public:
    Aes3_24BitEightChannelDecoder(int frequency, int channels);
    AudioSpec inputSpec() override;

protected:
    qint16 convertWord(const uchar* word, uchar* raw) override;
    int rawSampleBytes() const override { return 3; }
};

} // namespace Media
