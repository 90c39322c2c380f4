#pragma once

#include <QtCore/QLoggingCategory>

namespace Media {

Q_DECLARE_LOGGING_CATEGORY(lcDecoder) // "media.decoder": the decoders, ours and the codec kit's

} // namespace Media
