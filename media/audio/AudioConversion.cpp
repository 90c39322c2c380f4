// InterleavedAudio::convertFrom: the supported rearrangements between audio packings.

#include "media/audio/InterleavedAudio.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

#include <cmath>
#include <cstring>

namespace Media {

namespace AudioConversion {

// Marks a destination byte that is filled with 0; it is negative so that it can't be mistaken for
// a source index.
constexpr qint8 Zero = -1;

// One pair of packings whose destination sample is made of source bytes (or zero bytes).
struct ByteMove
{
    // Functions rather than packing values, so the table holds plain addresses and needs no
    // packing built at start-up.
    AudioPacking (*source)();
    AudioPacking (*destination)();
    qint8 bytes[4];
};

// Position k of the byte list names the source byte that lands in destination byte k. For le24 to
// le24in32, the bytes 56 34 12 become 00 56 34 12. Narrowing drops the low bytes without rounding:
// be24 12 34 56 to le16 takes bytes 1 and 0 and gives 34 12. A pair that is not listed is not
// converted by this table.
const ByteMove byteMoves[] = {
    {&AudioPacking::le24, &AudioPacking::be24, {2, 1, 0}},
    {&AudioPacking::be24, &AudioPacking::le24, {2, 1, 0}},
    {&AudioPacking::le16, &AudioPacking::be16, {1, 0}},
    {&AudioPacking::be16, &AudioPacking::le16, {1, 0}},
    // 24 bits in 32 are kept in the high bytes in either order: a big-endian sample is bytes 0 to 2
    // with the zero byte last, as the readers below take it.
    {&AudioPacking::le24in32, &AudioPacking::be24in32, {3, 2, 1, 0}},
    {&AudioPacking::be24in32, &AudioPacking::le24in32, {3, 2, 1, 0}},
    {&AudioPacking::le32, &AudioPacking::be32, {3, 2, 1, 0}},
    {&AudioPacking::be32, &AudioPacking::le32, {3, 2, 1, 0}},
    {&AudioPacking::le24, &AudioPacking::le24in32, {Zero, 0, 1, 2}},
    {&AudioPacking::le24, &AudioPacking::be24in32, {2, 1, 0, Zero}},
    {&AudioPacking::le24, &AudioPacking::le16, {1, 2}},
    {&AudioPacking::le24in32, &AudioPacking::le16, {2, 3}},
    {&AudioPacking::le24in32, &AudioPacking::le24, {1, 2, 3}},
    {&AudioPacking::le24in32, &AudioPacking::be24, {3, 2, 1}},
    {&AudioPacking::be24, &AudioPacking::le16, {1, 0}},
    {&AudioPacking::be24, &AudioPacking::be24in32, {0, 1, 2, Zero}},
    {&AudioPacking::be24, &AudioPacking::le24in32, {Zero, 2, 1, 0}},
    {&AudioPacking::le16, &AudioPacking::le24, {Zero, 0, 1}},
    {&AudioPacking::le16, &AudioPacking::le24in32, {Zero, Zero, 0, 1}},
    {&AudioPacking::le16, &AudioPacking::le32, {Zero, Zero, 0, 1}},
    {&AudioPacking::be24in32, &AudioPacking::le16, {1, 0}},
    {&AudioPacking::be24in32, &AudioPacking::le24, {2, 1, 0}},
    {&AudioPacking::be24in32, &AudioPacking::be24, {0, 1, 2}},
    {&AudioPacking::le32, &AudioPacking::le16, {2, 3}},
    {&AudioPacking::be32, &AudioPacking::le16, {1, 0}},
    {&AudioPacking::be32, &AudioPacking::le24, {2, 1, 0}},
    {&AudioPacking::be64, &AudioPacking::le16, {1, 0}},
    {&AudioPacking::le64, &AudioPacking::le16, {6, 7}},
};

// The samples count covers all channels, so interleaving is kept as it is. The two buffers must
// not overlap: swapping a pair in place would overwrite a byte before it was read.
void moveSampleBytes(const ByteMove& move, const uchar* source, int sourceWidth, uchar* destination,
                     int destinationWidth, qint64 samples)
{
    for (qint64 i = 0; i < samples; ++i, source += sourceWidth, destination += destinationWidth) {
        // Stops at the destination width, so the unused tail of a shorter byte list is not read.
        for (int k = 0; k < destinationWidth; ++k)
            destination[k] = move.bytes[k] == Zero ? 0 : source[move.bytes[k]];
    }
}

// A float sample, clamped to -1..1 (NaN and infinities give 0), scaled by 32767 and truncated, in
// the precision of its own type.
template <typename Float, typename Word>
void floatsToLe16(const uchar* source, bool bigEndian, uchar* destination, qint64 samples)
{
    static_assert(sizeof(Float) == sizeof(Word), "a float and its bit pattern");
    for (qint64 i = 0; i < samples; ++i, source += sizeof(Word), destination += 2) {
        // The byte order is settled on the integer pattern, and memcpy then turns it into a float
        // without breaking the aliasing or alignment rules.
        Word bits = bigEndian ? qFromBigEndian<Word>(source) : qFromLittleEndian<Word>(source);
        Float value;
        std::memcpy(&value, &bits, sizeof value);
        // Must come before the cast below, since converting NaN or an infinity to an integer is
        // undefined.
        if (!std::isfinite(value))
            value = 0;
        value = qBound(Float(-1), value, Float(1));
        // 0.5 gives 16383.5 and is cut to 16383; -1 gives -32767, so -32768 does not occur.
        qToLittleEndian<qint16>(qint16(value * Float(32767)), destination);
    }
}

} // namespace AudioConversion

// Converts into this buffer's own packing and takes the frequency, channel count and sample count
// from the source. The checks and the search for a conversion come before any byte is written, so
// a false return leaves the samples, spec and count as they were.
bool InterleavedAudio::convertFrom(const InterleavedAudio& source)
{
    using namespace AudioConversion;
    const AudioPacking from = source.m_spec.packing();
    const AudioPacking to = m_spec.packing();
    // Widened to 64 bits before multiplying; negative counts act as 0. For 1920 sample frames of 2
    // channels it is 3840, which in a four-byte packing needs 15360 bytes.
    const qint64 samples = qint64(qMax(source.m_sampleCount, 0)) * qMax(source.channels(), 0);
    // The first test uses this buffer's own channel count, the second the source's. Both are
    // needed because the source may have more channels than the present spec says.
    if (m_section.length() < m_spec.storageByteCount(source.m_sampleCount)
        || m_section.length() < qint64(to.storageBytesPerSample()) * samples) {
        qWarning() << "Media::InterleavedAudio: can't convert: destination buffer is too small";
        return false;
    }
    if (source.m_section.length() < source.m_spec.storageByteCount(source.m_sampleCount)) {
        qWarning() << "Media::InterleavedAudio: can't convert : source buffer is too small";
        return false;
    }
    const Mem::ReadAccess in = source.m_section.read();
    if (!in) {
        qWarning() << "Media::InterleavedAudio: can't convert: source buffer is invalid";
        return false;
    }
    const Mem::WriteAccess out = m_section.write();
    if (!out) {
        qWarning() << "Media::InterleavedAudio: can't convert: destination buffer is invalid";
        return false;
    }
    if (from == to) {
        copyFrom(source);
        return true;
    }
    bool converted = false;
    for (const ByteMove& move : byteMoves) {
        if (move.source() == from && move.destination() == to) {
            moveSampleBytes(move, in.constData(), from.storageBytesPerSample(), out.data(), to.storageBytesPerSample(),
                            samples);
            converted = true;
            break;
        }
    }
    // Float packings are converted to le16 alone; any other destination falls through to the
    // warning.
    if (!converted && to == AudioPacking::le16() && from.isFloat() == 1) {
        converted = true;
        if (from == AudioPacking::be32float() || from == AudioPacking::le32float())
            floatsToLe16<float, quint32>(in.constData(), from.bigEndian(), out.data(), samples);
        else if (from == AudioPacking::be64float() || from == AudioPacking::le64float())
            floatsToLe16<double, quint64>(in.constData(), from.bigEndian(), out.data(), samples);
        else
            converted = false;
    }
    if (!converted) {
        qWarning().noquote() << "Media::InterleavedAudio: can't convert" << from.toString() << "to" << to.toString();
        return false;
    }
    // Set last, once the samples are in place, so the spec describes what the buffer now holds.
    m_spec = AudioSpec(to, source.m_spec.frequency(), source.channels());
    m_sampleCount = source.m_sampleCount;
    return true;
}

} // namespace Media
