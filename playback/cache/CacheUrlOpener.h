#pragma once

#include "media/reader/io/UrlOpener.h"

namespace Cache {
class Cache;
}

// The process-wide URL opener while the proxy file cache lives: "http" URLs are read through the index
// cache (query item index=true) or the primary cache, everything else as before.
class CacheUrlOpener : public Media::UrlOpener
{
public:
    // Neither cache is owned.
    CacheUrlOpener(Cache::Cache* primary, Cache::Cache* index);
    ~CacheUrlOpener() override;

    QIODevice* createDevice(const QUrl& url) override;

private:
    Cache::Cache* m_primary;
    Cache::Cache* m_index;
};
