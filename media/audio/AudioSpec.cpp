/*
 * Turns frame counts into byte sizes and compares or prints an audio format.
 */
#include "media/audio/AudioSpec.h"

#include <QtCore/QDebug>

namespace Media {

qint64 AudioSpec::byteCount(qint64 frames) const
{
    // The cast comes first so that the whole product is in 64 bits. For 100 stereo frames of 24 in
    // 32 this gives 600 bytes, storageByteCount 800.
    return qint64(m_packing.bytesPerSample()) * m_channels * frames;
}

qint64 AudioSpec::storageByteCount(qint64 frames) const
{
    return qint64(m_packing.storageBytesPerSample()) * m_channels * frames;
}

AudioSpec AudioSpec::withChannels(qint32 channels) const
{
    if (isNull())
        return {};
    return AudioSpec(m_packing, m_frequency, channels);
}

bool AudioSpec::operator==(const AudioSpec& other) const
{
    return m_channels == other.m_channels && m_frequency == other.m_frequency && m_packing == other.m_packing;
}

} // namespace Media

QDebug operator<<(QDebug debug, const Media::AudioSpec& spec)
{
    return debug << spec.packing() << spec.channels() << "ch @" << spec.frequency() << "Hz";
}
