#include "media/reader/ffmpeg/AvFormatPacket.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstring>

namespace Media {

AvFormatPacket::AvFormatPacket(AVPacket* packet)
    : m_packet(packet)
{
    bind();
}

void AvFormatPacket::bind()
{
    m_block.reset();
    if (!m_packet || !m_packet->data || m_packet->size <= 0)
        return;
    const int size = m_packet->size;
    if (size > CopiedBytes) {
        m_block = Mem::Block::fromData(m_packet->data, size);
        return;
    }
    if (m_copyCapacity < size) {
        // In 4 KiB steps: a pooled packet serves packets of any stream, and soon holds enough for
        // the largest, so the steady state allocates nothing.
        const int capacity = (size + 4095) / 4096 * 4096;
        m_copy.reset(new unsigned char[size_t(capacity)]);
        m_copyCapacity = capacity;
    }
    std::memcpy(m_copy.get(), m_packet->data, size_t(size));
    // The bytes go back now; the record keeps its time, flags, position and stream.
    av_buffer_unref(&m_packet->buf);
    m_packet->data = nullptr;
    m_packet->size = 0;
    m_block = Mem::Block::fromData(m_copy.get(), size);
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

int AvFormatPacket::size() const
{
    return m_block ? m_block->size() : 0;
}

} // namespace Media
