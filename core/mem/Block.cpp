#include "core/mem/Block.h"

#include "core/logging/CoreLogging.h"
#include "core/mem/Allocator.h"

#include <QtCore/QDebug>

#include <climits>
#include <cstring>

namespace Mem {

Block::Block(uchar* data, int size, std::shared_ptr<Allocator> allocator)
    : m_data(data)
    , m_size(size)
    , m_allocator(std::move(allocator))
{}

Block::~Block()
{
    if (m_allocator)
        m_allocator->release(m_data, m_size);
}

BlockPtr Block::create(qint64 size)
{
    return create(size, nullptr);
}

BlockPtr Block::create(qint64 size, std::shared_ptr<Allocator> allocator)
{
    if (size < 0 || size > INT_MAX) {
        qCWarning(Core::lcMem) << "Mem::Block::create: size out of range:" << size;
        return {};
    }
    if (!allocator)
        allocator = currentAllocator();
    void* data = allocator->allocate(size);
    if (!data) {
        qCWarning(Core::lcMem) << "Mem::Block::create: failed to allocate" << size << "bytes";
        return {};
    }
    return BlockPtr(new Block(static_cast<uchar*>(data), int(size), std::move(allocator)));
}

BlockPtr Block::create(const QByteArray& bytes)
{
    BlockPtr block = create(qint64(bytes.size()));
    if (block && !bytes.isEmpty())
        std::memcpy(block->data(), bytes.constData(), size_t(bytes.size()));
    return block;
}

BlockPtr Block::fromData(void* data, qint64 size)
{
    if (size < 0 || size > INT_MAX || (!data && size > 0)) {
        qCWarning(Core::lcMem) << "Mem::Block::fromData: invalid memory:" << data << size;
        return {};
    }
    return BlockPtr(new Block(static_cast<uchar*>(data), int(size), nullptr));
}

} // namespace Mem
