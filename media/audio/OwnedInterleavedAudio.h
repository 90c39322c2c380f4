#pragma once

#include "media/audio/InterleavedAudio.h"
#include "media/audio/OwnedAudio.h"

namespace Media {

// Interleaved audio that holds its own block; copies share the block.
class OwnedInterleavedAudio : public OwnedAudio
{
public:
    OwnedInterleavedAudio() = default;
    // Room for `frames` frames of `spec`, viewed as a buffer of that spec and count.
    OwnedInterleavedAudio(const AudioSpec& spec, qint32 frames);
    // A deep copy of `source`.
    explicit OwnedInterleavedAudio(const InterleavedAudio& source);
    OwnedInterleavedAudio(const OwnedInterleavedAudio&) = default;
    OwnedInterleavedAudio& operator=(const OwnedInterleavedAudio&) = default;

    // Keeps the view's spec and sample count over the new block.
    void allocate(qint64 byteCount) override;

    // A view sharing the block.
    InterleavedAudio toInterleavedAudio() const { return m_audio; }
    InterleavedAudio& audio() { return m_audio; }

private:
    InterleavedAudio m_audio;
};

} // namespace Media
