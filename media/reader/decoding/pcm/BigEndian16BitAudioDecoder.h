/*
 * Describes buffered bytes as 16-bit big-endian integers for RawAudioDecoder::read; the sample
 * width of 2 bytes makes a stereo frame 4 bytes.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 16-bit big-endian PCM.
class BigEndian16BitAudioDecoder : public RawAudioDecoder
{
public:
    BigEndian16BitAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 2)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(16, 1, 16, 0), frequency(), channelCount()); }
};

} // namespace Media
