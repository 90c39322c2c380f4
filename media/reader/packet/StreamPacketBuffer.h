#pragma once

#include "core/mem/Section.h"

#include <QtCore/QList>

#include <memory>

namespace Media {

class AbstractPacket;
class PacketRecycler;

// The recent packets of one stream: hands out the unconsumed part of the current packet, counts
// what a decoder consumed, keeps older packets for access by packet number and frees the oldest
// when a byte or packet limit is passed. Packet numbers are absolute: the oldest held packet has
// number first(), the current one current().
class StreamPacketBuffer
{
public:
    StreamPacketBuffer() = default;
    ~StreamPacketBuffer();
    StreamPacketBuffer(const StreamPacketBuffer&) = delete;
    StreamPacketBuffer& operator=(const StreamPacketBuffer&) = delete;

    void setByteLimit(int bytes);
    void setPacketLimit(int packets);
    // A softer byte bound: the oldest packets are freed while more than `bytes` are held, but never
    // one of the `lookBack` packets before the current one (those a decoder may still ask for by
    // number) nor one not yet consumed.
    void setByteTarget(int bytes, int lookBack);
    // A look-back in packets: consumed packets are freed while more than `packets` of them are
    // held, but never one not yet consumed. For streams whose file puts another stream's packets
    // far ahead of theirs (all of a clip's sound before its first picture): reading that stream
    // must not free this one's packets unread; a byte limit bounds what waits.
    void setLookBackLimit(int packets);
    // Freed packets go to the recycler (a container's PacketPool) when it takes them.
    void setRecycler(std::shared_ptr<PacketRecycler> recycler);

    // Takes ownership and appends; then frees the oldest packets beyond the limits.
    void add(AbstractPacket* packet);
    // Frees every packet; the next packet added gets the number `packetNumber`. Used after a seek.
    void reset(int packetNumber);

    bool hasUnconsumed() const;
    // The current packet from the first unconsumed byte; empty when every packet is consumed.
    Mem::Section currentData() const;
    // A held packet's bytes; empty when that packet is not held.
    Mem::Section packetData(int packetNumber) const;
    // A held packet itself, for what a stream keeps beside the bytes (times, flags); null when that
    // packet is not held.
    const AbstractPacket* packet(int packetNumber) const;
    // Marks n bytes of the current packet as used; moves to the next packet at its end. Never
    // carries into the next packet.
    void consume(int bytes);

    int first() const { return m_first; }
    int current() const { return m_current; }
    int count() const { return m_packets.size(); }
    qint64 heldBytes() const { return m_heldBytes; }

private:
    void trim();
    void freeOldest();
    void freePacket(AbstractPacket* packet);

    bool m_byteLimitOn = false;
    int m_byteLimit = 0;
    bool m_packetLimitOn = false;
    int m_packetLimit = 0;
    bool m_lookBackLimitOn = false;
    int m_lookBackLimit = 0;
    // Packets were freed unconsumed since the last reset. A stream nobody reads (the sound of a
    // scan that reads pictures only) loses packets so without harm: the loss is said, once until
    // the next reset, only when the stream is read on after it.
    bool m_freedUnconsumed = false;
    bool m_warnedFreedUnconsumed = false;
    bool m_byteTargetOn = false;
    int m_byteTarget = 0;
    int m_lookBack = 0;
    QList<AbstractPacket*> m_packets;
    int m_consumed = 0;
    int m_current = 0;
    int m_first = 0;
    qint64 m_heldBytes = 0;
    std::shared_ptr<PacketRecycler> m_recycler;
};

} // namespace Media
