#pragma once

#include <memory>

class ProxyFilePrimaryCache;
class ProxyFileIndexFileCache;

// The two proxy caches of the process and the URL opener over them, installed as the process-wide
// opener while this lives. Made once at start-up before the event loop runs; destroyed after it.
class ProxyFileCache
{
public:
    ProxyFileCache();
    // Installs a plain opener first, so that no reader reaches the caches being deleted.
    virtual ~ProxyFileCache();
    ProxyFileCache(const ProxyFileCache&) = delete;
    ProxyFileCache& operator=(const ProxyFileCache&) = delete;

    ProxyFilePrimaryCache* primaryCache() const;
    ProxyFileIndexFileCache* indexCache() const;

private:
    std::unique_ptr<ProxyFilePrimaryCache> m_primary;
    std::unique_ptr<ProxyFileIndexFileCache> m_index;
};
