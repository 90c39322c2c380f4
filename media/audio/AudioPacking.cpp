/*
 * Builds the four-field description of a sample, prints it for logs and compares it field by
 * field.
 */
#include "media/audio/AudioPacking.h"

namespace Media {

AudioPacking::AudioPacking(qint32 bits, qint32 bigEndian)
    : AudioPacking(bits, bigEndian, bits, 0)
{}

AudioPacking::AudioPacking(qint32 bits, qint32 bigEndian, qint32 storageBits, qint32 isFloat)
    : m_bits(bits)
    , m_bigEndian(bigEndian)
    , m_storageBits(storageBits)
    , m_isFloat(isFloat)
{}

QString AudioPacking::toString() const
{
    QString text = (m_bigEndian ? QStringLiteral("be ") : QStringLiteral("le ")) + QString::number(m_bits);
    if (m_storageBits != m_bits)
        text += QStringLiteral(" in %1").arg(m_storageBits);
    if (m_isFloat == 1)
        text += QStringLiteral(" float");
    return text;
}

// The padding counts too: (24, 0, 24, 0) and (24, 0, 32, 0) differ though both carry 24 bits,
// which keeps pcm24le and pcm24in32le apart in AudioEncoding::fromAudioPacking.
bool AudioPacking::operator==(const AudioPacking& other) const
{
    return m_bits == other.m_bits && m_bigEndian == other.m_bigEndian && m_storageBits == other.m_storageBits
        && m_isFloat == other.m_isFloat;
}

} // namespace Media

QDebug operator<<(QDebug debug, const Media::AudioPacking& packing)
{
    return debug << packing.toString();
}
