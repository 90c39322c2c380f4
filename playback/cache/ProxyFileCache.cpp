/*
 * Owns the two caches and routes URL openings through them for as long as it lives. The opener
 * holds bare pointers to both caches, so the constructor builds them before it, and the destructor
 * waits for openings under way and replaces the opener before deleting them.
 */
#include "playback/cache/ProxyFileCache.h"

#include "playback/cache/CacheUrlOpener.h"
#include "playback/cache/ProxyFileIndexFileCache.h"
#include "playback/cache/ProxyFilePrimaryCache.h"

#include <QtCore/QThreadPool>

ProxyFileCache::ProxyFileCache()
    : m_primary(std::make_unique<ProxyFilePrimaryCache>())
    , m_index(std::make_unique<ProxyFileIndexFileCache>())
{
    Media::UrlOpener::install(new CacheUrlOpener(m_primary.get(), m_index.get()));
}

ProxyFileCache::~ProxyFileCache()
{
    // An opening still asking a server goes through these caches: it ends by its request's time-out.
    CacheUrlOpener::openings()->waitForDone();
    Media::UrlOpener::install(new Media::UrlOpener);
    m_index.reset();
    m_primary.reset();
}

ProxyFilePrimaryCache* ProxyFileCache::primaryCache() const
{
    return m_primary.get();
}

ProxyFileIndexFileCache* ProxyFileCache::indexCache() const
{
    return m_index.get();
}
