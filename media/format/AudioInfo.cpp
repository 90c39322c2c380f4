/*
 * Keeps the channels of an audio unit as a 32-bit mask and derives counts and bit arrays from it.
 * The constructor and setChannelCount fill the mask from bit 0 up, while setChannelMask and the
 * stream reader can leave gaps in it. The stream operators must agree on the order: bits, samples,
 * frequency, bit depth.
 */
#include "media/format/AudioInfo.h"

#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Media {

namespace AudioInfoMask {

quint32 lowestBits(int channels)
{
    if (channels <= 0)
        return 0;
    // Shifting a 32-bit value by 32 is undefined, so the full mask has its own case. Below that, 6
    // channels give 64 - 1 = 0x3f.
    if (channels >= 32)
        return 0xffffffffu;
    return (quint32(1) << channels) - 1;
}

} // namespace AudioInfoMask

AudioInfo::AudioInfo(int channels, qint32 sampleCount, qint32 frequency, qint32 bitDepth)
    : m_sampleCount(sampleCount)
    , m_frequency(frequency)
    , m_bitDepth(bitDepth)
    , m_channelMask(AudioInfoMask::lowestBits(channels))
{}

int AudioInfo::channelCount() const
{
    return qPopulationCount(m_channelMask);
}

void AudioInfo::setChannelCount(int channels)
{
    // Gaps are lost: mask 0x5 counts two channels, and setting the count to 2 makes it 0x3.
    m_channelMask = AudioInfoMask::lowestBits(channels);
}

QBitArray AudioInfo::channelBits() const
{
    QBitArray bits(32);
    for (int i = 0; i < 32; ++i)
        bits.setBit(i, (m_channelMask >> i) & 1u);
    return bits;
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::AudioInfo& info)
{
    return stream << info.channelBits() << info.sampleCount() << info.frequency() << info.bitDepth();
}

QDataStream& operator>>(QDataStream& stream, Media::AudioInfo& info)
{
    const qint64 offset = Media::streamOffset(stream);
    QBitArray bits;
    qint32 sampleCount = 0;
    qint32 frequency = 0;
    qint32 bitDepth = 0;
    stream >> bits >> sampleCount >> frequency >> bitDepth;
    // Both a failed read and a refused record leave the default value.
    info = Media::AudioInfo();
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Zero is accepted in each field, only negative values are refused.
    if (sampleCount < 0 || frequency < 0 || bitDepth < 0) {
        qCWarning(Media::lcFormat).noquote()
            << "AudioInfo::operator>>: out of range in" << Media::streamPlace(stream, offset) << ":" << sampleCount
            << frequency << bitDepth;
        return stream;
    }
    quint32 mask = 0;
    for (int i = 0; i < bits.size(); ++i) {
        // The array may have a length other than 32; higher bits fold back, so bit 33 marks
        // channel 1.
        if (bits.testBit(i))
            mask |= quint32(1) << (i % 32);
    }
    info.setChannelMask(mask);
    info.setSampleCount(sampleCount);
    info.setFrequency(frequency);
    info.setBitDepth(bitDepth);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::AudioInfo& info)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "AudioInfo(channels " << info.channelCount() << ", samples " << info.sampleCount() << ", "
                    << info.frequency() << " Hz, " << info.bitDepth() << " bits)";
    return debug;
}
