#include "media/reader/ffmpeg/AvFormatPacket.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace Media {

AvFormatPacket::AvFormatPacket(AVPacket* packet)
    : m_packet(packet)
{
    bind();
}

void AvFormatPacket::bind()
{
    m_block.reset();
    if (m_packet && m_packet->data && m_packet->size > 0)
        m_block = Mem::Block::fromData(m_packet->data, m_packet->size);
}

void AvFormatPacket::recycle()
{
    m_block.reset();
    if (m_packet)
        av_packet_unref(m_packet);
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
