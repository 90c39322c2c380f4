/*
 * Describes buffered bytes as 32-bit little-endian integers for RawAudioDecoder::read; the sample
 * width of 4 bytes makes a stereo frame 8 bytes.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 32-bit little-endian PCM.
class LittleEndian32BitAudioDecoder : public RawAudioDecoder
{
public:
    LittleEndian32BitAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 4)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(32, 0, 32, 0), frequency(), channelCount()); }
};

} // namespace Media
