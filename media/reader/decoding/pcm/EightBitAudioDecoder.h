#pragma once

#include "media/reader/decoding/pcm/UncompressedAudioDecoder.h"

namespace Media {

// Turns 8-bit codes into 16-bit samples one byte at a time; members give the byte's sample.
class EightBitAudioDecoder : public UncompressedAudioDecoder
{
public:
    EightBitAudioDecoder(int frequency, int channels);

    AudioSpec inputSpec() override;
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;
    // Writes `count` 16-bit little-endian samples, one per source byte.
    virtual void convert(Mem::Section destination, const Mem::Section& source, int count);
    virtual qint16 convertSample(uchar byte) = 0;
};

} // namespace Media
