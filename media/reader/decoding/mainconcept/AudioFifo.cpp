/*
 * Queues decoded chunks in a deque beside a running total of their frames, and serves a read by
 * taking whole chunks off the front and putting back what it leaves over.
 */
#include "media/reader/decoding/mainconcept/AudioFifo.h"

#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

namespace Media {

AudioFifo::AudioFifo(const AudioSpec& spec)
    : m_spec(spec)
{}

void AudioFifo::push(const InterleavedAudio& audio)
{
    // Comes before the empty check, so even a chunk without frames can set the spec.
    if (m_spec.isNull())
        m_spec = audio.spec();
    if (audio.sampleCount() <= 0)
        return;
    m_chunks.emplace_back(audio);
    m_count += audio.sampleCount();
}

void AudioFifo::clear()
{
    m_chunks.clear();
    m_count = 0;
}

OwnedInterleavedAudio AudioFifo::takeFirst()
{
    // The queue must not be empty here: front() on an empty deque is undefined.
    OwnedInterleavedAudio first = m_chunks.front();
    m_chunks.pop_front();
    m_count -= first.toInterleavedAudio().sampleCount();
    return first;
}

void AudioFifo::pushFront(const InterleavedAudio& audio)
{
    m_chunks.emplace_front(audio);
    m_count += audio.sampleCount();
}

void AudioFifo::takeSamples(const InterleavedAudio& buffer)
{
    InterleavedAudio rest = buffer;
    if (m_count < rest.sampleCount()) {
        qCWarning(lcDecoder) << "AudioFifo::takeSamples: not enough samples";
        rest = rest.left(m_count);
    }
    while (rest.sampleCount() > 0 && !m_chunks.empty()) {
        const OwnedInterleavedAudio chunk = takeFirst();
        const InterleavedAudio audio = chunk.toInterleavedAudio();
        const int taken = qMin(rest.sampleCount(), audio.sampleCount());
        rest.left(taken).copyFrom(audio.left(taken));
        // With two chunks of 1024 queued, a read of 1500 takes 1024, then 476, and puts 548 back
        // in front.
        if (taken < audio.sampleCount())
            pushFront(audio.toEndFrom(taken));
        rest = rest.toEndFrom(taken);
    }
}

} // namespace Media
