/*
 * Defines the decoders' logging category, with debug messages off by default.
 */
#include "media/reader/decoding/DecoderLogging.h"

namespace Media {

Q_LOGGING_CATEGORY(lcDecoder, "media.decoder", QtInfoMsg)

} // namespace Media
