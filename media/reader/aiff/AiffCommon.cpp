// The "COMM" chunk of AIFF 1.3 and of AIFF-C (the draft of 1991), with the compression types that
// writers use for uncompressed and companded sound ("NONE", "twos", "sowt", "fl32", "fl64",
// "alaw", "ulaw").
#include "media/reader/aiff/AiffCommon.h"

#include "core/binary/Reader.h"
#include "core/text/QuotedPrefix.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <cmath>

namespace Aiff {

namespace {

// "NONE" must match exactly, while the other types match in any case: "FL32" gives Float32, but
// "none" gives Unknown.
Common::Compression compressionFor(const QByteArray& type)
{
    if (type == "NONE")
        return Common::BigEndian;
    const QByteArray lower = type.toLower();
    if (lower == "twos")
        return Common::BigEndian;
    if (lower == "sowt")
        return Common::LittleEndian;
    if (lower == "fl32")
        return Common::Float32;
    if (lower == "fl64")
        return Common::Float64;
    if (lower == "alaw")
        return Common::ALaw;
    if (lower == "ulaw")
        return Common::MuLaw;
    return Common::Unknown;
}

} // namespace

// Needs 10 readable bytes: a sign bit, 15 bits of exponent, then a 64-bit mantissa with an
// explicit integer bit. The 16446 is the exponent bias 16383 plus the 63 bits below that integer
// bit. For 48000 Hz the exponent is 16398 and the mantissa 48000 * 2^48, so scaling by 2^(16398 -
// 16446) gives 48000.
double Common::extendedToDouble(const uchar* bytes)
{
    const bool negative = bytes[0] & 0x80;
    const int exponent = ((bytes[0] & 0x7f) << 8) | bytes[1];
    const quint64 mantissa = qFromBigEndian<quint64>(bytes + 2);
    const double value = std::ldexp(double(mantissa), exponent - 16446);
    return negative ? -value : value;
}

qint32 Common::bytesPerSample() const
{
    switch (m_compression) {
    case BigEndian:
    case LittleEndian:
        // Rounds up to whole bytes, so 20-bit samples take (20 + 7) / 8 = 3.
        return (m_bits + 7) / 8;
    case Float32:
        return 4;
    case Float64:
        return 8;
    case ALaw:
    case MuLaw:
        return 1;
    case Unknown:
        break;
    }
    return 0;
}

// Reads the fields in file order and assigns the members only after every check has passed, so a
// short or implausible chunk leaves them all as they were initialised.
Common::Common(Binary::Reader body)
{
    const qint64 start = body.position();
    const std::optional<quint16> channels = body.readUInt16();
    const std::optional<quint32> frames = body.readUInt32();
    const std::optional<quint16> bits = body.readUInt16();
    if (!channels || !frames || !bits)
        return;
    const QByteArray rate = body.readBytes(10);
    if (rate.size() != 10)
        return;
    const double frequency = extendedToDouble(reinterpret_cast<const uchar*>(rate.constData()));
    QByteArray type = "NONE";
    // A plain AIFF chunk ends after the rate and keeps "NONE"; if anything follows, a full
    // four-byte type is required.
    if (!body.atEnd()) {
        type = body.readBytes(4);
        if (type.size() != 4)
            return;
    }
    // The counts are unsigned in the file; read as signed, they are checked as such.
    const qint32 bitCount = qint16(*bits);
    const qint32 channelCount = qint16(*channels);
    if (bitCount < 1 || bitCount > 200) {
        qCWarning(Media::lcFileFormat) << "Aiff::Common: implausible bit depth" << bitCount << "in" << body.sourceName()
                                       << "at" << start;
        return;
    }
    // The upper bound also keeps the conversion to qint32 below within range.
    if (!std::isfinite(frequency) || frequency < 1000 || frequency > 200000) {
        qCWarning(Media::lcFileFormat) << "Aiff::Common: implausible frequency" << frequency << "in"
                                       << body.sourceName() << "at" << start;
        return;
    }
    if (channelCount < 1 || channelCount > 100) {
        qCWarning(Media::lcFileFormat) << "Aiff::Common: implausible channel count" << channelCount << "in"
                                       << body.sourceName() << "at" << start;
        return;
    }
    m_bits = bitCount;
    m_frequency = qint32(frequency + 0.5);
    m_channels = channelCount;
    m_frames = *frames;
    // An unrecognised type only warns: the other fields stay set, but bytesPerSample() is then 0,
    // so check it before dividing by it.
    m_compression = compressionFor(type);
    if (m_compression == Unknown)
        qCWarning(Media::lcFileFormat).noquote() << "Aiff::Common: compression id" << Core::quotedPrefix(type)
                                                 << "not recognised in" << body.sourceName() << "at" << start;
}

} // namespace Aiff
