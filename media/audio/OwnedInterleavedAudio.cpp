/*
 * Keeps the audio view and the block held by the base class together, rebuilding the view when
 * allocate() replaces the block.
 */
#include "media/audio/OwnedInterleavedAudio.h"

namespace Media {

OwnedInterleavedAudio::OwnedInterleavedAudio(const AudioSpec& spec, qint32 frames)
    : OwnedAudio(spec, frames)
    , m_audio(spec, frames, section())
{}

OwnedInterleavedAudio::OwnedInterleavedAudio(const InterleavedAudio& source)
    : OwnedInterleavedAudio(source.spec(), source.sampleCount())
{
    if (source.sampleCount() > 0)
        m_audio.copyFrom(source);
}

void OwnedInterleavedAudio::allocate(qint64 byteCount)
{
    // The base call comes first, since section() must already give the new block.
    OwnedAudio::allocate(byteCount);
    m_audio = InterleavedAudio(m_audio.spec(), m_audio.sampleCount(), section());
}

} // namespace Media
