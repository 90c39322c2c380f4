#pragma once

#include <QtCore/QBitArray>
#include <QtCore/QMetaType>

class QDataStream;
class QDebug;

namespace Media {

// One unit of audio as ingest sources, records and the live preview describe it: samples per
// channel, frequency, bits per sample and a mask of the channels present (bit 0 the first).
class AudioInfo
{
public:
    AudioInfo() = default;
    // The lowest `channels` bits of the mask are set (all 32 for 32 or more).
    AudioInfo(int channels, qint32 sampleCount, qint32 frequency, qint32 bitDepth);

    qint32 sampleCount() const { return m_sampleCount; }
    void setSampleCount(qint32 count) { m_sampleCount = count; }
    qint32 frequency() const { return m_frequency; }
    void setFrequency(qint32 frequency) { m_frequency = frequency; }
    qint32 bitDepth() const { return m_bitDepth; }
    void setBitDepth(qint32 bits) { m_bitDepth = bits; }
    quint32 channelMask() const { return m_channelMask; }
    void setChannelMask(quint32 mask) { m_channelMask = mask; }

    // The number of set bits of the mask.
    int channelCount() const;
    // Sets the lowest n bits of the mask and clears the others.
    void setChannelCount(int channels);
    // The mask as 32 bits, bit i set for channel i.
    QBitArray channelBits() const;

    bool operator==(const AudioInfo& other) const
    {
        return m_sampleCount == other.m_sampleCount && m_frequency == other.m_frequency
            && m_bitDepth == other.m_bitDepth && m_channelMask == other.m_channelMask;
    }
    bool operator!=(const AudioInfo& other) const { return !(*this == other); }

private:
    qint32 m_sampleCount = 0;
    qint32 m_frequency = 0;
    qint32 m_bitDepth = 0;
    quint32 m_channelMask = 0;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::AudioInfo& info);
QDataStream& operator>>(QDataStream& stream, Media::AudioInfo& info);
QDebug operator<<(QDebug debug, const Media::AudioInfo& info);

Q_DECLARE_TYPEINFO(Media::AudioInfo, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Media::AudioInfo)
