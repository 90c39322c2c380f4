/*
 * Defines the destructor out of line, with nothing released by hand.
 */
#include "media/reader/audio/UncompressedAudioStream.h"

namespace Media {

UncompressedAudioStream::~UncompressedAudioStream() = default;

} // namespace Media
