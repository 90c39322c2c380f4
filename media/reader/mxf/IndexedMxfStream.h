#pragma once

#include "core/mem/Section.h"
#include "media/reader/packet/StreamPacketBuffer.h"

#include <QtCore/QByteArray>

#include <memory>
#include <optional>

namespace Mxf {
class PacketReader;
}

namespace Media {

class PooledPacket;
template <typename Packet> class PacketPool;

// Reads one component of every edit unit through a packet reader into a packet buffer. Frame 0 of
// the stream is the file's edit unit `startOffset`. The packet reader stays its owner's; without
// one the stream is empty.
class IndexedMxfStream
{
public:
    IndexedMxfStream(Mxf::PacketReader* reader, int component);
    virtual ~IndexedMxfStream();
    IndexedMxfStream(const IndexedMxfStream&) = delete;
    IndexedMxfStream& operator=(const IndexedMxfStream&) = delete;

    // The unread bytes of the current packet, reading the next edit unit when none is left; empty
    // at the end of the essence or when a read fails (the next call tries the same edit unit).
    virtual Mem::Section data();
    virtual void consume(int bytes);
    // False, changing nothing, for a frame outside the stream.
    virtual bool seek(int frame);
    // The frame at which decoding must start to reach `frame`: the key frame before the group
    // that holds it. Absent when no such frame lies within 60 edit units.
    virtual std::optional<int> gopStartToDecode(int frame);

    Mem::Section packetByIndex(int frame) const;
    int frameCount() const;
    int position() const;
    int displayOffset(int frame) const;
    int gopStartAtOrAfter(int frame);
    // In 64 bits as the file gives it; the container refuses one that leaves no frame count.
    qint64 startOffset() const { return m_startOffset; }
    void setStartOffset(qint64 offset);
    // Makes `packet` the next one read, dropping what was buffered; for streams whose packets are
    // not edit units.
    void restartAt(int packet);
    int component() const { return m_component; }

protected:
    Mxf::PacketReader* packetReader() const { return m_reader; }
    // Whether the essence lets an edit unit the index calls a key frame start decoding; the base
    // takes the index's word.
    virtual bool essenceAllowsKeyFrame(int) { return true; }
    // Bytes to put before the first packet read after a seek, for a decoder that starts there
    // without what the stream said before; the base puts none.
    virtual QByteArray bytesBeforeFirstPacket(int) { return QByteArray(); }
    // The edit unit of the packet data() hands out.
    int currentEditUnit() const { return m_buffer.current(); }
    // For streams that build their reader after this part; drops what was buffered.
    void setPacketReader(Mxf::PacketReader* reader);

private:
    Mxf::PacketReader* m_reader;
    int m_component;
    int m_nextEditUnit = 0;
    // Set by a seek until the next packet is read.
    bool m_sought = false;
    StreamPacketBuffer m_buffer;
    // The stream's freed packets, filled again by the next reads.
    std::shared_ptr<PacketPool<PooledPacket>> m_pool;
    qint64 m_startOffset = 0;
};

} // namespace Media
