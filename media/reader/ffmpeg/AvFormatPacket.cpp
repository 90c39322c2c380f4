#include "media/reader/ffmpeg/AvFormatPacket.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace Media {

AvFormatPacket::AvFormatPacket(AVPacket* packet)
    : m_packet(packet)
{
    if (m_packet && m_packet->data && m_packet->size > 0)
        m_block = Mem::Block::fromData(m_packet->data, m_packet->size);
}

AvFormatPacket::~AvFormatPacket()
{
    m_block.reset();
    av_packet_free(&m_packet);
}

Mem::Section AvFormatPacket::data() const
{
    return m_block ? Mem::Section(m_block) : Mem::Section();
}

} // namespace Media
