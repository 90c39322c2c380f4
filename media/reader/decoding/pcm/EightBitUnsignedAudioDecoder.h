/*
 * Recentres each byte around 128 before scaling: 0 gives -32768, 128 gives 0, 255 gives 32512.
 */
#pragma once

#include "media/reader/decoding/pcm/EightBitAudioDecoder.h"

namespace Media {

// Unsigned 8-bit PCM.
class EightBitUnsignedAudioDecoder : public EightBitAudioDecoder
{
public:
    using EightBitAudioDecoder::EightBitAudioDecoder;

    qint16 convertSample(uchar byte) override { return qint16((int(byte) - 128) * 256); }
};

} // namespace Media
