#pragma once

#include <QtCore/QtGlobal>

#include <memory>

namespace Mem {

// Where the bytes of new blocks come from. A block keeps the allocator it was made with, so
// installing another one never frees memory through the wrong allocator.
class Allocator
{
public:
    virtual ~Allocator();
    // Null when the memory cannot be had.
    virtual void* allocate(qint64 size) = 0;
    virtual void release(void* data, qint64 size) = 0;
};

// Blocks made after this call take their memory from `allocator`; null restores the heap.
void installAllocator(std::shared_ptr<Allocator> allocator);
// The installed allocator, or the heap allocator when none is installed.
std::shared_ptr<Allocator> currentAllocator();

} // namespace Mem
