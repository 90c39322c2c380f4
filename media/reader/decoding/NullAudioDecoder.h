#pragma once

#include "media/reader/decoding/AudioDecoder.h"

namespace Media {

// Stands in for a stream no decoder handles: swallows its packets and yields no samples, so the
// reader delivers silence for it.
class NullAudioDecoder : public AudioDecoder
{
public:
    using AudioDecoder::AudioDecoder;

    void reset() override {}
    AudioSpec inputSpec() override { return {}; }
    int decodeData(const Mem::Section& packet) override;
    int samplesAvailableCount() override { return 0; }
    void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) override;
};

} // namespace Media
