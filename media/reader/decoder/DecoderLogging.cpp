/*
 * Defines the decoders' log category; below info level it is silent by default.
 */
#include "media/reader/decoder/DecoderLogging.h"

namespace Media {

Q_LOGGING_CATEGORY(lcDecoder, "media.decoder", QtInfoMsg)

} // namespace Media
