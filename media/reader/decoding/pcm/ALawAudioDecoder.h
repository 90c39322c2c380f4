/*
 * Expands each A-law byte through alawToLinear, so 0xD5 becomes 8; buffering and reading come from
 * the base class.
 */
#pragma once

#include "media/reader/decoding/pcm/EightBitAudioDecoder.h"
#include "media/reader/decoding/pcm/G711.h"

namespace Media {

// G.711 A-law.
class ALawAudioDecoder : public EightBitAudioDecoder
{
public:
    using EightBitAudioDecoder::EightBitAudioDecoder;

    qint16 convertSample(uchar byte) override { return alawToLinear(byte); }
};

} // namespace Media
