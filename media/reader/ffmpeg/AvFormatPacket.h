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

private:
    AVPacket* m_packet;
    Mem::BlockPtr m_block;
};

} // namespace Media
