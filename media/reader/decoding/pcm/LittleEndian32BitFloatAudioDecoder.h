/*
 * Describes buffered bytes as 32-bit little-endian floats for RawAudioDecoder::read; only the last
 * packing argument differs from the integer form of this width.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 32-bit floating-point little-endian PCM.
class LittleEndian32BitFloatAudioDecoder : public RawAudioDecoder
{
public:
    LittleEndian32BitFloatAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 4)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(32, 0, 32, 1), frequency(), channelCount()); }
};

} // namespace Media
