/*
 * Reports each packet as wholly consumed once initialised, and as 0 bytes before; a read leaves
 * its buffers untouched and warns if samples were wanted.
 */
#include "media/reader/decoding/NullAudioDecoder.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

int NullAudioDecoder::decodeData(const Mem::Section& packet)
{
    return isInitialised() ? packet.length() : 0;
}

void NullAudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio&)
{
    if (decoded.sampleCount() > 0)
        qCWarning(lcReader) << "NullAudioDecoder::read: attempt to read from NullAudioDecoder";
}

} // namespace Media
