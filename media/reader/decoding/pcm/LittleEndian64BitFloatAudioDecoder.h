/*
 * Describes buffered bytes as 64-bit little-endian floats for RawAudioDecoder::read; only the last
 * packing argument differs from the integer form of this width.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 64-bit floating-point little-endian PCM.
class LittleEndian64BitFloatAudioDecoder : public RawAudioDecoder
{
public:
    LittleEndian64BitFloatAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 8)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(64, 0, 64, 1), frequency(), channelCount()); }
};

} // namespace Media
