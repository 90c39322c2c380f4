#pragma once

#include "media/audio/AudioSpec.h"
#include "media/audio/InterleavedAudio.h"

#include <optional>

namespace Media {

// All the audio of a file as one interleaved stream of decoded samples, read sequentially.
class UncompressedAudioStream
{
public:
    UncompressedAudioStream() = default;
    virtual ~UncompressedAudioStream();
    UncompressedAudioStream(const UncompressedAudioStream&) = delete;
    UncompressedAudioStream& operator=(const UncompressedAudioStream&) = delete;

    virtual AudioSpec decodedSpec() = 0;
    virtual AudioSpec rawDecodedSpec() = 0;
    // Sample frames in the audio; absent when not known.
    virtual std::optional<qint64> sampleCount() = 0;
    virtual bool seekAudio(qint64 sample) = 0;
    // The next `count` sample frames, decoded; the null audio when they cannot be served.
    virtual InterleavedAudio getAudio(int count) = 0;
    // The next `count` sample frames in both forms; `raw` stays null unless raw audio was asked for.
    virtual bool getAudio(int count, InterleavedAudio& decoded, InterleavedAudio& raw) = 0;
    // Forgets the decoders' state after a seek; the number of decoders.
    virtual int resetDecoders() = 0;
};

} // namespace Media
