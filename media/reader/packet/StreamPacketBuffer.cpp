/*
 * Keeps one stream's packets in a list numbered from m_first, with m_current and m_consumed
 * marking the read position. add() appends and then trims, the one place limits take effect, so
 * setting a limit or consuming frees nothing by itself. Trimming may push the read position
 * forward, and that loss is remembered until reset() so that consume() can report it once.
 */
#include "media/reader/packet/StreamPacketBuffer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/AbstractPacket.h"
#include "media/reader/packet/PacketRecycler.h"

#include <limits>

namespace Media {

PacketRecycler::~PacketRecycler() = default;

StreamPacketBuffer::~StreamPacketBuffer()
{
    // The recycler is a member and still alive in this body, so packets can go back to it here.
    for (AbstractPacket* packet : qAsConst(m_packets))
        freePacket(packet);
}

void StreamPacketBuffer::setRecycler(std::shared_ptr<PacketRecycler> recycler)
{
    m_recycler = std::move(recycler);
}

void StreamPacketBuffer::freePacket(AbstractPacket* packet)
{
    if (!m_recycler || !m_recycler->recycle(packet))
        delete packet;
}

void StreamPacketBuffer::setByteLimit(int bytes)
{
    m_byteLimitOn = true;
    m_byteLimit = bytes;
}

void StreamPacketBuffer::setPacketLimit(int packets)
{
    m_packetLimitOn = true;
    m_packetLimit = packets;
}

void StreamPacketBuffer::setLookBackLimit(int packets)
{
    m_lookBackLimitOn = true;
    m_lookBackLimit = qMax(0, packets);
}

void StreamPacketBuffer::setByteTarget(int bytes, int lookBack)
{
    m_byteTargetOn = true;
    m_byteTarget = bytes;
    m_lookBack = qMax(0, lookBack);
}

void StreamPacketBuffer::add(AbstractPacket* packet)
{
    if (!packet)
        return;
    // Packet numbers are ints: the one after the last must still be one.
    if (qint64(m_first) + m_packets.size() >= std::numeric_limits<int>::max()) {
        qCWarning(lcReader) << "StreamPacketBuffer::add: packet number past the largest, packet dropped";
        freePacket(packet);
        return;
    }
    m_packets.append(packet);
    // The same size is subtracted when the packet leaves, so it must not change while the packet
    // is held.
    m_heldBytes += packet->size();
    trim();
}

void StreamPacketBuffer::reset(int packetNumber)
{
    while (!m_packets.isEmpty())
        freeOldest();
    // After the loop, because freeOldest() raises m_first with each packet it frees.
    m_current = m_first = packetNumber;
    m_consumed = 0;
    m_freedUnconsumed = false;
    m_warnedFreedUnconsumed = false;
}

bool StreamPacketBuffer::hasUnconsumed() const
{
    // In 64 bits, since a first number near the int maximum plus the count would overflow.
    return qint64(m_current) < qint64(m_first) + m_packets.size();
}

Mem::Section StreamPacketBuffer::currentData() const
{
    if (!hasUnconsumed())
        return {};
    const AbstractPacket* packet = m_packets.at(m_current - m_first);
    // Most packets are taken whole: no second section over the same bytes.
    return m_consumed == 0 ? packet->data() : packet->data().mid(m_consumed);
}

Mem::Section StreamPacketBuffer::packetData(int packetNumber) const
{
    const AbstractPacket* held = packet(packetNumber);
    return held ? held->data() : Mem::Section();
}

const AbstractPacket* StreamPacketBuffer::packet(int packetNumber) const
{
    const qint64 index = qint64(packetNumber) - m_first;
    if (index < 0 || index >= m_packets.size())
        return nullptr;
    return m_packets.at(int(index));
}

void StreamPacketBuffer::consume(int bytes)
{
    if (!hasUnconsumed()) {
        qCWarning(lcReader) << "StreamPacketBuffer::consume - no unconsumed data";
        return;
    }
    // Once a run: a hostile file past the limits would say it for every packet.
    if (m_freedUnconsumed && !m_warnedFreedUnconsumed) {
        qCWarning(lcReader) << "StreamPacketBuffer: freed packet before it was consumed. check packet limits.";
        m_warnedFreedUnconsumed = true;
    }
    const int size = m_packets.at(m_current - m_first)->size();
    if (bytes < 0)
        bytes = 0;
    // A packet of 100 bytes with 60 used takes 40 of a requested 50; an empty packet is passed by
    // consume(0).
    if (qint64(m_consumed) + bytes > size) {
        qCWarning(lcReader) << "StreamPacketBuffer::consume - too much";
        bytes = size - m_consumed;
    }
    m_consumed += bytes;
    if (m_consumed == size) {
        ++m_current;
        m_consumed = 0;
    }
}

void StreamPacketBuffer::trim()
{
    // The first two limits free unread packets too, even the one just added when it alone exceeds
    // the byte limit. The other two stop at their look-back: with current 5 and look-back 2,
    // packets 3 and 4 stay.
    while (!m_packets.isEmpty()
           && ((m_byteLimitOn && m_heldBytes > m_byteLimit) || (m_packetLimitOn && m_packets.size() > m_packetLimit)
               || (m_lookBackLimitOn && qint64(m_first) < qint64(m_current) - m_lookBackLimit)
               || (m_byteTargetOn && m_heldBytes > m_byteTarget && qint64(m_first) < qint64(m_current) - m_lookBack))) {
        freeOldest();
        if (m_current < m_first) {
            m_freedUnconsumed = true;
            m_current = m_first;
            m_consumed = 0;
        }
    }
}

void StreamPacketBuffer::freeOldest()
{
    AbstractPacket* oldest = m_packets.takeFirst();
    // Read before freePacket(), which deletes the packet or lets a recycler drop its bytes.
    m_heldBytes -= oldest->size();
    ++m_first;
    freePacket(oldest);
}

} // namespace Media
