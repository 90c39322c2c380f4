#include "core/mem/Allocator.h"

#include <QtCore/QMutex>

#include <new>

namespace Mem {

namespace {

// 64-byte alignment suits SIMD pixel and audio code.
constexpr std::size_t HeapAlignment = 64;

class HeapAllocator : public Allocator
{
public:
    void* allocate(qint64 size) override
    {
        return ::operator new(std::size_t(qMax<qint64>(size, 1)), std::align_val_t(HeapAlignment), std::nothrow);
    }
    void release(void* data, qint64) override { ::operator delete(data, std::align_val_t(HeapAlignment)); }
};

struct Installed
{
    QMutex mutex;
    std::shared_ptr<Allocator> allocator;
};

Installed& installed()
{
    static Installed instance;
    return instance;
}

const std::shared_ptr<Allocator>& heap()
{
    static const std::shared_ptr<Allocator> instance = std::make_shared<HeapAllocator>();
    return instance;
}

} // namespace

Allocator::~Allocator() = default;

void installAllocator(std::shared_ptr<Allocator> allocator)
{
    Installed& state = installed();
    QMutexLocker locker(&state.mutex);
    state.allocator = std::move(allocator);
}

std::shared_ptr<Allocator> currentAllocator()
{
    Installed& state = installed();
    QMutexLocker locker(&state.mutex);
    return state.allocator ? state.allocator : heap();
}

} // namespace Mem
