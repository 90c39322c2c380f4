/*
 * Copies the sound properties out of a descriptor's local set once, at construction, and serves
 * them from plain members afterwards. A property the set lacks is stored as 0 or false, so it
 * cannot be told from one that is stated as such. toVariant() puts the values under names for the
 * descriptor records.
 */
#include "media/reader/mxf/AudioEssenceDescriptor.h"

#include <QtCore/QVariantMap>

#include <tuple>

namespace Mxf {

// The properties are looked up by their local tags. The last step fills in a missing sample size
// or channel count, but only when the other is known and the division leaves no remainder: a block
// alignment of 6 with 2 channels is 3 bytes a sample, so 24 bits; 6 with 24 bits gives 2 channels.
// Without a block alignment both stay as read.
AudioEssenceDescriptor::AudioEssenceDescriptor(const Primer&, LocalSet set)
{
    m_length = set.int64Value(0x3002).value_or(0);
    m_bitsPerSample = set.int32Value(0x3d01).value_or(0);
    m_averageBytesPerSecond = set.int32Value(0x3d09).value_or(0);
    m_channels = set.int32Value(0x3d07).value_or(0);
    m_blockAlignment = set.int16Value(0x3d0a).value_or(0);
    m_audioRefLevel = set.int8Value(0x3d04).value_or(0);
    m_dialNorm = set.int8Value(0x3d0c).value_or(0);
    m_electroSpatialFormulation = set.uint8Value(0x3d05).value_or(0);
    m_locked = set.boolValue(0x3d02).value_or(false);
    m_linkedTrackId = set.uint32Value(0x3006).value_or(0);
    std::tie(m_sampleRateNumerator, m_sampleRateDenominator) = set.rationalValue(0x3d03);
    // A quantization or channel count of 0 is not given: the block alignment, one sample of every
    // channel, tells it from the other.
    if (m_blockAlignment > 0 && m_bitsPerSample == 0 && m_channels > 0 && m_blockAlignment % m_channels == 0
        && m_blockAlignment / m_channels <= 4)
        m_bitsPerSample = 8 * (m_blockAlignment / m_channels);
    else if (m_blockAlignment > 0 && m_channels == 0 && m_bitsPerSample > 0 && m_bitsPerSample % 8 == 0
             && m_blockAlignment % (m_bitsPerSample / 8) == 0)
        m_channels = m_blockAlignment / (m_bitsPerSample / 8);
}

AudioEssenceDescriptor::~AudioEssenceDescriptor() = default;

QVariant AudioEssenceDescriptor::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("channels"), m_channels);
    map.insert(QStringLiteral("bitsPerSample"), m_bitsPerSample);
    map.insert(QStringLiteral("blockAlignment"), m_blockAlignment);
    map.insert(QStringLiteral("locked"), m_locked);
    map.insert(QStringLiteral("audioRefLevel"), m_audioRefLevel);
    map.insert(QStringLiteral("dialNorm"), m_dialNorm);
    map.insert(QStringLiteral("electroSpatialFormulation"), m_electroSpatialFormulation);
    // A denominator of 0 or 1 gives the numerator as an integer, so 48000/1 is 48000; otherwise
    // the rate is a float. The edit rate below is the same fraction, left out for a denominator of
    // 0, which cannot be divided by.
    if (m_sampleRateDenominator <= 1)
        map.insert(QStringLiteral("sampleRate"), m_sampleRateNumerator);
    else
        map.insert(QStringLiteral("sampleRate"), float(m_sampleRateNumerator) / float(m_sampleRateDenominator));
    map.insert(QStringLiteral("length"), m_length);
    if (m_sampleRateDenominator > 0)
        map.insert(QStringLiteral("editRate"), float(m_sampleRateNumerator) / float(m_sampleRateDenominator));
    // A constant, not read from the set.
    map.insert(QStringLiteral("audioCodingFormat"), 1);
    map.insert(QStringLiteral("averageBytesPerSecond"), m_averageBytesPerSecond);
    return map;
}

} // namespace Mxf
