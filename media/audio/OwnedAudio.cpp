#include "media/audio/OwnedAudio.h"

namespace Media {

OwnedAudio::OwnedAudio(const AudioSpec& spec, qint64 frames)
{
    // Not the virtual: a subclass is not made yet.
    m_block = Mem::Block::create(spec.storageByteCount(frames));
}

void OwnedAudio::allocate(qint64 byteCount)
{
    m_block = Mem::Block::create(byteCount);
}

} // namespace Media
