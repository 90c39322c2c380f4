/*
 * Describes buffered bytes as 64-bit little-endian integers for RawAudioDecoder::read; the sample
 * width of 8 bytes makes a stereo frame 16 bytes.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 64-bit little-endian PCM.
class LittleEndian64BitAudioDecoder : public RawAudioDecoder
{
public:
    LittleEndian64BitAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 8)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(64, 0, 64, 0), frequency(), channelCount()); }
};

} // namespace Media
