#pragma once

#include "core/binary/Section.h"
#include "core/mem/Section.h"
#include "media/reader/packet/AbstractPacket.h"
#include "media/reader/packet/StreamPacketBuffer.h"

#include <memory>

class QIODevice;

namespace Mov {
class Track;
}

namespace Media {

// What the three MOV streams share: fetching a track's samples from the file as packets. The read
// index counts samples (video, data) or audio sample frames (audio).
class MovStream
{
public:
    MovStream(QIODevice* device, Mov::Track* track);
    virtual ~MovStream();
    MovStream(const MovStream&) = delete;
    MovStream& operator=(const MovStream&) = delete;

    // The unconsumed bytes of the current packet, fetching the next when none is held; empty at the
    // end or on a failure.
    Mem::Section fetchData();
    void consumeBytes(int bytes) { m_buffer.consume(bytes); }
    Mem::Section packetAt(int index) const { return m_buffer.packetData(index); }
    // False for an index outside firstIndex()..indexCount()-1; with `endAllowed`, indexCount()
    // stands at the end, where nothing more is read.
    bool seekIndex(qint64 index, bool endAllowed = false);
    qint64 readIndex() const { return m_readIndex; }

    Mov::Track* track() const { return m_track; }
    // The container re-points a stream to the same track of a newly parsed reader.
    void setTrack(Mov::Track* track) { m_track = track; }

    // Up to `count` first bytes of a file range, read beside the packets (which stay as they are);
    // empty when they cannot be read.
    QByteArray peekBytes(const Binary::Section& range, int count);
    // The file range of the data at an index and how many index units it covers.
    virtual Binary::Section sampleRange(qint64 index, qint64* count) = 0;
    virtual qint64 indexCount() = 0;
    // Below 0 where samples before the first frame are read for decoding it.
    virtual qint64 firstIndex() { return 0; }
    virtual std::unique_ptr<AbstractPacket> transform(std::unique_ptr<AbstractPacket> packet) = 0;

private:
    std::unique_ptr<AbstractPacket> readRange(const Binary::Section& range);

    QIODevice* m_device;
    Mov::Track* m_track;
    StreamPacketBuffer m_buffer;
    qint64 m_readIndex = 0;
    qint64 m_knownSize = 0;
};

} // namespace Media
