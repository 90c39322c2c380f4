#pragma once

#include "media/audio/Audio.h"
#include "media/audio/AudioLevels.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>

namespace Media {

// Audio with the channels of a sample frame next to each other. A view: copies share the bytes.
class InterleavedAudio : public Audio
{
public:
    InterleavedAudio() = default;
    InterleavedAudio(const AudioSpec& spec, qint32 sampleCount, const Mem::Section& section)
        : Audio(spec, sampleCount, section)
    {}
    InterleavedAudio(const InterleavedAudio&) = default;
    InterleavedAudio& operator=(const InterleavedAudio&) = default;

    void clearChannel(int channel) override;
    qint16 getSample(int sample, int channel) const override;
    void setSample(int sample, int channel, qint16 value) override;

    // Copies one channel of `source` into one of this buffer, for this buffer's sample count; frames
    // beyond either section are not copied.
    void copyChannel(int destChannel, const InterleavedAudio& source, int sourceChannel);
    // Fills this buffer's channels from the channels of `sources`, in order; nothing (with a warning)
    // when a source does not match or the channel counts do not add up.
    void interleave(const QList<InterleavedAudio>& sources);

    // The first n frames and the frames from n on, sharing this buffer's bytes; n is cut to the
    // sample count with a warning.
    InterleavedAudio left(int n) const;
    InterleavedAudio toEndFrom(int n) const;

    // Copies the bytes of a source of the same spec and sample count; otherwise warns and copies
    // nothing.
    void copyFrom(const InterleavedAudio& source);
    // Converts the samples of `source` into this buffer's packing and takes the source's frequency,
    // channel count and sample count. False, with a warning and nothing changed, when a buffer is too
    // small or gone or the pair of packings is not supported.
    bool convertFrom(const InterleavedAudio& source);

    // Peak level per channel of le16 samples: 1.0 is full scale.
    AudioLevels levels() const;
    // Scales each channel of le16 samples by its gain, capped at unity; a missing gain silences.
    void applyGains(const AudioLevels& gains);

private:
    // The byte of a 16-bit sample, or -1 when it lies outside the section.
    qint64 sampleOffset(int sample, int channel) const;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::InterleavedAudio)
