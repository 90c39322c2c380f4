#include "media/reader/mxf/OpSonyCustomAudioStream.h"

#include "media/reader/mxf/SonyCustomChunks.h"

namespace Media {

OpSonyCustomAudioStream::OpSonyCustomAudioStream(Mxf::PacketReader* reader, int component, int channels, int frequency,
                                                 const AudioEncoding& encoding, const Encoding& video)
    : Op1aAudioStream(reader, component, channels, frequency, encoding)
    , m_video(video)
    , m_framesPerPacket(SonyCustomChunks::framesPerPacket(video))
{}

bool OpSonyCustomAudioStream::seek(int frame)
{
    return SonyCustomChunks::seekChunk(*this, frame, m_framesPerPacket);
}

} // namespace Media
