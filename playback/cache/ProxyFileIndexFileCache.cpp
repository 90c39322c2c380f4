/*
 * Stacks an HTTP, a memory and a prefetch layer, in that order from the bottom up, and clears a
 * file whenever it is added.
 */
#include "playback/cache/ProxyFileIndexFileCache.h"

#include "playback/PlaybackLogging.h"
#include "playback/cache/HttpLayer.h"
#include "playback/cache/MemLayer.h"
#include "playback/cache/PrefetchLayer.h"
#include "playback/cache/ProxyCacheSettings.h"
#include "playback/cache/ProxyFileId.h"

using namespace Cache;

ProxyFileIndexFileCache::ProxyFileIndexFileCache()
{
    const ProxyCacheSettings::BuildValues values = ProxyCacheSettings::buildValues();
    addLayer(std::make_unique<HttpLayer>(values.blockSizeBytes, values.timeoutMs));
    addLayer(std::make_unique<MemLayer>(values.blockSizeBytes, values.memBlocks));
    addLayer(std::make_unique<PrefetchLayer>(values.blockSizeBytes, values.prefetchBlocks));
}

ProxyFileIndexFileCache::~ProxyFileIndexFileCache() = default;

QUuid ProxyFileIndexFileCache::urlToFileId(const QString& url)
{
    return proxyFileId(url);
}

void ProxyFileIndexFileCache::addFile(const QUuid& id, const QString& url)
{
    qCDebug(lcCache) << "INDEX:" << url;
    Cache::Cache::addFile(id, url);
    // Blocks left from an earlier opening would otherwise be served again and hide what has been
    // written to the index since.
    clearFile(id);
}
