#pragma once

#include "core/mem/Section.h"
#include "media/audio/AudioSpec.h"

namespace Media {

// Holds the block behind audio buffers; copies share it.
class OwnedAudio
{
public:
    OwnedAudio() = default;
    // Room for `frames` sample frames of `spec`; no block (with Mem::Block's warning) when the size is
    // negative or too large.
    OwnedAudio(const AudioSpec& spec, qint64 frames);
    OwnedAudio(const OwnedAudio&) = default;
    OwnedAudio& operator=(const OwnedAudio&) = default;
    virtual ~OwnedAudio() = default;

    // Replaces the held block by a new one of byteCount bytes; the old contents are not carried over.
    virtual void allocate(qint64 byteCount);

    // The whole held block; a null section without one.
    Mem::Section section() const { return Mem::Section(m_block); }
    const Mem::BlockPtr& block() const { return m_block; }

private:
    Mem::BlockPtr m_block;
};

} // namespace Media
