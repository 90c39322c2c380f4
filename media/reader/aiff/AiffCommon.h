#pragma once

#include <QtCore/QtGlobal>

namespace Binary {
class Reader;
}

namespace Aiff {

// The values of an AIFF or AIFF-C "COMM" chunk; the defaults stay unless a plausible chunk was
// read.
class Common
{
public:
    enum Compression : qint32 {
        Unknown = 0,
        BigEndian = 1,
        LittleEndian = 2,
        Float32 = 3,
        Float64 = 4,
        ALaw = 5,
        MuLaw = 6
    };

    Common() = default;
    explicit Common(Binary::Reader body);

    qint32 bits() const { return m_bits; }
    qint32 frequency() const { return m_frequency; }
    qint32 channels() const { return m_channels; }
    quint32 frames() const { return m_frames; }
    Compression compression() const { return m_compression; }
    // Bytes each sample takes in the sound data; 0 for an unknown compression.
    qint32 bytesPerSample() const;

    // An 80-bit IEEE 754 extended number, big-endian, as AIFF stores its sample rate.
    static double extendedToDouble(const uchar* bytes);

private:
    qint32 m_bits = -1;
    qint32 m_frequency = -1;
    qint32 m_channels = 0;
    quint32 m_frames = 0;
    Compression m_compression = Unknown;
};

} // namespace Aiff
