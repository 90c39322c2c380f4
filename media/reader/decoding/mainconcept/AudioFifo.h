#pragma once

#include "media/audio/AudioSpec.h"
#include "media/audio/InterleavedAudio.h"
#include "media/audio/OwnedInterleavedAudio.h"

#include <deque>

namespace Media {

// Decoded audio queued chunk by chunk, handed out in exactly the sample frames a caller asks for,
// whatever the chunk sizes the codec produced. It keeps no times: order is its only timing.
class AudioFifo
{
public:
    // Without a spec the FIFO takes that of the first chunk pushed.
    AudioFifo() = default;
    explicit AudioFifo(const AudioSpec& spec);

    const AudioSpec& spec() const { return m_spec; }
    // Keeps an owned copy of `audio` when it has frames; its spec is not compared with the FIFO's.
    void push(const InterleavedAudio& audio);
    // Drops every chunk; the spec stays.
    void clear();
    int count() const { return m_count; }
    // Fills `buffer` from the oldest frames; with fewer queued than it holds, warns and fills only
    // its first count() frames, leaving the rest as it was.
    void takeSamples(const InterleavedAudio& buffer);

private:
    OwnedInterleavedAudio takeFirst();
    void pushFront(const InterleavedAudio& audio);

    AudioSpec m_spec;
    std::deque<OwnedInterleavedAudio> m_chunks;
    int m_count = 0;
};

} // namespace Media
