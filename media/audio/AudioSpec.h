#pragma once

#include "media/audio/AudioPacking.h"

#include <QtCore/QMetaType>

class QDebug;

namespace Media {

// The format of a run of audio: channel count, frequency in hertz and how each sample is stored.
// The default spec is null: no channels, frequency -1, the null packing.
class AudioSpec
{
public:
    AudioSpec() = default;
    AudioSpec(const AudioPacking& packing, qint32 frequency, qint32 channels)
        : m_channels(channels)
        , m_frequency(frequency)
        , m_packing(packing)
    {}

    qint32 channels() const { return m_channels; }
    qint32 frequency() const { return m_frequency; }
    const AudioPacking& packing() const { return m_packing; }

    bool isNull() const { return m_packing.isNull(); }

    // Bytes of the significant bits and of the stored samples of `frames` sample frames. In 64 bits:
    // counts read from files may be large; a negative count gives a negative size.
    qint64 byteCount(qint64 frames) const;
    qint64 storageByteCount(qint64 frames) const;

    // The same packing and frequency with `channels` channels; the null spec stays the default spec.
    AudioSpec withChannels(qint32 channels) const;

    bool operator==(const AudioSpec& other) const;
    bool operator!=(const AudioSpec& other) const { return !(*this == other); }

private:
    qint32 m_channels = 0;
    qint32 m_frequency = -1;
    AudioPacking m_packing;
};

} // namespace Media

// "le 16" 2 ch @ 48000 Hz
QDebug operator<<(QDebug debug, const Media::AudioSpec& spec);

Q_DECLARE_METATYPE(Media::AudioSpec)
