/*
 * Defines the category with info as its lowest default level, so debug messages start disabled.
 */
#include "playback/cache/CacheLogging.h"

namespace Cache {

Q_LOGGING_CATEGORY(lcCache, "playback.cache", QtInfoMsg)

} // namespace Cache
