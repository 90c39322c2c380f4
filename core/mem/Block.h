#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSharedPointer>

#include <memory>

namespace Mem {

class Allocator;
class Block;

// Blocks are shared through this thread-safe reference; the last strong reference frees them.
using BlockPtr = QSharedPointer<Block>;

// A run of bytes, either taken from the process-wide allocator (and freed by the block) or
// describing memory that its caller owns.
class Block
{
public:
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // `size` new bytes from the installed allocator, else the heap; null when the size is negative,
    // beyond what a section can address, or the memory cannot be had.
    static BlockPtr create(qint64 size);
    // `size` new bytes from `allocator` (the installed one when null), with the same checks.
    static BlockPtr create(qint64 size, std::shared_ptr<Allocator> allocator);
    // A block holding a copy of `bytes`.
    static BlockPtr create(const QByteArray& bytes);
    // A block over `size` bytes that the caller owns: they are neither copied nor freed, so the caller
    // keeps them alive while any section of the block is in use.
    static BlockPtr fromData(void* data, qint64 size);
    static BlockPtr create(void* data, qint64 size) { return fromData(data, size); }

    uchar* data() const { return m_data; }
    int size() const { return m_size; }
    bool ownsMemory() const { return m_allocator != nullptr; }

private:
    Block(uchar* data, int size, std::shared_ptr<Allocator> allocator);

    uchar* m_data;
    int m_size;
    std::shared_ptr<Allocator> m_allocator;
};

} // namespace Mem
