/*
 * Gives the audio interface its one out-of-line definition, the virtual destructor.
 */
#include "media/reader/output/UncompressedAudioStream.h"

namespace Media {

UncompressedAudioStream::~UncompressedAudioStream() = default;

} // namespace Media
