#include "media/reader/packet/PooledPacket.h"

#include "core/mem/PoolAllocator.h"

#include <climits>

namespace Media {

namespace PooledPacketPool {

// What streams gave back and no packet has taken again: a few streams' held packets.
constexpr qint64 heldLimitBytes = qint64(96) << 20;

std::shared_ptr<Mem::Allocator> packetMemory()
{
    static const std::shared_ptr<Mem::Allocator> pool = std::make_shared<Mem::PoolAllocator>(heldLimitBytes);
    return pool;
}

} // namespace PooledPacketPool

PooledPacket::PooledPacket() = default;

PooledPacket::~PooledPacket()
{
    // The lent-out block first: it describes the memory that goes back to the pool after it.
    m_block.reset();
    m_shared.reset();
    m_memory.reset();
}

Mem::Section PooledPacket::data() const
{
    return Mem::Section(m_block);
}

void PooledPacket::recycle()
{
    m_block.reset();
    m_shared.reset();
}

std::shared_ptr<Mem::Allocator> PooledPacket::memoryPool()
{
    return PooledPacketPool::packetMemory();
}

bool PooledPacket::lend(const Mem::BlockPtr& shared, int offset, int length)
{
    m_block.reset();
    m_shared.reset();
    if (!shared || offset < 0 || length < 0 || offset > shared->size() || length > shared->size() - offset)
        return false;
    // A block of its own over the part, so that sections of it fail once the packet lets go, as
    // they do for bytes of its own.
    m_block = Mem::Block::fromData(shared->data() + offset, length);
    if (m_block)
        m_shared = shared;
    return bool(m_block);
}

qint64 PooledPacket::sizeClass(qint64 size)
{
    if (size < 0 || size > INT_MAX)
        return -1;
    constexpr qint64 page = 4096;
    if (size <= 16 * page)
        return qMax<qint64>(page, (size + page - 1) / page * page);
    qint64 power = 16 * page;
    while (power * 2 < size)
        power *= 2;
    const qint64 step = power / 4;
    const qint64 bytes = (size + step - 1) / step * step;
    return bytes > INT_MAX ? qint64(INT_MAX) : bytes;
}

uchar* PooledPacket::refill(int size)
{
    m_block.reset();
    m_shared.reset();
    if (size < 0)
        return nullptr;
    if (!m_memory || m_memory->size() < size) {
        m_memory.reset();
        m_memory = Mem::Block::create(sizeClass(size), PooledPacketPool::packetMemory());
        if (!m_memory)
            return nullptr;
    }
    m_block = Mem::Block::fromData(m_memory->data(), size);
    return m_memory->data();
}

} // namespace Media
