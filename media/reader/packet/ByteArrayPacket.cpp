#include "media/reader/packet/ByteArrayPacket.h"

namespace Media {

AbstractPacket::~AbstractPacket() = default;

ByteArrayPacket::ByteArrayPacket(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // The block describes the array's own bytes; detach first so that no other copy shares them.
    m_bytes.detach();
    m_block = Mem::Block::fromData(m_bytes.data(), m_bytes.size());
}

ByteArrayPacket::~ByteArrayPacket()
{
    m_block.reset();
}

Mem::Section ByteArrayPacket::data() const
{
    return Mem::Section(m_block);
}

} // namespace Media
