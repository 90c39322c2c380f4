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

void ByteArrayPacket::recycle()
{
    m_block.reset();
}

uchar* ByteArrayPacket::refill(int size)
{
    m_block.reset();
    if (size < 0)
        return nullptr;
    // A smaller size keeps the allocation; only a larger one reallocates.
    m_bytes.resize(size);
    m_bytes.detach();
    m_block = Mem::Block::fromData(m_bytes.data(), m_bytes.size());
    return reinterpret_cast<uchar*>(m_bytes.data());
}

} // namespace Media
