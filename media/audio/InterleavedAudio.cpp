/*
 * Reads, writes, combines and scales audio whose channels alternate sample by sample in one memory
 * section. Methods that touch the bytes first take a read or write access on the section and give
 * up when it is not granted. Single samples, levels and gains treat the data as 16-bit values,
 * whereas clearing and copying a channel go by the spec's storage width. Loops over samples are
 * bounded by both the sample count and the section's real length.
 */
#include "media/audio/InterleavedAudio.h"

#include <QtCore/QDebug>
#include <QtCore/QVector>

#include <cmath>
#include <cstring>

namespace Media {

qint32 Audio::frequency() const
{
    if (isNull()) {
        qWarning() << "Media::Audio::frequency called on null";
        return 0;
    }
    return m_spec.frequency();
}

AudioPacking Audio::packing() const
{
    if (isNull()) {
        qWarning() << "Media::Audio::packing called on null";
        return {};
    }
    return m_spec.packing();
}

// Byte position of a 16-bit sample, or -1 if it does not fit in the section. With 2 channels,
// sample 3 of channel 1 is index 7, offset 14, and needs a section of at least 16 bytes. The
// channel is not compared with channels(), so callers must keep it in range.
qint64 InterleavedAudio::sampleOffset(int sample, int channel) const
{
    const qint64 index = qint64(channel) + qint64(sample) * channels();
    if (index < 0 || 2 * index + 2 > m_section.length())
        return -1;
    return 2 * index;
}

qint16 InterleavedAudio::getSample(int sample, int channel) const
{
    const qint64 offset = sampleOffset(sample, channel);
    if (offset < 0) {
        qWarning() << "InterleavedAudio::getSample out of range" << channel << sample << channels() << m_sampleCount;
        return 0;
    }
    const Mem::ReadAccess access = m_section.read();
    if (!access) {
        qWarning() << "InterleavedAudio::getSample null sample";
        return 0;
    }
    qint16 value = 0;
    // memcpy avoids an unaligned qint16 read; the bytes are taken in the machine's own order.
    std::memcpy(&value, access.constData() + offset, sizeof value);
    return value;
}

void InterleavedAudio::setSample(int sample, int channel, qint16 value)
{
    const qint64 offset = sampleOffset(sample, channel);
    if (offset < 0) {
        qWarning() << "InterleavedAudio::setSample out of range" << channel << sample << channels() << m_sampleCount;
        return;
    }
    const Mem::WriteAccess access = m_section.write();
    if (!access) {
        qWarning() << "InterleavedAudio::setSample null sample";
        return;
    }
    std::memcpy(access.data() + offset, &value, sizeof value);
}

void InterleavedAudio::clearChannel(int channel)
{
    const qint64 width = m_spec.packing().storageBytesPerSample();
    const qint64 step = width * channels();
    const Mem::WriteAccess access = m_section.write();
    if (!access || width <= 0 || channel < 0)
        return;
    // For 16-bit stereo and channel 1, width is 2 and step 4, so the samples at bytes 2, 6, 10 and
    // on are cleared.
    qint64 position = channel * width;
    for (qint32 i = 0; i < m_sampleCount && position + width <= access.length(); ++i, position += step)
        std::memset(access.data() + position, 0, size_t(width));
}

// Uses this object's storage width for both sides, so the source must have the same packing;
// interleave checks that for non-null audio before calling. Padding is copied along, and the copy
// ends early when either section runs out.
void InterleavedAudio::copyChannel(int destChannel, const InterleavedAudio& source, int sourceChannel)
{
    const qint64 width = m_spec.packing().storageBytesPerSample();
    if (width <= 0 || destChannel < 0 || sourceChannel < 0)
        return;
    const Mem::ReadAccess from = source.m_section.read();
    const Mem::WriteAccess to = m_section.write();
    if (!from || !to)
        return;
    const qint64 destStep = width * channels();
    const qint64 sourceStep = width * source.channels();
    qint64 destPosition = destChannel * width;
    qint64 sourcePosition = sourceChannel * width;
    for (qint32 i = 0; i < m_sampleCount; ++i, destPosition += destStep, sourcePosition += sourceStep) {
        if (destPosition + width > to.length() || sourcePosition + width > from.length())
            break;
        std::memmove(to.data() + destPosition, from.constData() + sourcePosition, size_t(width));
    }
}

// All sources are checked before the first byte is written, so a refused call leaves the
// destination as it was.
void InterleavedAudio::interleave(const QList<InterleavedAudio>& sources)
{
    qint64 total = 0;
    for (const InterleavedAudio& source : sources) {
        const bool compatible = source.isNull() || isNull()
            || (source.m_spec.frequency() == m_spec.frequency() && source.m_spec.packing() == m_spec.packing()
                && source.m_sampleCount == m_sampleCount);
        if (!compatible) {
            qWarning() << "InterleavedAudio::interleave: incompatible dest and source";
            return;
        }
        total += source.channels();
    }
    // Equality here keeps the running channel number below within the destination: a 2-channel and
    // a 1-channel source fill channels 0, 1 and 2 of a 3-channel destination.
    if (total != channels()) {
        qWarning() << "InterleavedAudio::interleave: dest channels" << channels()
                   << "don't match total of source channels" << total;
        return;
    }
    int channel = 0;
    for (const InterleavedAudio& source : sources) {
        for (int l = 0; l < source.channels(); ++l)
            copyChannel(channel++, source, l);
    }
}

// Too large an n is cut with a warning, a negative one silently becomes 0. For 16-bit stereo,
// left(10) covers the first 40 bytes and toEndFrom(10) starts at byte 40, so the two split the
// audio without overlap.
InterleavedAudio InterleavedAudio::left(int n) const
{
    if (n > m_sampleCount) {
        qWarning() << "InterleavedAudio::left don't have enough samples" << n << m_sampleCount;
        n = m_sampleCount;
    }
    n = qMax(n, 0);
    return InterleavedAudio(m_spec, n, m_section.left(int(m_spec.storageByteCount(n))));
}

InterleavedAudio InterleavedAudio::toEndFrom(int n) const
{
    if (n > m_sampleCount) {
        qWarning() << "InterleavedAudio::toEndFrom don't have enough samples" << n << m_sampleCount;
        n = m_sampleCount;
    }
    n = qMax(n, 0);
    return InterleavedAudio(m_spec, m_sampleCount - n, m_section.mid(int(m_spec.storageByteCount(n))));
}

void InterleavedAudio::copyFrom(const InterleavedAudio& source)
{
    if (source.m_spec != m_spec || source.m_sampleCount != m_sampleCount) {
        qWarning() << "InterleavedAudio::copyFrom incompatible spec or size";
        return;
    }
    m_section.setFrom(source.m_section);
}

// Peak of each channel between 0 and 1; channels without readable samples stay at 0.
AudioLevels InterleavedAudio::levels() const
{
    const int channelCount = qMax(channels(), 0);
    QVector<int> peaks(channelCount, 0);
    const Mem::ReadAccess access = m_section.read();
    const qint64 sampleTotal = qint64(qMax(m_sampleCount, 0)) * channelCount;
    if (access && channelCount > 0) {
        // Samples beyond the section are skipped rather than warned one by one.
        const qint64 available = qMin<qint64>(sampleTotal, access.length() / 2);
        const uchar* bytes = access.constData();
        for (qint64 i = 0; i < available; ++i) {
            qint16 sample;
            std::memcpy(&sample, bytes + 2 * i, sizeof sample);
            // -32768 has no positive counterpart in 16 bits; it reads as full scale.
            const int magnitude = sample == -32768 ? 32767 : qAbs(int(sample));
            // Interleaving makes i % channelCount the channel: in stereo, i = 5 belongs to channel
            // 1.
            int& peak = peaks[int(i % channelCount)];
            peak = qMax(peak, magnitude);
        }
    }
    AudioLevels result(channelCount, 0.0);
    for (int j = 0; j < channelCount; ++j)
        result.set(j, peaks.at(j) / 32767.0);
    return result;
}

// Gains are turned into integer factors where 65536 means 1.0: a gain of 0.5 is 32768, and a
// sample of 1000 becomes 500. Channels missing from gains read as 0.0 and are silenced.
void InterleavedAudio::applyGains(const AudioLevels& gains)
{
    const int channelCount = qMax(channels(), 0);
    if (channelCount == 0)
        return;
    QVector<qint64> factors(channelCount);
    for (int i = 0; i < channelCount; ++i) {
        // Bounded in double first: a huge or NaN gain must not reach the integer conversion.
        const double gain = gains.value(i) * 65536.0;
        // Limits the gain to the range -1 to 1, so this can lower or invert a signal but not
        // amplify it.
        factors[i] = std::isnan(gain) ? 0 : qint64(qBound(-65536.0, gain, 65536.0));
    }
    const Mem::WriteAccess access = m_section.write();
    if (!access)
        return;
    const qint64 sampleTotal = qMin<qint64>(qint64(qMax(m_sampleCount, 0)) * channelCount, access.length() / 2);
    uchar* bytes = access.data();
    for (qint64 i = 0; i < sampleTotal; ++i) {
        qint16 sample;
        std::memcpy(&sample, bytes + 2 * i, sizeof sample);
        // 64-bit product: -32768 x -65536 does not fit in 32 bits.
        const qint64 scaled = qint64(sample) * factors.at(int(i % channelCount)) / 65536;
        // Needed for -32768 at gain -1.0, which gives 32768 and is cut to 32767.
        sample = qint16(qBound<qint64>(-32768, scaled, 32767));
        std::memcpy(bytes + 2 * i, &sample, sizeof sample);
    }
}

} // namespace Media
