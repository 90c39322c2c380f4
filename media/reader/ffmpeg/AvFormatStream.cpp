#include "media/reader/ffmpeg/AvFormatStream.h"

#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace Media {

AvFormatStream::AvFormatStream(AvFormatContainer* container, AVStream* stream)
    : m_container(container)
    , m_stream(stream)
{
    // A look-back, not a packet limit: a file may put a stream's packets far ahead of the other's
    // (asfmux writes all of a short clip's sound before its first picture), and reading up to the
    // other's must keep them; the sound's byte limit bounds what waits. The pictures keep a limit
    // of 60 packets.
    m_buffer.setLookBackLimit(60);
    m_buffer.setRecycler(container->packetPool());
}

AvFormatStream::~AvFormatStream() = default;

Mem::Section AvFormatStream::packetByIndex(int index) const
{
    return m_buffer.packetData(index);
}

Mem::Section AvFormatStream::nextData()
{
    while (!m_buffer.hasUnconsumed()) {
        if (!m_container->readPacket())
            return Mem::Section();
    }
    return m_buffer.currentData();
}

void AvFormatStream::consumeBytes(int bytes)
{
    m_buffer.consume(bytes);
}

void* AvFormatStream::codecParameters() const
{
    return m_stream->codecpar;
}

} // namespace Media
