#include "core/mem/PoolAllocator.h"

#include <new>

namespace Mem {

namespace {

// The heap allocator's alignment, for SIMD pixel code.
constexpr std::size_t PoolAlignment = 64;

// Room for a few dozen 1080-line pictures: a reader's queue and a player's look-ahead.
constexpr qint64 PicturePoolLimit = qint64(256) << 20;

void* heapAllocate(qint64 size)
{
    return ::operator new(std::size_t(qMax<qint64>(size, 1)), std::align_val_t(PoolAlignment), std::nothrow);
}

void heapRelease(void* data)
{
    ::operator delete(data, std::align_val_t(PoolAlignment));
}

} // namespace

PoolAllocator::PoolAllocator(qint64 heldLimit)
    : m_heldLimit(qMax<qint64>(heldLimit, 0))
{}

PoolAllocator::~PoolAllocator()
{
    trim();
}

void* PoolAllocator::allocate(qint64 size)
{
    {
        QMutexLocker locker(&m_mutex);
        // The most recently released memory is the likeliest to be in the cache.
        for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) {
            if (it->first == size) {
                void* data = it->second;
                m_heldBytes -= size;
                m_held.erase(std::next(it).base());
                return data;
            }
        }
    }
    return heapAllocate(size);
}

void PoolAllocator::release(void* data, qint64 size)
{
    if (!data)
        return;
    if (size > m_heldLimit) {
        heapRelease(data);
        return;
    }
    std::list<std::pair<qint64, void*>> freed;
    {
        QMutexLocker locker(&m_mutex);
        while (!m_held.empty() && m_heldBytes + size > m_heldLimit) {
            m_heldBytes -= m_held.front().first;
            freed.splice(freed.end(), m_held, m_held.begin());
        }
        m_held.emplace_back(size, data);
        m_heldBytes += size;
    }
    for (const auto& held : freed)
        heapRelease(held.second);
}

qint64 PoolAllocator::heldBytes() const
{
    QMutexLocker locker(&m_mutex);
    return m_heldBytes;
}

void PoolAllocator::trim()
{
    std::list<std::pair<qint64, void*>> freed;
    {
        QMutexLocker locker(&m_mutex);
        freed.swap(m_held);
        m_heldBytes = 0;
    }
    for (const auto& held : freed)
        heapRelease(held.second);
}

std::shared_ptr<Allocator> picturePool()
{
    static const std::shared_ptr<Allocator> pool = std::make_shared<PoolAllocator>(PicturePoolLimit);
    return pool;
}

} // namespace Mem
