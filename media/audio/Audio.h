#pragma once

#include "core/mem/Section.h"
#include "media/audio/AudioSpec.h"

namespace Media {

// The base of audio buffers: a spec, a count of sample frames (one sample of every channel) and a
// view of the sample bytes. The view does not keep its memory alive.
class Audio
{
public:
    Audio() = default;
    Audio(const AudioSpec& spec, qint32 sampleCount, const Mem::Section& section)
        : m_spec(spec)
        , m_sampleCount(sampleCount)
        , m_section(section)
    {}
    virtual ~Audio() = default;

    // Zeroes the samples of one channel.
    virtual void clearChannel(int channel) = 0;
    // 16-bit samples in the machine's order, whatever the packing: meant for le16 buffers.
    virtual qint16 getSample(int sample, int channel) const = 0;
    virtual void setSample(int sample, int channel, qint16 value) = 0;

    const AudioSpec& spec() const { return m_spec; }
    qint32 channels() const { return m_spec.channels(); }
    // 0 with a warning for a null spec.
    qint32 frequency() const;
    // The null packing with a warning for a null spec.
    AudioPacking packing() const;
    qint32 sampleCount() const { return m_sampleCount; }
    const Mem::Section& section() const { return m_section; }
    bool isNull() const { return m_spec.isNull(); }

    // Sets every byte of the section to 0.
    void clear() { m_section.zero(); }

protected:
    Audio(const Audio&) = default;
    Audio& operator=(const Audio&) = default;

    AudioSpec m_spec;
    qint32 m_sampleCount = 0;
    Mem::Section m_section;
};

} // namespace Media
