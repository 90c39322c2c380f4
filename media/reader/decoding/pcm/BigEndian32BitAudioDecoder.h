/*
 * Describes buffered bytes as 32-bit big-endian integers for RawAudioDecoder::read; the sample
 * width of 4 bytes makes a stereo frame 8 bytes.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 32-bit big-endian PCM.
class BigEndian32BitAudioDecoder : public RawAudioDecoder
{
public:
    BigEndian32BitAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 4)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(32, 1, 32, 0), frequency(), channelCount()); }
};

} // namespace Media
