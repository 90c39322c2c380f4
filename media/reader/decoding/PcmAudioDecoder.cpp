/*
 * Buffers packet bytes as they come and converts them to 16-bit samples when read. decodeData()
 * appends to m_pending, samplesAvailableCount() counts the whole frames past m_pendingStart, and
 * read() converts from there and moves that offset on. The pcmFormats table ties each format to
 * its encoding and stored sample size, which the frame arithmetic relies on. A frame split between
 * two packets waits in the buffer for its remaining bytes, and reset() discards whatever is held.
 */
#include "media/reader/decoding/PcmAudioDecoder.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QtEndian>

#include <cmath>
#include <cstring>

namespace Media {

namespace {

// The encoding is held as a function, called when formatFor() compares, while the packing gives
// the stored sample's size.
struct PcmFormatInfo
{
    PcmAudioDecoder::Format format;
    AudioEncoding (*encoding)();
    AudioPacking packing;
};

const PcmFormatInfo pcmFormats[] = {
    {PcmAudioDecoder::Format::S8, &AudioEncoding::pcm8s, {8, 0, 8, 0}},
    {PcmAudioDecoder::Format::U8, &AudioEncoding::pcm8u, {8, 0, 8, 0}},
    {PcmAudioDecoder::Format::S16LE, &AudioEncoding::pcm16le, AudioPacking::le16()},
    {PcmAudioDecoder::Format::S16BE, &AudioEncoding::pcm16be, AudioPacking::be16()},
    {PcmAudioDecoder::Format::S24LE, &AudioEncoding::pcm24le, AudioPacking::le24()},
    {PcmAudioDecoder::Format::S24BE, &AudioEncoding::pcm24be, AudioPacking::be24()},
    {PcmAudioDecoder::Format::S32LE, &AudioEncoding::pcm32le, AudioPacking::le32()},
    {PcmAudioDecoder::Format::F32LE, &AudioEncoding::pcmf32le, AudioPacking::le32float()},
    {PcmAudioDecoder::Format::S32BE, &AudioEncoding::pcm32be, AudioPacking::be32()},
    {PcmAudioDecoder::Format::F32BE, &AudioEncoding::pcmf32be, AudioPacking::be32float()},
    {PcmAudioDecoder::Format::F64LE, &AudioEncoding::pcmf64le, AudioPacking::le64float()},
    {PcmAudioDecoder::Format::S64LE, &AudioEncoding::pcm64le, AudioPacking::le64()},
    {PcmAudioDecoder::Format::S64BE, &AudioEncoding::pcm64be, AudioPacking::be64()},
    {PcmAudioDecoder::Format::ALaw, &AudioEncoding::alaw, {8, 0, 8, 0}},
    {PcmAudioDecoder::Format::MuLaw, &AudioEncoding::mulaw, {8, 0, 8, 0}},
};

// Every Format value needs a row in pcmFormats: a lookup that finds none runs into Q_UNREACHABLE,
// which is undefined behaviour.
const PcmFormatInfo& pcmFormatInfo(PcmAudioDecoder::Format format)
{
    for (const PcmFormatInfo& info : pcmFormats) {
        if (info.format == format)
            return info;
    }
    Q_UNREACHABLE();
}

// Rounds before clipping, so a full-scale float of 1.0, scaled to 32768, becomes 32767. In the
// default rounding mode ties go to the even number: 2.5 gives 2. NaN becomes silence.
qint16 clipToInt16(double scaled)
{
    const double rounded = std::nearbyint(scaled);
    if (!(rounded > -32768.0)) // also NaN
        return std::isnan(rounded) ? 0 : -32768;
    return rounded >= 32767.0 ? 32767 : qint16(rounded);
}

// After the XOR, bit 7 set means positive, the reverse of mu-law. Segment 0 is linear and each
// later one doubles the step: 0xD5 becomes 0x80 and gives 8, while 0xAA becomes 0xFF and gives
// (240 + 264) << 6 = 32256.
qint16 decodeALaw(quint8 value)
{
    value ^= 0x55;
    int magnitude = (value & 0x0f) << 4;
    const int segment = (value & 0x70) >> 4;
    if (segment == 0)
        magnitude += 8;
    else
        magnitude = (magnitude + 0x108) << (segment - 1);
    return qint16((value & 0x80) ? magnitude : -magnitude);
}

// The bias 0x84 is added before the shift and taken off after it, so that 0xFF decodes to exactly
// 0. Byte 0x00 inverts to 0xFF and gives -((120 + 132) << 7) + 132 = -32124.
qint16 decodeMuLaw(quint8 value)
{
    value = ~value;
    const int magnitude = ((((value & 0x0f) << 3) + 0x84) << ((value & 0x70) >> 4)) - 0x84;
    return qint16((value & 0x80) ? -magnitude : magnitude);
}

qint16 decodePcmSample(PcmAudioDecoder::Format format, const uchar* p)
{
    using F = PcmAudioDecoder::Format;
    switch (format) {
    case F::S8:
        return qint16(quint16(p[0]) << 8);
    case F::U8:
        // Flipping the top bit moves the unsigned midpoint to zero: 0x80 gives 0 and 0xFF gives
        // 0x7F00.
        return qint16(quint16(p[0] ^ 0x80) << 8);
    case F::S16LE:
    case F::S24LE:
    case F::S32LE:
    case F::S64LE:
        // The top two bytes of a little-endian sample are its last two.
        return qFromLittleEndian<qint16>(p + pcmFormatInfo(format).packing.bytesPerSample() - 2);
    case F::S16BE:
    case F::S24BE:
    case F::S32BE:
    case F::S64BE:
        // Big-endian samples start with their top two bytes whatever their width: 12 34 56 gives
        // 0x1234.
        return qFromBigEndian<qint16>(p);
    case F::F32LE:
        return clipToInt16(double(qFromLittleEndian<float>(p)) * 32768.0);
    case F::F32BE:
        return clipToInt16(double(qFromBigEndian<float>(p)) * 32768.0);
    case F::F64LE:
        return clipToInt16(qFromLittleEndian<double>(p) * 32768.0);
    case F::ALaw:
        return decodeALaw(p[0]);
    case F::MuLaw:
        return decodeMuLaw(p[0]);
    }
    return 0;
}

} // namespace

PcmAudioDecoder::PcmAudioDecoder(Format format, int frequency, int channels)
    : AudioDecoder(frequency, channels)
    , m_format(format)
{}

PcmAudioDecoder::~PcmAudioDecoder() = default;

std::optional<PcmAudioDecoder::Format> PcmAudioDecoder::formatFor(const AudioEncoding& encoding)
{
    for (const PcmFormatInfo& info : pcmFormats) {
        if (encoding == info.encoding())
            return info.format;
    }
    return std::nullopt;
}

// A negative channel count gives 0, which callers test for before they divide by it or buffer
// anything.
int PcmAudioDecoder::bytesPerFrame() const
{
    return pcmFormatInfo(m_format).packing.bytesPerSample() * qMax(channelCount(), 0);
}

void PcmAudioDecoder::reset()
{
    m_pending.clear();
    m_pendingStart = 0;
}

// Describes the samples as stored in the packets, not the le16 that read() writes.
AudioSpec PcmAudioDecoder::inputSpec()
{
    return AudioSpec(pcmFormatInfo(m_format).packing, frequency(), channelCount());
}

int PcmAudioDecoder::decodeData(const Mem::Section& packet)
{
    const Mem::ReadAccess in = packet.read();
    if (!in || bytesPerFrame() <= 0)
        return 0;
    // Bytes already read are dropped here, before the append, so the buffer holds only what is
    // still unread plus the new packet.
    if (m_pendingStart > 0) {
        m_pending.remove(0, m_pendingStart);
        m_pendingStart = 0;
    }
    m_pending.append(reinterpret_cast<const char*>(in.constData()), in.length());
    return in.length();
}

int PcmAudioDecoder::samplesAvailableCount()
{
    const int frameBytes = bytesPerFrame();
    // The division leaves out an incomplete last frame: 10 unread bytes of 16-bit stereo count as
    // 2 frames, and 2 bytes stay behind.
    return frameBytes > 0 ? (m_pending.size() - m_pendingStart) / frameBytes : 0;
}

// Every early return comes before m_pendingStart moves, so a refused read consumes nothing and the
// same frames can be read again.
void PcmAudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio& raw)
{
    if (decoded.sampleCount() <= 0)
        return;
    if (decoded.packing() != AudioPacking::le16() || decoded.channels() != channelCount()) {
        qCWarning(lcReader) << "PcmAudioDecoder::read: can't decode into" << decoded.packing() << "with"
                            << decoded.channels() << "channels";
        return;
    }
    // Asking for more frames than are buffered converts just those there are.
    const int frames = qMin(decoded.sampleCount(), samplesAvailableCount());
    const int frameBytes = bytesPerFrame();
    const int sampleBytes = pcmFormatInfo(m_format).packing.bytesPerSample();
    Mem::Section out = decoded.section();
    const Mem::WriteAccess write = out.write();
    const qint64 samples = qint64(frames) * channelCount();
    if (!write || write.length() < samples * 2) {
        qCWarning(lcReader) << "PcmAudioDecoder::read: decoded buffer is too small";
        return;
    }
    const uchar* in = reinterpret_cast<const uchar*>(m_pending.constData()) + m_pendingStart;
    for (qint64 i = 0; i < samples; ++i)
        qToLittleEndian(decodePcmSample(m_format, in + i * sampleBytes), write.data() + i * 2);
    // The raw copy is optional and holds the same frames unconverted. A shorter raw buffer gets
    // fewer of them, yet all the decoded frames still count as consumed.
    if (!raw.isNull() && raw.sampleCount() > 0) {
        Mem::Section rawOut = raw.section();
        const Mem::WriteAccess rawWrite = rawOut.write();
        const qint64 bytes = qint64(qMin(frames, raw.sampleCount())) * frameBytes;
        if (rawWrite && rawWrite.length() >= bytes)
            std::memcpy(rawWrite.data(), in, size_t(bytes));
    }
    m_pendingStart += frames * frameBytes;
}

} // namespace Media
