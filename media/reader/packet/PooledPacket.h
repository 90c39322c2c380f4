#pragma once

#include "core/mem/Block.h"
#include "media/reader/packet/AbstractPacket.h"

#include <memory>

namespace Mem {
class Allocator;
}

namespace Media {

// A packet whose memory comes from one process-wide pool, so that the packets a new stream holds
// take memory an earlier stream gave back: fresh memory costs a page fault per 4 KiB, which for a
// short file costs more than reading it. The memory is kept at a size class at least as large as
// the packet, so packets of varying sizes find memory of their class again.
class PooledPacket : public AbstractPacket
{
public:
    PooledPacket();
    ~PooledPacket() override;

    Mem::Section data() const override;
    int size() const override { return m_block ? m_block->size() : 0; }

    // For a PacketPool: drops the bytes' block (sections of them fail from here on) and keeps the
    // memory.
    void recycle();
    // Room for the next packet's `size` bytes, which the caller fills; the packet lends them out
    // from here on. The kept memory serves when it is large enough. Null for a negative size or
    // when the memory cannot be had.
    uchar* refill(int size);
    // Lends out `length` bytes at `offset` in `shared`, which the packet holds until it is refilled
    // or recycled, in place of bytes of its own; false, lending nothing, when they do not lie in
    // the block. The kept memory stays for the next refill.
    bool lend(const Mem::BlockPtr& shared, int offset, int length);
    // The bytes the kept memory holds.
    int capacity() const { return m_memory ? m_memory->size() : 0; }

    // The size class that holds `size` bytes: 4 KiB steps up to 64 KiB, then quarter steps between
    // powers of two; -1 past what a block can hold.
    static qint64 sizeClass(qint64 size);
    // The process-wide pool the packets' memory comes from, for memory that packets hold a part of.
    static std::shared_ptr<Mem::Allocator> memoryPool();

private:
    Mem::BlockPtr m_memory;
    Mem::BlockPtr m_shared;
    Mem::BlockPtr m_block;
};

} // namespace Media
