#pragma once

#include "media/reader/mpeg2/MainConceptDemuxBufStream.h"
#include "media/reader/packet/PacketPool.h"
#include "media/reader/packet/PooledPacket.h"
#include "media/reader/packet/StreamPacketBuffer.h"

#include <QtCore/QtGlobal>

#include <memory>

struct bufstream_tt;

namespace Media {

class MainConceptMpeg2Container;

// What the streams of an MPEG-2 program share: the buffer stream the demultiplexer writes the
// stream's samples into, and the packet buffer that keeps them numbered in arrival order.
class MainConceptMpeg2Stream : public MainConceptDemuxBufStream::User
{
public:
    MainConceptMpeg2Stream(MainConceptMpeg2Container* container, int streamIndex);
    ~MainConceptMpeg2Stream() override;

    // Keeps the sample unless it repeats the time of the one before since the last seek; in discard
    // mode it is only noted, not kept.
    void onSample(AbstractPacket* packet, qint64 time, bool gopStart) override;

    // The handle the container registers with the demultiplexer.
    bufstream_tt* bufferStreamHandle() const;
    // After a seek: the next sample kept gets packet number `index`; leaves discard mode.
    void resetTo(int index);
    void startDiscarding();
    int nextPacketIndex() const;
    // A packet not yet handed out wholly is held: reading it steps nothing.
    bool hasUnconsumed() const { return m_packets.hasUnconsumed(); }
    int streamIndex() const { return m_streamIndex; }
    bool discarding() const { return m_discard != 0; }

protected:
    virtual void noteSample(qint64 time, bool gopStart);
    virtual void onReset();
    virtual void onDiscard();
    // A sample about to be kept: the packet to keep in its place (the same one by default). One
    // that is replaced goes through dropPacket().
    virtual AbstractPacket* takeInPacket(AbstractPacket* packet) { return packet; }
    void dropPacket(AbstractPacket* packet);

    MainConceptMpeg2Container* container() const { return m_container; }
    // The Stream operations, shared by the audio and video streams.
    Mem::Section packetByIndex(int index) const;
    Mem::Section currentData();
    void consumeBytes(int bytes);
    bool stepFailed() const;

private:
    MainConceptMpeg2Container* m_container;
    int m_streamIndex;
    StreamPacketBuffer m_packets;
    // The packets the buffer frees, filled again with the samples that follow.
    std::shared_ptr<PacketPool<PooledPacket>> m_pool;
    std::unique_ptr<MainConceptDemuxBufStream> m_bufferStream;
    int m_discard = 0;
    bool m_haveLast = false;
    qint64 m_lastTime = 0;
};

} // namespace Media
