/*
 * Turns the edit units of one MXF component into a byte stream that can be sought. data() reads
 * packets one after another into a buffer, consume() uses them up, and seek() moves the next read
 * elsewhere and empties the buffer. Callers count frames from the start offset while the reader
 * and the buffer count edit units from 0, so methods that take or give frames convert between the
 * two.
 */
#include "media/reader/mxf/IndexedMxfStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/PacketReader.h"
#include "media/reader/packet/PacketPool.h"
#include "media/reader/packet/PooledPacket.h"

#include <cstring>
#include <limits>

namespace Media {

namespace IndexedMxfStreamLimits {

constexpr int packetLimit = 60;
constexpr int gopSearchBack = 60;
constexpr int gopSearchForward = 30;

} // namespace IndexedMxfStreamLimits

IndexedMxfStream::IndexedMxfStream(Mxf::PacketReader* reader, int component)
    : m_reader(reader)
    , m_component(component)
    , m_pool(std::make_shared<PacketPool<PooledPacket>>(IndexedMxfStreamLimits::packetLimit + 4))
{
    m_buffer.setPacketLimit(IndexedMxfStreamLimits::packetLimit);
    m_buffer.setRecycler(m_pool);
}

IndexedMxfStream::~IndexedMxfStream() = default;

void IndexedMxfStream::setPacketReader(Mxf::PacketReader* reader)
{
    m_reader = reader;
    m_nextEditUnit = 0;
    m_buffer.reset(0);
}

void IndexedMxfStream::setStartOffset(qint64 offset)
{
    // Changes only how frames map to edit units. The next read stays where it was: with edit unit
    // 0 next and an offset of 10, position() gives -10 until a seek.
    m_startOffset = offset;
}

Mem::Section IndexedMxfStream::data()
{
    while (!m_buffer.hasUnconsumed()) {
        // Never past the frame count, whatever the reader would give.
        if (!m_reader || m_nextEditUnit >= m_reader->componentFrameCount(m_component))
            return Mem::Section();
        std::unique_ptr<PooledPacket> packet = m_pool->take();
        if (!packet)
            packet = std::make_unique<PooledPacket>();
        const QByteArray before = m_sought ? bytesBeforeFirstPacket(m_nextEditUnit) : QByteArray();
        m_sought = false;
        // Small packets are parts of the block the reader read them into, without a copy.
        Mem::BlockPtr shared;
        int offset = 0;
        // Bytes to put in front need a packet with room of its own, so the shared read is skipped
        // and the 0 leads to readPacket() below, as it does for a packet too long to share.
        int size = before.isEmpty() ? m_reader->readShared(m_component, m_nextEditUnit, &shared, &offset) : 0;
        if (size > 0 && !packet->lend(shared, offset, size))
            size = -1;
        shared.reset();
        if (size == 0) {
            const int lead = int(before.size());
            size = m_reader->readPacket(m_component, m_nextEditUnit, [&packet, &before, lead](int bytes) {
                if (bytes > std::numeric_limits<int>::max() - lead)
                    return static_cast<char*>(nullptr);
                char* room = reinterpret_cast<char*>(packet->refill(lead + bytes));
                if (!room)
                    return room;
                std::memcpy(room, before.constData(), size_t(lead));
                return room + lead;
            });
            // The reader's room starts after the lead, so its count leaves the lead out. The lead
            // is added only to a successful read; otherwise a failed one could pass for a packet
            // holding just those bytes.
            if (size > 0)
                size += lead;
        }
        if (size <= 0) {
            qCWarning(lcReader) << "Media::IndexedMxfStream::getData: failed to read component" << m_component
                                << "of frame" << m_nextEditUnit;
            return Mem::Section();
        }
        m_buffer.add(packet.release());
        ++m_nextEditUnit;
    }
    return m_buffer.currentData();
}

void IndexedMxfStream::consume(int bytes)
{
    m_buffer.consume(bytes);
}

bool IndexedMxfStream::seek(int frame)
{
    const qint64 editUnit = qint64(frame) + m_startOffset;
    if (!m_reader || editUnit < 0 || editUnit >= m_reader->componentFrameCount(m_component))
        return false;
    restartAt(int(editUnit));
    return true;
}

void IndexedMxfStream::restartAt(int packet)
{
    m_sought = true;
    m_nextEditUnit = packet;
    m_buffer.reset(packet);
}

// Counts key frames backwards from the frame itself and takes the second, or the first where it is
// edit unit 0. With key frames at 0, 12 and 24 and no offset, frame 30 gives 12 and frame 5 gives
// 0. The result is negative when the key frame lies before the start offset, which seek() accepts
// as long as the edit unit exists.
std::optional<int> IndexedMxfStream::gopStartToDecode(int frame)
{
    if (!m_reader || !m_reader->hasIndex())
        return frame;
    // In 64 bits: the frame count and the start offset come from the file and may reach an int's end.
    const qint64 e = qint64(frame) + m_startOffset;
    const qint64 lowest = qMax<qint64>(e - IndexedMxfStreamLimits::gopSearchBack, 0);
    int keyFrames = 0;
    for (qint64 j = qMin<qint64>(e, std::numeric_limits<int>::max()); j >= lowest; --j) {
        if (m_reader->isKeyFrame(int(j)) && essenceAllowsKeyFrame(int(j)))
            ++keyFrames;
        if (keyFrames == 2 || (j == 0 && keyFrames == 1))
            return int(j - m_startOffset);
    }
    return std::nullopt;
}

Mem::Section IndexedMxfStream::packetByIndex(int frame) const
{
    const qint64 editUnit = qint64(frame) + m_startOffset;
    if (editUnit < 0 || editUnit > std::numeric_limits<int>::max())
        return Mem::Section();
    // Asks the buffer alone; no packet is read for it.
    return m_buffer.packetData(int(editUnit));
}

int IndexedMxfStream::frameCount() const
{
    if (!m_reader)
        return 0;
    return int(qBound<qint64>(0, qint64(m_reader->componentFrameCount(m_component)) - m_startOffset,
                              std::numeric_limits<int>::max()));
}

int IndexedMxfStream::position() const
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), qint64(m_nextEditUnit) - m_startOffset,
                              std::numeric_limits<int>::max()));
}

int IndexedMxfStream::displayOffset(int frame) const
{
    const qint64 editUnit = qint64(frame) + m_startOffset;
    if (!m_reader || !m_reader->hasIndex() || editUnit < 0 || editUnit > std::numeric_limits<int>::max())
        return 0;
    return m_reader->displayOffset(int(editUnit));
}

int IndexedMxfStream::gopStartAtOrAfter(int frame)
{
    if (!m_reader || !m_reader->hasIndex())
        return frame;
    const qint64 total = m_reader->frameCount();
    const qint64 e = qint64(frame) + m_startOffset;
    // Looks at 30 edit units at most, the frame's own included. When none of them is a key frame,
    // the result is the frame just after the reader's last one, not a key frame.
    const qint64 end = qMin(total, e + IndexedMxfStreamLimits::gopSearchForward);
    for (qint64 j = qMax<qint64>(e, 0); j < end; ++j) {
        if (m_reader->isKeyFrame(int(j)) && essenceAllowsKeyFrame(int(j)))
            return int(j - m_startOffset);
    }
    return int(total - m_startOffset);
}

} // namespace Media
