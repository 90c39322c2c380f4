/*
 * Describes buffered bytes as 32-bit big-endian floats for RawAudioDecoder::read; only the last
 * packing argument differs from the integer form of this width.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 32-bit floating-point big-endian PCM.
class BigEndian32BitFloatAudioDecoder : public RawAudioDecoder
{
public:
    BigEndian32BitFloatAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 4)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(32, 1, 32, 1), frequency(), channelCount()); }
};

} // namespace Media
