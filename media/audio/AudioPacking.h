/*
 * Describes one sample by its significant bits, its byte order, the width it is stored in and
 * whether it is floating point. Values are built by the named factories or the constructors,
 * cannot be changed afterwards except by assignment, and are compared and printed as a whole.
 */
#pragma once

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace Media {

// How one stored audio sample is laid out. A packing whose bits are 0 is the null packing.
class AudioPacking
{
public:
    AudioPacking() = default;
    // An integer sample stored without padding: AudioPacking(16, 1) equals be16().
    AudioPacking(qint32 bits, qint32 bigEndian);
    AudioPacking(qint32 bits, qint32 bigEndian, qint32 storageBits, qint32 isFloat);

    static AudioPacking le16() { return {16, 0, 16, 0}; }
    static AudioPacking le24() { return {24, 0, 24, 0}; }
    static AudioPacking le24in32() { return {24, 0, 32, 0}; }
    static AudioPacking le32() { return {32, 0, 32, 0}; }
    static AudioPacking le32float() { return {32, 0, 32, 1}; }
    static AudioPacking le64() { return {64, 0, 64, 0}; }
    static AudioPacking le64float() { return {64, 0, 64, 1}; }
    static AudioPacking be16() { return {16, 1, 16, 0}; }
    static AudioPacking be24() { return {24, 1, 24, 0}; }
    static AudioPacking be24in32() { return {24, 1, 32, 0}; }
    static AudioPacking be32() { return {32, 1, 32, 0}; }
    static AudioPacking be32float() { return {32, 1, 32, 1}; }
    static AudioPacking be64() { return {64, 1, 64, 0}; }
    static AudioPacking be64float() { return {64, 1, 64, 1}; }

    qint32 bits() const { return m_bits; }
    qint32 bigEndian() const { return m_bigEndian; }
    qint32 storageBits() const { return m_storageBits; }
    qint32 isFloat() const { return m_isFloat; }

    bool isNull() const { return m_bits == 0; }
    // Whole bytes only, as the division drops a remainder. 24 in 32 gives 3 here and 4 from
    // storageBytesPerSample(), which is the one to step through memory with.
    int bytesPerSample() const { return m_bits / 8; }
    int storageBytesPerSample() const { return m_storageBits / 8; }

    // "le 16", "be 24 in 32", "le 32 float".
    QString toString() const;

    bool operator==(const AudioPacking& other) const;
    bool operator!=(const AudioPacking& other) const { return !(*this == other); }

private:
    qint32 m_bits = 0;
    qint32 m_bigEndian = 0;
    // Width of the slot a sample occupies; equal to m_bits when there is no padding.
    qint32 m_storageBits = 0;
    qint32 m_isFloat = 0;
};

} // namespace Media

// The text form, as a quoted string.
QDebug operator<<(QDebug debug, const Media::AudioPacking& packing);

Q_DECLARE_METATYPE(Media::AudioPacking)
