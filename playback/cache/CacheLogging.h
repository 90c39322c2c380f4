#pragma once

#include <QtCore/QLoggingCategory>

namespace Cache {

Q_DECLARE_LOGGING_CATEGORY(lcCache) // "playback.cache": the proxy block cache and its layers

} // namespace Cache
