#pragma once

#include "media/reader/io/UrlOpener.h"

class QThreadPool;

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

    // Whether the server of an "http" URL left the last request for its file unanswered (a time-out,
    // not a refusal), as far as the process-wide opener is this one; false otherwise.
    static bool lastRequestUnanswered(const QUrl& url);
    // Where readers opened off the window's thread run: the caches wait for them before they go.
    static QThreadPool* openings();

private:
    Cache::Cache* m_primary;
    Cache::Cache* m_index;
};
