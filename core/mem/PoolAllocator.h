#pragma once

#include "core/mem/Allocator.h"

#include <QtCore/QMutex>
#include <QtCore/QtGlobal>

#include <list>
#include <memory>
#include <utility>

namespace Mem {

// Keeps released memory for the next request of the same size. Decoded pictures come and go at a
// few sizes; memory fresh from the system costs a page fault and a cleared page per 4 KiB, which
// for 1080-line pictures costs more than decoding them. Held memory stays under `heldLimit` bytes:
// past it the longest-held memory is freed first. Thread-safe.
class PoolAllocator : public Allocator
{
public:
    explicit PoolAllocator(qint64 heldLimit);
    ~PoolAllocator() override;
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    void* allocate(qint64 size) override;
    void release(void* data, qint64 size) override;

    // Bytes released and not yet handed out again.
    qint64 heldBytes() const;
    // Frees every held byte.
    void trim();

private:
    const qint64 m_heldLimit;
    mutable QMutex m_mutex;
    // Oldest release first.
    std::list<std::pair<qint64, void*>> m_held;
    qint64 m_heldBytes = 0;
};

// The process-wide pool for picture memory.
std::shared_ptr<Allocator> picturePool();

} // namespace Mem
