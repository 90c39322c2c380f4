#pragma once

#include "playback/cache/Cache.h"

// The cache of index files, which grow while a recording is written: memory only, and fetched afresh
// at every opening.
class ProxyFileIndexFileCache : public Cache::Cache
{
public:
    ProxyFileIndexFileCache();
    ~ProxyFileIndexFileCache() override;

    QUuid urlToFileId(const QString& url) override;
    void addFile(const QUuid& id, const QString& url) override;
};
