/*
 * Trims a read request to the frames available, shortening both views alike: 1024 asked with 300
 * available becomes 300.
 */
#include "media/reader/decoding/AudioReads.h"

#include "media/reader/decoding/DecoderLogging.h"

namespace Media {

int limitAudioRead(InterleavedAudio& decoded, InterleavedAudio& raw, int available, const char* warning)
{
    if (available < decoded.sampleCount()) {
        qCWarning(lcDecoder) << warning;
        decoded = decoded.left(available);
        if (!raw.isNull())
            raw = raw.left(available);
    }
    // A negative count becomes 0, so callers can loop on it.
    return qMax(decoded.sampleCount(), 0);
}

} // namespace Media
