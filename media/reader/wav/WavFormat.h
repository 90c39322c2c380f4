#pragma once

#include <QtCore/QtGlobal>

namespace Binary {
class Reader;
}

namespace Wav {

// The values of a WAVE "fmt " chunk; all 0 unless a plausible chunk was read.
class Format
{
public:
    enum Kind : qint32 { Unknown = 0, IntegerPcm = 1, IeeeFloat = 2, ALaw = 3, MuLaw = 4 };

    Format() = default;
    // Reads a "fmt " body, including the WAVE_FORMAT_EXTENSIBLE sub-format.
    explicit Format(Binary::Reader body);

    Kind kind() const { return m_kind; }
    qint32 bits() const { return m_bits; }
    qint32 channels() const { return m_channels; }
    qint32 frequency() const { return m_frequency; }
    // Whole bytes per sample: a 12-bit sample occupies 2.
    qint32 bytesPerSample() const { return (m_bits + 7) / 8; }

private:
    Kind m_kind = Unknown;
    qint32 m_bits = 0;
    qint32 m_channels = 0;
    qint32 m_frequency = 0;
};

} // namespace Wav
