#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/IndexedMxfStream.h"

namespace Media {

// The video of an MXF file: one picture component read edit unit by edit unit.
class MxfVideoStream : public IndexedMxfStream, public VideoStream
{
public:
    MxfVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding);

    Mem::Section getPacketByIndex(int index) override { return packetByIndex(index); }
    Mem::Section getData() override { return data(); }
    void consume(int bytes) override { IndexedMxfStream::consume(bytes); }
    void* codecContext() override { return nullptr; }
    int frameCount() override { return IndexedMxfStream::frameCount(); }
    qint64 displayDelta(int pos) override { return displayOffset(pos); }

    const Encoding& encoding() const { return m_encoding; }

private:
    Encoding m_encoding;
};

} // namespace Media
