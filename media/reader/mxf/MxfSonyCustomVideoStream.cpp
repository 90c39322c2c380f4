/*
 * Seeks and finds decoding starts by whole chunks, whose length in frames follows from the
 * encoding given at construction.
 */
#include "media/reader/mxf/MxfSonyCustomVideoStream.h"

#include "media/reader/mxf/SonyCustomChunks.h"

namespace Media {

MxfSonyCustomVideoStream::MxfSonyCustomVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding)
    : MxfVideoStream(reader, component, encoding)
    , m_framesPerPacket(SonyCustomChunks::framesPerPacket(encoding))
{}

bool MxfSonyCustomVideoStream::seek(int frame)
{
    return SonyCustomChunks::seekChunk(*this, frame, m_framesPerPacket);
}

std::optional<int> MxfSonyCustomVideoStream::gopStartToDecode(int frame)
{
    // Chunks count from the essence's start, not the stream's: with 5 frames per packet and start
    // offset 2, frame 7 is edit unit 9, its chunk starts at 5, and the result is 3.
    const qint64 e = qint64(frame) + startOffset();
    return int(e - e % m_framesPerPacket - startOffset());
}

} // namespace Media
