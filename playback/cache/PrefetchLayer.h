#pragma once

#include "playback/cache/Layer.h"

#include <QtCore/QMutex>

#include <map>
#include <memory>

namespace Cache {

class Prefetcher;

// The top layer of a cache: stores nothing, but every block read through it tells the file's read-ahead
// thread where the reader is.
class PrefetchLayer : public Layer
{
public:
    PrefetchLayer(qint32 blockSize, qint32 aheadBlocks);
    // Stops and deletes every read-ahead thread.
    ~PrefetchLayer() override;

    qint64 fileSize(const QUuid& id) override;
    // Starts read-ahead from the key's block; always empty, so the read goes on below.
    QByteArray readBlock(const BlockKey& key) override;
    void storeBlock(const BlockKey& key, const QByteArray& data) override;

    // The number of read-ahead threads alive.
    int prefetcherCount();

private:
    const qint32 m_aheadBlocks;
    QMutex m_prefetchersLock;
    std::map<QUuid, std::unique_ptr<Prefetcher>> m_prefetchers;
};

} // namespace Cache
