#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QString>

// The settings of the proxy file caches, in the group "proxy-file-cache".
namespace Cache::ProxyCacheSettings {

Key blockSizeK(); // "proxy-file-cache/block-size-k": int, 1024 (KiB per block)
Key fileBlocks(); // "proxy-file-cache/file-blocks": int, 2000 (0: no file layer)
Key memBlocks(); // "proxy-file-cache/mem-blocks": int, 50
Key prefetchBlocks(); // "proxy-file-cache/prefetch-blocks": int, 2
Key fileCacheEnabled(); // "proxy-file-cache/file-cache-enabled": bool, true (local store)
Key clearCacheOnReload(); // "proxy-file-cache/clear-cache-on-reload": bool, false (local store)
Key clearCacheOnReloadIfChanged(); // "proxy-file-cache/clear-cache-on-reload-if-changed": bool, true (local store)
Key timeoutMs(); // "proxy-file-cache/timeout-ms": int, 10000 (every size and block request)

// What the caches are built with, read once when they are built.
struct BuildValues
{
    int blockSizeBytes = 1024 * 1024;
    int fileBlocks = 2000;
    int memBlocks = 50;
    int prefetchBlocks = 2;
    bool fileCacheEnabled = true;
    int timeoutMs = 10000;
};
BuildValues buildValues();

} // namespace Cache::ProxyCacheSettings
