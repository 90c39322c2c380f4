/*
 * Turns the samples the demultiplexer pushes in into numbered packets that a reader pulls out.
 * Pulling drives the work: currentData() steps the container until a sample lands in this stream's
 * buffer, while onSample() keeps, notes or drops what arrives. After discarding, resetTo() has to
 * run before packets are read again.
 */
#include "media/reader/mpeg2/MainConceptMpeg2Stream.h"

#include "media/reader/mpeg2/MainConceptMpeg2Container.h"
#include "media/reader/packet/AbstractPacket.h"

namespace Media {

namespace MainConceptMpeg2StreamLimits {

constexpr int heldPackets = 300;
// Streams of large pictures (intra-only HD at high rates) hold no more than this, whatever the
// packet count.
constexpr int heldBytes = 64 << 20;

} // namespace MainConceptMpeg2StreamLimits

MainConceptMpeg2Stream::MainConceptMpeg2Stream(MainConceptMpeg2Container* container, int streamIndex)
    : m_container(container)
    , m_streamIndex(streamIndex)
    , m_pool(std::make_shared<PacketPool<PooledPacket>>(16))
    , m_bufferStream(std::make_unique<MainConceptDemuxBufStream>(this))
{
    m_packets.setPacketLimit(MainConceptMpeg2StreamLimits::heldPackets);
    m_packets.setByteLimit(MainConceptMpeg2StreamLimits::heldBytes);
    m_packets.setRecycler(m_pool);
    m_bufferStream->setPacketPool(m_pool);
}

MainConceptMpeg2Stream::~MainConceptMpeg2Stream() = default;

void MainConceptMpeg2Stream::onSample(AbstractPacket* packet, qint64 time, bool gopStart)
{
    const bool repeat = m_haveLast && time == m_lastTime;
    // A null packet skips takeInPacket(), whose video override may read the packet's data.
    if (!repeat && !m_discard)
        m_packets.add(packet ? takeInPacket(packet) : packet);
    else
        dropPacket(packet);
    // Times 0, 0, 5 reach noteSample() as 0, 5; counting the repeat would end the video stream's
    // dropFrames() a picture early.
    if (repeat)
        return;
    m_haveLast = true;
    m_lastTime = time;
    noteSample(time, gopStart);
}

void MainConceptMpeg2Stream::dropPacket(AbstractPacket* packet)
{
    // Once recycle() returns true the pool has the packet; otherwise it must be deleted here.
    if (packet && !m_pool->recycle(packet))
        delete packet;
}

bufstream_tt* MainConceptMpeg2Stream::bufferStreamHandle() const
{
    return m_bufferStream->bufferStreamHandle();
}

void MainConceptMpeg2Stream::resetTo(int index)
{
    m_packets.reset(index);
    m_discard = 0;
    // A seek starts the samples again: the first one may well repeat the last time seen before.
    m_haveLast = false;
    onReset();
}

void MainConceptMpeg2Stream::startDiscarding()
{
    // Packets already held, and their numbering, stay as they are until resetTo().
    m_discard = 1;
    m_haveLast = false;
    onDiscard();
}

int MainConceptMpeg2Stream::nextPacketIndex() const
{
    return m_packets.current();
}

void MainConceptMpeg2Stream::noteSample(qint64, bool)
{}

void MainConceptMpeg2Stream::onReset()
{}

void MainConceptMpeg2Stream::onDiscard()
{}

Mem::Section MainConceptMpeg2Stream::packetByIndex(int index) const
{
    return m_packets.packetData(index);
}

Mem::Section MainConceptMpeg2Stream::currentData()
{
    // A step may bring this stream nothing, hence the loop. In discard mode no packet is added, so
    // with none left over it runs until step() fails.
    while (!m_packets.hasUnconsumed()) {
        if (!m_container || !m_container->step())
            return {};
    }
    return m_packets.currentData();
}

void MainConceptMpeg2Stream::consumeBytes(int bytes)
{
    m_packets.consume(bytes);
}

bool MainConceptMpeg2Stream::stepFailed() const
{
    // Tells a read error from the end of the file after currentData() comes back empty; false
    // without a container.
    return m_container && m_container->stepFailed();
}

} // namespace Media
