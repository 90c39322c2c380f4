#include "playback/cache/PrefetchLayer.h"

#include "playback/cache/Prefetcher.h"

#include <QtCore/QMutexLocker>

namespace Cache {

PrefetchLayer::PrefetchLayer(qint32 blockSize, qint32 aheadBlocks)
    : Layer(blockSize)
    , m_aheadBlocks(aheadBlocks)
{}

PrefetchLayer::~PrefetchLayer()
{
    QMutexLocker locker(&m_prefetchersLock);
    m_prefetchers.clear();
}

qint64 PrefetchLayer::fileSize(const QUuid&)
{
    return -1;
}

void PrefetchLayer::storeBlock(const BlockKey&, const QByteArray&)
{}

int PrefetchLayer::prefetcherCount()
{
    QMutexLocker locker(&m_prefetchersLock);
    return int(m_prefetchers.size());
}

QByteArray PrefetchLayer::readBlock(const BlockKey& key)
{
    if (!next())
        return QByteArray();
    QMutexLocker locker(&m_prefetchersLock);
    auto found = m_prefetchers.find(key.id);
    if (found == m_prefetchers.end()) {
        // Threads of files no longer read go when idle; busy ones finish their pass first.
        for (auto it = m_prefetchers.begin(); it != m_prefetchers.end();) {
            if (it->second->isIdle())
                it = m_prefetchers.erase(it);
            else
                ++it;
        }
        found = m_prefetchers.emplace(key.id, std::make_unique<Prefetcher>(next(), blockSize(), m_aheadBlocks, key.id))
                    .first;
    }
    found->second->prefetchFrom(key.index);
    return QByteArray();
}

} // namespace Cache
