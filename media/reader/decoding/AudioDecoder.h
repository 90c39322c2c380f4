#pragma once

#include "core/mem/Section.h"
#include "media/audio/AudioSpec.h"
#include "media/audio/InterleavedAudio.h"

#include <QtCore/QVariant>

namespace Media {

// Turns the packets of one audio stream into interleaved samples. The reader feeds packets with
// decodeData() until samplesAvailableCount() covers its request, then read()s them.
class AudioDecoder
{
public:
    enum InitState { InitFailed = 0, InitNeedsData = 1, InitReady = 2 };

    AudioDecoder(int frequency, int channels);
    virtual ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    virtual int initialize();
    // `bytesUsed` arrives holding the packet's length; the decoder may lower it.
    virtual int initializeWithData(const Mem::Section& packet, int& bytesUsed);
    // Forgets buffered samples after a seek.
    virtual void reset() = 0;
    // The end of the stream: what the decoder still holds back (the last frame of a codec whose
    // frames overlap) joins samplesAvailableCount(). Once per stream end; reset() makes it take
    // packets again. Decoders that hold nothing back do nothing.
    virtual void flush();
    virtual void setConfig(const QVariant& options);
    // The decoded audio: le16 at the decoder's frequency and channel count unless overridden.
    virtual AudioSpec outputSpec();
    // The raw samples as the stream carries them.
    virtual AudioSpec inputSpec() = 0;
    // The bytes taken of `packet`; the decoder copies what it keeps.
    virtual int decodeData(const Mem::Section& packet) = 0;
    virtual int samplesAvailableCount() = 0;
    // Fills as many frames as `decoded` holds, in its spec; `raw` is null or a view in inputSpec()
    // that receives the same frames undecoded.
    virtual void read(const InterleavedAudio& decoded, const InterleavedAudio& raw) = 0;

    int frequency() const { return m_frequency; }
    int channelCount() const { return m_channels; }
    bool isInitialised() const { return m_initialised; }

protected:
    void setInitialised(bool initialised) { m_initialised = initialised; }

private:
    bool m_initialised = false;
    int m_frequency;
    int m_channels;
};

} // namespace Media
