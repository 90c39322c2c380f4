/*
 * Hands reader and component to the indexed stream base and keeps the sound format its creator
 * worked out.
 */
#include "media/reader/mxf/Op1aAudioStream.h"

namespace Media {

Op1aAudioStream::Op1aAudioStream(Mxf::PacketReader* reader, int component, int channels, int frequency,
                                 const AudioEncoding& encoding)
    : IndexedMxfStream(reader, component)
    , m_channels(channels)
    , m_frequency(frequency)
    , m_encoding(encoding)
{}

} // namespace Media
