/*
 * Rewrites samples made of length-prefixed NAL units as Annex B data, in which start codes
 * separate the units. A converter's configure() has to succeed before transform() runs, because it
 * supplies the width of the length prefix and the stored parameter sets. For each packet,
 * transform() copies out the sample, splitNalUnits() locates the units and drops those
 * acceptsUnit() turns down, and the converter's rebuild() writes the result. Units are offsets
 * into the sample, so the sample has to outlive them. The two converters differ in how they parse
 * the configuration record, which units they accept and where they insert the stored sets.
 */
#include "media/reader/mov/MovAtomToByteStream.h"

#include "core/binary/BitReader.h"
#include "core/mem/Block.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"

namespace Media {

namespace MovByteStream {

constexpr char longStartCode[] = {0, 0, 0, 1};
constexpr char shortStartCode[] = {0, 0, 1};

// Reads bits of a slice header straight from the sample, most significant first.
class SliceHeaderBits
{
public:
    SliceHeaderBits(const char* bytes, int length)
        : m_bytes(reinterpret_cast<const uchar*>(bytes))
        , m_bits(qint64(length) * 8)
    {}

    // An unsigned Exp-Golomb value; absent when the bytes end first.
    std::optional<quint32> expGolomb()
    {
        // The count of leading zeros says how many bits follow the first 1. For the bits 00111,
        // zeros is 2, the remaining bits give 3, and the result is 4 - 1 + 3 = 6; a lone 1 gives
        // 0.
        int zeros = 0;
        for (;;) {
            if (m_at >= m_bits)
                return std::nullopt;
            if (bit() == 1)
                break;
            // With at most 31 zeros the largest result is 2^32 - 2, so neither the shift nor the
            // sum below can overflow 32 bits.
            if (++zeros > 31)
                return std::nullopt;
        }
        // Checked once for the whole suffix, because bit() itself does no bounds check.
        if (m_at + zeros > m_bits)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < zeros; ++i)
            value = (value << 1) | bit();
        return (quint32(1) << zeros) - 1 + value;
    }

private:
    quint32 bit()
    {
        const quint32 value = (m_bytes[m_at / 8] >> (7 - m_at % 8)) & 1;
        ++m_at;
        return value;
    }

    const uchar* m_bytes;
    qint64 m_bits;
    qint64 m_at = 0;
};

// Whether an H.264 NAL unit is a coded slice of type I (2 or 7).
bool isIntraSlice(const QByteArray& sample, const MovAtomToByteStream::NalUnit& unit)
{
    // A slice needs its one-byte NAL header and at least one byte of slice header to look at.
    if (unit.length < 2)
        return false;
    const int type = quint8(sample.at(unit.offset)) & 0x1F;
    if (type != 1 && type != 5)
        return false;
    // Sixteen bytes are enough: the longest value expGolomb() accepts takes 31 + 1 + 31 = 63 bits,
    // so the two values need at most 126 of the 128 bits.
    SliceHeaderBits bits(sample.constData() + unit.offset + 1, qMin(unit.length - 1, 16));
    const std::optional<quint32> firstMb = bits.expGolomb();
    const std::optional<quint32> sliceType = firstMb ? bits.expGolomb() : std::nullopt;
    return sliceType && (*sliceType == 2 || *sliceType == 7);
}

// A 16-bit length and that many bytes of the configuration record; absent when they are not there.
std::optional<QByteArray> readLengthPrefixed(Binary::BitReader& reader, const QByteArray& config)
{
    // The reader must cover the same bytes as `config` from its beginning and stand on a byte
    // boundary, since its byte position is used as an index into `config`.
    const std::optional<quint64> length = reader.readBits(16);
    if (!length)
        return std::nullopt;
    const int at = reader.bytePosition();
    // Skipping before cutting proves that the bytes exist; mid() alone would quietly return a
    // shorter array.
    if (!reader.skipBits(qint64(*length) * 8))
        return std::nullopt;
    return config.mid(at, int(*length));
}

} // namespace MovByteStream

using namespace MovByteStream;

PacketTransformer::~PacketTransformer() = default;

QVector<MovAtomToByteStream::NalUnit> MovAtomToByteStream::splitNalUnits(const QByteArray& sample) const
{
    QVector<NalUnit> units;
    const int l = m_nalLengthSize;
    int at = 0;
    // A bad length ends the loop but keeps the units found so far, as nothing after it can be
    // located reliably.
    while (at < sample.size()) {
        if (sample.size() - at < l) {
            warnSplit("not enough bytes for NAL length");
            break;
        }
        quint32 length = 0;
        for (int i = 0; i < l; ++i)
            length = (length << 8) | quint8(sample.at(at + i));
        // Only a four-byte prefix can set the top bit. Refusing it here keeps the int conversions
        // below from going negative.
        if (qint32(length) < 0) {
            warnSplit("NAL size invalid.");
            break;
        }
        // Done in 64 bits so that a huge length cannot wrap. With 10 bytes left and a four-byte
        // prefix, a length of 6 fits exactly and 7 is refused.
        if (qint64(sample.size() - at) < qint64(l) + length) {
            warnSplit("NAL size past end of packet.");
            break;
        }
        const NalUnit unit{at + l, int(length)};
        // A unit that is turned down is still stepped over below, so the units after it are found.
        if (acceptsUnit(sample, unit))
            units.append(unit);
        at += l + int(length);
    }
    return units;
}

// Consumes the first eight bits of the record, so both configure() methods count their later skips
// from the second byte. A record too short for them fails without a warning.
bool MovAtomToByteStream::readVersionOne(Binary::BitReader& reader, const char* converter)
{
    const std::optional<quint64> version = reader.readBits(8);
    if (!version)
        return false;
    if (*version != 1) {
        qCWarning(lcReader).noquote() << QString::fromLatin1(converter) + QStringLiteral(": only handle version 1");
        return false;
    }
    return true;
}

bool MovAtomToByteStream::acceptsUnit(const QByteArray&, const NalUnit&) const
{
    return true;
}

void MovAtomToByteStream::appendUnit(QByteArray& out, const QByteArray& sample, const NalUnit& unit, bool longStart)
{
    if (longStart)
        out.append(longStartCode, 4);
    else
        out.append(shortStartCode, 3);
    out.append(sample.constData() + unit.offset, unit.length);
}

// Takes ownership of the packet, which must not be null, and returns a new one. `index` only
// travels on to rebuild().
std::unique_ptr<AbstractPacket> MovAtomToByteStream::transform(int index, std::unique_ptr<AbstractPacket> packet)
{
    const QByteArray sample = packet->data().toByteArray();
    QByteArray out = rebuild(index, sample, splitNalUnits(sample));
    packet.reset();
    return std::make_unique<ByteArrayPacket>(out);
}

bool MovAvcToH264ByteStream::configure(const QByteArray& config)
{
    // Kept as a member because the parameter sets are cut out of it by byte position. Clearing the
    // lists keeps a second call from adding to the sets of the first.
    m_config = config;
    m_sps.clear();
    m_pps.clear();
    const Mem::BlockPtr block = Mem::Block::create(config);
    Binary::BitReader reader{Mem::Section(block)};
    if (!readVersionOne(reader, "MovAvcToH264ByteStream"))
        return false;
    // Together with the version byte this passes 38 bits, leaving the reader at the low two bits
    // of the fifth byte.
    if (!reader.skipBits(8 + 8 + 8 + 6)) {
        qCWarning(lcReader) << "MovAvcToH264ByteStream: config too short";
        return false;
    }
    const std::optional<quint64> lengthSizeMinusOne = reader.readBits(2);
    if (!lengthSizeMinusOne)
        return false;
    // The two bits hold 0 to 3, so the prefix is one to four bytes wide.
    m_nalLengthSize = int(*lengthSizeMinusOne) + 1;
    if (!reader.skipBits(3)) {
        qCWarning(lcReader) << "MovAvcToH264ByteStream: config too short";
        return false;
    }
    return readParameterSets(0, reader);
}

// The count argument goes unused, since this record carries two counts of its own. The five bits
// read first complete the byte whose upper three configure() skipped, which puts the
// length-prefixed sets on byte boundaries. A count of zero is accepted; a truncated set fails the
// whole record.
bool MovAvcToH264ByteStream::readParameterSets(int, Binary::BitReader& reader)
{
    const std::optional<quint64> spsCount = reader.readBits(5);
    if (!spsCount)
        return false;
    for (quint64 i = 0; i < *spsCount; ++i) {
        const std::optional<QByteArray> sps = readLengthPrefixed(reader, m_config);
        if (!sps)
            return false;
        m_sps.append(*sps);
    }
    const std::optional<quint64> ppsCount = reader.readBits(8);
    if (!ppsCount)
        return false;
    for (quint64 i = 0; i < *ppsCount; ++i) {
        const std::optional<QByteArray> pps = readLengthPrefixed(reader, m_config);
        if (!pps)
            return false;
        m_pps.append(*pps);
    }
    return true;
}

void MovAvcToH264ByteStream::warnSplit(const char* problem) const
{
    qCWarning(lcReader).noquote() << "MovAvcToH264ByteStream" << problem;
}

QByteArray MovAvcToH264ByteStream::rebuild(int index, const QByteArray& sample, const QVector<NalUnit>& units)
{
    // An upper bound: each stored set is written at most once and no start code is longer than
    // four bytes.
    qint64 reserve = 0;
    for (const QByteArray& set : m_sps + m_pps)
        reserve += set.size() + 4;
    for (const NalUnit& unit : units)
        reserve += unit.length + 4;
    QByteArray out;
    out.reserve(int(qMin<qint64>(reserve, std::numeric_limits<int>::max() / 2)));
    bool intraSeen = false;
    bool spsInSample = false;
    bool ppsInSample = false;
    for (const NalUnit& unit : units) {
        const int type = unit.length > 0 ? quint8(sample.at(unit.offset)) & 0x1F : -1;
        if (!intraSeen && isIntraSlice(sample, unit)) {
            qCDebug(lcReader) << "::isIFrame (MovAvcToH264ByteStream) Found I frame/slice at " << index;
            // SPS and PPS are decided separately. A set in the sample replaces the stored ones
            // only if it came before this slice; a later one does not undo what is written here.
            if (!spsInSample) {
                for (const QByteArray& sps : qAsConst(m_sps))
                    out.append(longStartCode, 4).append(sps);
            }
            if (!ppsInSample) {
                for (const QByteArray& pps : qAsConst(m_pps))
                    out.append(longStartCode, 4).append(pps);
            }
            appendUnit(out, sample, unit, false);
            intraSeen = true;
            continue;
        }
        if (type == 7) {
            qCWarning(lcReader) << "MovAvcToH264ByteStream::rebuildEncodedNals Found SPS in stream, will be used "
                                   "instead of the one found in the Mov Header";
            spsInSample = true;
        } else if (type == 8) {
            qCWarning(lcReader) << "MovAvcToH264ByteStream::rebuildEncodedNals Found PPS in stream, will be used "
                                   "instead of the one found in the Mov Header";
            ppsInSample = true;
        }
        // Parameter sets (7, 8) and access unit delimiters (9) take the four-byte start code,
        // other units the three-byte one.
        appendUnit(out, sample, unit, type == 7 || type == 8 || type == 9);
    }
    return out;
}

bool MovHevcToH265ByteStream::configure(const QByteArray& config)
{
    m_config = config;
    m_parameterSets.clear();
    // The reads up to the array count take 8 + 166 + 2 + 8 = 184 bits, or 23 bytes, so after this
    // check none of them can run out of data.
    if (config.size() < 32) {
        qCWarning(lcReader) << "MovHevcToH265ByteStream: config too short";
        return false;
    }
    const Mem::BlockPtr block = Mem::Block::create(config);
    Binary::BitReader reader{Mem::Section(block)};
    if (!readVersionOne(reader, "MovHevcToH265ByteStream"))
        return false;
    // profile space to temporalIdNested: 2+1+5+32+48+8+4+12+6+2+6+2+5+3+5+3+16+2+3+1 bits
    reader.skipBits(166);
    const std::optional<quint64> lengthSizeMinusOne = reader.readBits(2);
    if (lengthSizeMinusOne)
        m_nalLengthSize = int(*lengthSizeMinusOne) + 1;
    const int arrays = int(reader.readBits(8).value_or(0));
    return readParameterSets(arrays, reader);
}

bool MovHevcToH265ByteStream::readParameterSets(int count, Binary::BitReader& reader)
{
    for (int array = 0; array < count; ++array) {
        // Covers the three bytes of the array header read next, so those two reads cannot fail.
        if (m_config.size() - reader.bytePosition() < 8) {
            qCWarning(lcReader) << "MovHevcToH265ByteStream: element of array too short";
            return false;
        }
        // The unit type is not kept: the sets of all arrays end up in one list, in the order of
        // the record, and are written out in that order.
        reader.skipBits(8); // completeness, reserved, NAL unit type
        const quint64 units = reader.readBits(16).value_or(0);
        for (quint64 i = 0; i < units; ++i) {
            const std::optional<quint64> length = reader.readBits(16);
            if (!length || *length == 0) {
                qCWarning(lcReader) << "MovHevcToH265ByteStream: empty NALU";
                return false;
            }
            const int at = reader.bytePosition();
            if (!reader.skipBits(qint64(*length) * 8)) {
                qCWarning(lcReader) << "MovHevcToH265ByteStream: NALU too short";
                return false;
            }
            m_parameterSets.append(m_config.mid(at, int(*length)));
        }
    }
    return true;
}

bool MovHevcToH265ByteStream::acceptsUnit(const QByteArray& sample, const NalUnit& unit) const
{
    if (unit.length < 1)
        return false;
    // The type is the six bits below the top bit of the first header byte: 0x40 gives 32 and 0x26
    // gives 19. Types outside the ranges below never reach rebuild() through transform().
    const int type = (quint8(sample.at(unit.offset)) >> 1) & 0x3F;
    if ((type >= 0 && type <= 9) || (type >= 16 && type <= 21) || (type >= 32 && type <= 40))
        return true;
    if (type == 62)
        qCWarning(lcReader) << "Unsupported Dolby Vision NALU, shall be ignored for now!";
    else
        qCWarning(lcReader) << "Unknown NALU, shall be ignored!";
    return false;
}

void MovHevcToH265ByteStream::warnSplit(const char* problem) const
{
    qCWarning(lcReader).noquote() << "Media::MovHevcToH265ByteStream:" << problem;
}

QByteArray MovHevcToH265ByteStream::rebuild(int, const QByteArray& sample, const QVector<NalUnit>& units)
{
    QByteArray out;
    // The parameter sets go before each sample's first random access picture, as ffmpeg's own
    // conversion puts them: decoding can then start at any key frame.
    bool setsWritten = false;
    for (int i = 0; i < units.size(); ++i) {
        const NalUnit& unit = units.at(i);
        const int type = unit.length > 0 ? (quint8(sample.at(unit.offset)) >> 1) & 0x3F : -1;
        const bool randomAccess = type >= 16 && type <= 23;
        // Stored sets are inserted even if the sample carries its own. For units of types 35 and
        // 19, the output is the type 35 unit, the stored sets, then the type 19 unit.
        if (randomAccess && !setsWritten) {
            for (const QByteArray& set : qAsConst(m_parameterSets))
                out.append(longStartCode, 4).append(set);
            setsWritten = true;
        }
        // The index counts accepted units, so the long start code goes to the first one that was
        // kept, even when stored sets precede it.
        appendUnit(out, sample, unit, i == 0);
    }
    return out;
}

} // namespace Media
