#pragma once

#include "media/reader/packet/AbstractPacket.h"

struct AVPacket;

namespace Media {

// A packet that libavformat read: it owns the AVPacket and lends out its bytes.
class AvFormatPacket : public AbstractPacket
{
public:
    // Takes the packet that av_read_frame filled; null is an empty packet.
    explicit AvFormatPacket(AVPacket* packet);
    ~AvFormatPacket() override;

    Mem::Section data() const override;
    const AVPacket* avPacket() const { return m_packet; }

    // For a PacketPool: drops the bytes' block (sections of them fail from here on) and hands the
    // bytes back to libavformat, keeping the record.
    void recycle();
    // The blank record for av_read_frame to fill again; null when there is none.
    AVPacket* record() { return m_packet; }
    // After the record was filled: the packet lends out its new bytes.
    void bind();

private:
    AVPacket* m_packet;
    Mem::BlockPtr m_block;
};

} // namespace Media
