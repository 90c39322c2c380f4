/*
 * Unpacks SMPTE 302M packets into little-endian samples and serves them as 16-bit audio, with the
 * unpacked samples themselves as the raw view. decodeData() unpacks each whole group through
 * m_scratch and appends the result to m_buffer; read() takes whole frames from the front of it.
 * Groups hold two samples whatever the channel count, so a frame may be completed only by a later
 * packet.
 */
#include "media/reader/decoding/aes3/Aes3_302mDecoder.h"

#include "media/reader/decoding/AudioReads.h"
#include "media/reader/decoding/DecoderLogging.h"

#include <array>

namespace Media {

namespace {

// Bit n moves to bit 7 - n, so 0x01 becomes 0x80 and 0x16 becomes 0x68.
constexpr std::array<uchar, 256> makeBitReversal()
{
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((i >> bit) & 1) << (7 - bit);
        table[size_t(i)] = uchar(reversed);
    }
    return table;
}

// SMPTE 302M sends each sample least significant bit first.
constexpr std::array<uchar, 256> bitReversal = makeBitReversal();

uchar rev(quint32 value)
{
    return bitReversal[value & 0xFF];
}

// Bytes in and out of one group.
struct Smpte302mGroup
{
    int in = 0;
    int out = 0;
};

// A group is two samples, each followed by 4 auxiliary bits: 2 * 20 bits make 5 bytes, 2 * 24 make
// 6 and 2 * 28 make 7. Other depths give zeros, which decodeData() takes as nothing to unpack.
Smpte302mGroup smpte302mGroup(int bitsPerSample)
{
    switch (bitsPerSample) {
    case 16:
        return {5, 4};
    case 20:
        return {6, 6};
    case 24:
        return {7, 6};
    default:
        return {};
    }
}

void unpackSmpte302mGroup(int bitsPerSample, const uchar* in, uchar* out)
{
    if (bitsPerSample == 16) {
        out[0] = rev(in[0]);
        out[1] = rev(in[1]);
        // The first 4 of these 24 bits are the first sample's auxiliary bits; the second sample is
        // the next 16, and the last 4 are dropped too.
        const quint32 v = quint32(in[2]) << 16 | quint32(in[3]) << 8 | in[4];
        out[2] = rev(v >> 12);
        out[3] = rev(v >> 4);
    } else if (bitsPerSample == 20) {
        for (int h = 0; h < 2; ++h) {
            const quint32 v = quint32(in[3 * h]) << 16 | quint32(in[3 * h + 1]) << 8 | in[3 * h + 2];
            // Only 4 bits are left here, and reversing puts them in the high half of the byte: 0x8
            // becomes 0x10. The 20-bit sample thus fills the top of its 3 bytes, over 4 zero bits.
            out[3 * h] = rev(v >> 20);
            out[3 * h + 1] = rev(v >> 12);
            out[3 * h + 2] = rev(v >> 4);
        }
    } else {
        out[0] = rev(in[0]);
        out[1] = rev(in[1]);
        out[2] = rev(in[2]);
        // The top 4 bits of in[3] are again auxiliary; shifting by 20 starts the second sample at
        // that byte's low half.
        const quint32 v = quint32(in[3]) << 24 | quint32(in[4]) << 16 | quint32(in[5]) << 8 | in[6];
        out[3] = rev(v >> 20);
        out[4] = rev(v >> 12);
        out[5] = rev(v >> 4);
    }
}

} // namespace

// 20 bits round up to 3 bytes, so a stereo frame takes 6.
Aes3_302mDecoder::Aes3_302mDecoder(int frequency, int channels, int bitsPerSample)
    : AudioDecoder(frequency, channels)
    , m_bitsPerSample(bitsPerSample)
    , m_bytesPerSample((bitsPerSample + 7) / 8)
    , m_bytesPerFrame(qMax(channels, 0) * ((bitsPerSample + 7) / 8))
{}

Aes3_302mDecoder::~Aes3_302mDecoder() = default;

AudioSpec Aes3_302mDecoder::inputSpec()
{
    const int bits = m_bytesPerSample == 2 ? 16 : 24;
    return AudioSpec(AudioPacking(bits, 0, bits, 0), frequency(), channelCount());
}

int Aes3_302mDecoder::decodeData(const Mem::Section& packet)
{
    const int length = packet.length();
    if (!m_scratch)
        m_scratch = Mem::Block::create(qMax(length, 1));
    if (!m_scratch)
        return 0;
    if (length > m_scratch->size()) {
        qCWarning(lcDecoder).noquote()
            << QStringLiteral("Size of the pre-allocated buffer (%1) used for transformation is smaller than the bytes "
                              "to be processed (%2)")
                   .arg(m_scratch->size())
                   .arg(length);
        return 0;
    }
    const Smpte302mGroup group = smpte302mGroup(m_bitsPerSample);
    const Mem::ReadAccess bytes = packet.read();
    if (!bytes || group.in == 0)
        return length;
    // Only whole groups: a partial last group would read past the packet.
    const int groups = length / group.in;
    if (groups * group.in != length)
        qCWarning(lcDecoder) << "Aes3_302mDecoder: dropped a partial group of" << length - groups * group.in << "bytes";
    uchar* out = m_scratch->data();
    // No group grows when unpacked, so a packet that fits the scratch block also fits once
    // unpacked.
    if (qint64(groups) * group.out > m_scratch->size())
        return 0;
    for (int g = 0; g < groups; ++g)
        unpackSmpte302mGroup(m_bitsPerSample, bytes.constData() + g * group.in, out + g * group.out);
    m_buffer.append(reinterpret_cast<const char*>(out), groups * group.out);
    return length;
}

int Aes3_302mDecoder::samplesAvailableCount()
{
    // Zero channels make a zero frame size, which must not divide.
    return m_bytesPerFrame > 0 ? m_buffer.size() / m_bytesPerFrame : 0;
}

void Aes3_302mDecoder::read(const InterleavedAudio& decodedView, const InterleavedAudio& rawView)
{
    InterleavedAudio decoded = decodedView;
    InterleavedAudio raw = rawView;
    const int frames
        = limitAudioRead(decoded, raw, samplesAvailableCount(), "RawAudioDecoder: too many samples requested");
    const int channels = qMin(decoded.spec().channels(), channelCount());
    const int outChannels = decoded.spec().channels();
    Mem::WriteAccess out = Mem::Section(decoded.section()).write();
    Mem::WriteAccess rawOut = raw.isNull() ? Mem::WriteAccess() : Mem::Section(raw.section()).write();
    const int rawChannels = raw.isNull() ? 0 : raw.spec().channels();
    const auto* source = reinterpret_cast<const uchar*>(m_buffer.constData());
    for (int i = 0; i < frames && out; ++i) {
        for (int j = 0; j < channels; ++j) {
            const uchar* sample = source + qint64(i) * m_bytesPerFrame + j * m_bytesPerSample;
            quint32 value = 0;
            for (int b = 0; b < m_bytesPerSample; ++b)
                value |= quint32(sample[b]) << (8 * b);
            // Drops the low byte of a 3-byte sample: 0x123456 gives 0x1234, while a 2-byte sample
            // shifts by 0.
            const quint16 top = quint16(value >> (8 * (m_bytesPerSample - 2)));
            const qint64 at = (qint64(i) * outChannels + j) * 2;
            if (at + 2 <= out.length()) {
                out.data()[at] = uchar(top);
                out.data()[at + 1] = uchar(top >> 8);
            }
            const qint64 rawAt = (qint64(i) * rawChannels + j) * m_bytesPerSample;
            if (rawOut && j < rawChannels && rawAt + m_bytesPerSample <= rawOut.length())
                std::copy_n(sample, m_bytesPerSample, rawOut.data() + rawAt);
        }
    }
    m_buffer.remove(0, int(qMin<qint64>(qint64(frames) * m_bytesPerFrame, m_buffer.size())));
}

} // namespace Media
