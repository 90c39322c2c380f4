#pragma once

#include "core/mem/Section.h"
#include "media/reader/decoding/mainconcept/standin/mcaudiodecoders.h"

#include <memory>

// What the audio decoders of the codec kit share: their owned kit stream and its two entries.
namespace Media::MainConceptKitAudio {

// Ends the kit stream: done with the owner's abort flag, then free.
struct StreamCloser
{
    int abort = 0;
    void operator()(bufstream_tt* stream) const
    {
        if (stream->done)
            stream->done(stream, abort);
        if (stream->free)
            stream->free(stream);
    }
};
using StreamPtr = std::unique_ptr<bufstream_tt, StreamCloser>;

// An auxinfo request at offset 0: 0 is success, else a state word.
inline uint32_t request(bufstream_tt* stream, uint32_t code, void* data = nullptr, uint32_t size = 0)
{
    return stream->auxinfo ? stream->auxinfo(stream, 0, code, data, size) : 1;
}

// The packet's bytes through copy bytes: the count the kit took, a negative answer taken as 0.
inline int feed(bufstream_tt* stream, const Mem::Section& packet)
{
    const Mem::ReadAccess bytes = packet.read();
    if (!stream->copybytes || !bytes || bytes.length() <= 0)
        return 0;
    const auto taken
        = int32_t(stream->copybytes(stream, const_cast<uint8_t*>(bytes.constData()), uint32_t(bytes.length())));
    return qBound(0, int(taken), bytes.length());
}

} // namespace Media::MainConceptKitAudio
