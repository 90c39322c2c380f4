/*
 * Registers the settings keys of the proxy file caches as constants of this unit and hands each
 * out through an accessor. buildValues() reads those the layers are constructed with into a plain
 * struct; its integers go through a range check first, so that a bad stored number does not reach
 * a layer. The two clear-on-reload keys are left out of the struct: they are read through their
 * accessors when a decision needs them.
 */
#include "playback/cache/ProxyCacheSettings.h"

#include "core/settings/Settings.h"
#include "playback/PlaybackLogging.h"

namespace Cache::ProxyCacheSettings {

namespace {

const Key blockSizeKKey = registerSettingsKey("proxy-file-cache/block-size-k");
const Key fileBlocksKey = registerSettingsKey("proxy-file-cache/file-blocks");
const Key memBlocksKey = registerSettingsKey("proxy-file-cache/mem-blocks");
const Key prefetchBlocksKey = registerSettingsKey("proxy-file-cache/prefetch-blocks");
const Key fileCacheEnabledKey = registerSettingsKey("proxy-file-cache/file-cache-enabled");
const Key clearCacheOnReloadKey = registerSettingsKey("proxy-file-cache/clear-cache-on-reload");
const Key clearCacheOnReloadIfChangedKey = registerSettingsKey("proxy-file-cache/clear-cache-on-reload-if-changed");
const Key timeoutMsKey = registerSettingsKey("proxy-file-cache/timeout-ms");

// A stored value outside the range reads as the default, with a warning.
int boundedSetting(Key key, int defaultValue, int minimum, int maximum)
{
    // A value that does not convert to a number leaves ok false and falls back in the same way as
    // one out of range.
    bool ok = false;
    const int value = Settings::instance()->value(key, defaultValue).toInt(&ok);
    if (ok && value >= minimum && value <= maximum)
        return value;
    qCWarning(lcCache) << "ProxyCacheSettings:" << key.name() << "out of range; using" << defaultValue;
    return defaultValue;
}

} // namespace

Key blockSizeK()
{
    return blockSizeKKey;
}
Key fileBlocks()
{
    return fileBlocksKey;
}
Key memBlocks()
{
    return memBlocksKey;
}
Key prefetchBlocks()
{
    return prefetchBlocksKey;
}
Key fileCacheEnabled()
{
    return fileCacheEnabledKey;
}
Key clearCacheOnReload()
{
    return clearCacheOnReloadKey;
}
Key clearCacheOnReloadIfChanged()
{
    return clearCacheOnReloadIfChangedKey;
}
Key timeoutMs()
{
    return timeoutMsKey;
}

BuildValues buildValues()
{
    // The block size is bounded in KiB and only then turned into bytes: 1024 gives 1048576, and
    // the upper limit of 262144 gives 268435456, which an int still holds.
    BuildValues values;
    // Blocks are held in one array each: at most 256 MiB.
    values.blockSizeBytes = boundedSetting(blockSizeKKey, 1024, 1, 256 * 1024) * 1024;
    values.fileBlocks = boundedSetting(fileBlocksKey, 2000, 0, 1000000);
    values.memBlocks = boundedSetting(memBlocksKey, 50, 0, 100000);
    values.prefetchBlocks = boundedSetting(prefetchBlocksKey, 2, 0, 1000);
    values.fileCacheEnabled = Settings::instance()->value(fileCacheEnabledKey, true, Settings::Level::Local).toBool();
    // At least 1 ms and at most a day, 86400000 ms, which fits an int.
    values.timeoutMs = boundedSetting(timeoutMsKey, 10000, 1, 24 * 3600 * 1000);
    return values;
}

} // namespace Cache::ProxyCacheSettings
