#pragma once

#include "playback/cache/Cache.h"

// The cache of proxy media files: HTTP, file (kept across runs), memory and prefetch layers. Blocks
// kept on disk serve a file only while the files server still describes it as it did when they were
// stored.
class ProxyFilePrimaryCache : public Cache::Cache
{
public:
    // Builds the layers from the "proxy-file-cache" settings.
    ProxyFilePrimaryCache();
    ~ProxyFilePrimaryCache() override;

    QUuid urlToFileId(const QString& url) override;
    void addFile(const QUuid& id, const QString& url) override;
    void releaseFile(const QUuid& id) override;

    // The per-user folder of the file layer ("proxy-cache" under the user's cache location), made
    // private when new; empty, with a warning, when it cannot be made or is not the user's alone.
    static QString cacheFolder();

private:
    void recordValidators(const QUuid& id);
};
