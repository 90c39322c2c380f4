/*
 * Moves each signed byte into the high half of the sample: 0x80 gives -32768, 0x7F gives 32512.
 */
#pragma once

#include "media/reader/decoding/pcm/EightBitAudioDecoder.h"

namespace Media {

// Signed 8-bit PCM.
class EightBitSignedAudioDecoder : public EightBitAudioDecoder
{
public:
    using EightBitAudioDecoder::EightBitAudioDecoder;

    qint16 convertSample(uchar byte) override { return qint16(quint16(byte) << 8); }
};

} // namespace Media
