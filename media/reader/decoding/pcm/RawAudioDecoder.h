#pragma once

#include "media/reader/decoding/pcm/UncompressedAudioDecoder.h"

namespace Media {

// Hands buffered PCM frames out through the packing conversion of InterleavedAudio; members only
// say what their samples look like (inputSpec()).
class RawAudioDecoder : public UncompressedAudioDecoder
{
public:
    using UncompressedAudioDecoder::UncompressedAudioDecoder;

    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;
};

} // namespace Media
