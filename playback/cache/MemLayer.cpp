#include "playback/cache/MemLayer.h"

#include <QtCore/QMutexLocker>

#include <limits>
#include <vector>

namespace Cache {

MemLayer::MemLayer(qint32 blockSize, qint32 capacityBlocks)
    : AbstractLRULayer(blockSize, capacityBlocks)
{}

MemLayer::~MemLayer() = default;

void MemLayer::removeFile(const QUuid& id)
{
    QMutexLocker locker(&m_mutex);
    for (const BlockKey& key : heldKeys(id))
        dropBlock(key);
}

int MemLayer::blockCount()
{
    QMutexLocker locker(&m_mutex);
    return int(m_blocks.size());
}

QByteArray MemLayer::loadBlock(const BlockKey& key)
{
    const auto found = m_blocks.find(key);
    return found == m_blocks.end() ? QByteArray() : found->second;
}

void MemLayer::saveBlock(qint64, const BlockKey& key, const QByteArray& data)
{
    m_blocks[key] = data;
}

void MemLayer::dropBlock(const BlockKey& key)
{
    AbstractLRULayer::dropBlock(key);
    m_blocks.erase(key);
}

} // namespace Cache
