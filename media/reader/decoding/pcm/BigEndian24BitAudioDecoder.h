/*
 * Describes buffered bytes as 24-bit big-endian integers for RawAudioDecoder::read; samples are
 * packed in 3 bytes, so a stereo frame takes 6.
 */
#pragma once

#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

// 24-bit big-endian PCM.
class BigEndian24BitAudioDecoder : public RawAudioDecoder
{
public:
    BigEndian24BitAudioDecoder(int frequency, int channels)
        : RawAudioDecoder(frequency, channels, 3)
    {}

    AudioSpec inputSpec() override { return AudioSpec(AudioPacking(24, 1, 24, 0), frequency(), channelCount()); }
};

} // namespace Media
