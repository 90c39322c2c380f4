#pragma once

#include "media/reader/packet/StreamPacketBuffer.h"

struct AVStream;

namespace Media {

class AvFormatContainer;

// What the video and audio streams of the FFmpeg container share: their AVStream and the buffer of
// packets the container distributes to them as it reads the file in one sequence.
class AvFormatStream
{
public:
    AvFormatStream(AvFormatContainer* container, AVStream* stream);
    virtual ~AvFormatStream();
    AvFormatStream(const AvFormatStream&) = delete;
    AvFormatStream& operator=(const AvFormatStream&) = delete;

    AVStream* avStream() const { return m_stream; }
    StreamPacketBuffer& buffer() { return m_buffer; }

protected:
    AvFormatContainer* container() const { return m_container; }
    Mem::Section packetByIndex(int index) const;
    // The buffer's unconsumed bytes, reading packets of the file until this stream has one; empty
    // at the end of the file or on a read error.
    Mem::Section nextData();
    void consumeBytes(int bytes);
    // The stream's codec parameters (AVCodecParameters).
    void* codecParameters() const;

private:
    AvFormatContainer* m_container;
    AVStream* m_stream;
    StreamPacketBuffer m_buffer;
};

} // namespace Media
