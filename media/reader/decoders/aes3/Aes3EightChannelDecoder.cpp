/*
 * Unpacks eight-channel AES3 packets into 16-bit samples and, on request, the raw samples beside
 * them. decodeData() checks a packet's header and appends its frames, still packed, to m_buffer;
 * read() later converts frames from the front of that buffer and removes them. The three
 * subclasses differ in how convertWord() cuts a sample out of its four-byte word and in the raw
 * format inputSpec() declares.
 */
#include "media/reader/decoders/aes3/Aes3EightChannelDecoder.h"

#include "media/reader/mainconcept/MainConceptLogging.h"

namespace Media {

namespace {
constexpr int aes3HeaderBytes = 4;
// Eight channels of one four-byte word each; the word offset j * 4 in read() relies on this.
constexpr int aes3FrameBytes = 32;
constexpr int aes3Channels = 8;
} // namespace

Aes3EightChannelDecoder::Aes3EightChannelDecoder(const char* name, int frequency, int channels)
    : AudioDecoder(frequency, channels)
    , m_name(name)
{}

Aes3EightChannelDecoder::~Aes3EightChannelDecoder() = default;

int Aes3EightChannelDecoder::decodeData(const Mem::Section& packet)
{
    if (!isInitialised())
        return 0;
    const Mem::ReadAccess bytes = packet.read();
    const int length = packet.length();
    if (!bytes || length < aes3HeaderBytes) {
        qCWarning(lcDecoder).noquote() << QStringLiteral("%1: incoming packet too small").arg(QLatin1String(m_name));
        // A refused packet still counts as taken in full, so the caller moves past it instead of
        // offering it again.
        return length;
    }
    // The frame count is little-endian in header bytes 1 and 2: 0x40 and 0x06 give 0x0640 = 1600
    // frames, which need 1600 * 32 = 51200 bytes after the header.
    const int frames = bytes.constData()[1] | bytes.constData()[2] << 8;
    if (length - aes3HeaderBytes < frames * aes3FrameBytes) {
        qCWarning(lcDecoder).noquote() << QStringLiteral("%1:").arg(QLatin1String(m_name))
                                       << "sample count looks too big for packet size";
        return length;
    }
    m_buffer.append(reinterpret_cast<const char*>(bytes.constData()) + aes3HeaderBytes, frames * aes3FrameBytes);
    return length;
}

int Aes3EightChannelDecoder::samplesAvailableCount()
{
    // Counts frames, not single samples: 64 buffered bytes are 2, whatever the number of output
    // channels.
    return m_buffer.size() / aes3FrameBytes;
}

void Aes3EightChannelDecoder::read(const InterleavedAudio& decodedView, const InterleavedAudio& rawView)
{
    InterleavedAudio decoded = decodedView;
    InterleavedAudio raw = rawView;
    const int available = samplesAvailableCount();
    if (available < decoded.sampleCount()) {
        qCWarning(lcDecoder) << "RawAudioDecoder: too many samples requested";
        // Both views are cut to the same length so that decoded and raw frames stay paired.
        decoded = decoded.left(available);
        if (!raw.isNull())
            raw = raw.left(available);
    }
    const int frames = qMax(decoded.sampleCount(), 0);
    // The element has eight channels; an output of more would read into the next frame.
    const int channels = qMin(decoded.spec().channels(), aes3Channels);
    Mem::WriteAccess out = Mem::Section(decoded.section()).write();
    Mem::WriteAccess rawOut = raw.isNull() ? Mem::WriteAccess() : Mem::Section(raw.section()).write();
    const int outChannels = decoded.spec().channels();
    const int rawChannels = raw.isNull() ? 0 : raw.spec().channels();
    const auto* source = reinterpret_cast<const uchar*>(m_buffer.constData());
    for (int i = 0; i < frames && out; ++i) {
        for (int j = 0; j < channels; ++j) {
            uchar rawBytes[3] = {0, 0, 0};
            const quint16 sample = quint16(convertWord(source + i * aes3FrameBytes + j * 4, rawBytes));
            // The step from frame to frame uses the output's full channel count, even above eight;
            // the extra channels are left as they were. With two output channels, frame 1, channel
            // 1 lands at (1 * 2 + 1) * 2 = byte 6.
            const qint64 at = (qint64(i) * outChannels + j) * 2;
            if (at + 2 <= out.length()) {
                out.data()[at] = uchar(sample);
                out.data()[at + 1] = uchar(sample >> 8);
            }
            const qint64 rawAt = (qint64(i) * rawChannels + j) * rawSampleBytes();
            if (rawOut && j < rawChannels && rawAt + rawSampleBytes() <= rawOut.length())
                std::copy_n(rawBytes, rawSampleBytes(), rawOut.data() + rawAt);
        }
    }
    // Removing whole frames keeps the start of the buffer on channel 0 of the next unread frame.
    m_buffer.remove(0, frames * aes3FrameBytes);
}

Aes3_16BitEightChannelDecoder::Aes3_16BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_16BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_16BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(16, 0, 16, 0), frequency(), channelCount());
}

qint16 Aes3_16BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    // The sample's top four bits are the low nibble of byte 3, whose high nibble is masked off.
    // Bytes 00 40 23 01 give 0x1000 | 0x0230 | 0x4 = 0x1234.
    const quint16 value = quint16((word[3] & 0x0F) << 12 | word[2] << 4 | word[1] >> 4);
    raw[0] = uchar(value);
    raw[1] = uchar(value >> 8);
    return qint16(value);
}

Aes3_20BitEightChannelDecoder::Aes3_20BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_20BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_20BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(24, 0, 24, 0), frequency(), channelCount());
}

qint16 Aes3_20BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    raw[0] = word[1];
    raw[1] = word[2];
    raw[2] = word[3] & 0x0F;
    // The lowest four of the twenty bits are dropped for the 16-bit result: bytes 00 40 23 01
    // carry 0x12340 and return 0x1234.
    return qint16(quint16((word[3] & 0x0F) << 12 | word[2] << 4 | word[1] >> 4));
}

Aes3_24BitEightChannelDecoder::Aes3_24BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_24BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_24BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(24, 0, 24, 0), frequency(), channelCount());
}

qint16 Aes3_24BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    // Each byte is widened to unsigned first; shifting a promoted int by 24 could run into its
    // sign bit.
    const quint32 value = quint32(word[0]) | quint32(word[1]) << 8 | quint32(word[2]) << 16 | quint32(word[3]) << 24;
    // The sample sits in bits 4 to 27. Bytes 60 45 23 01 form 0x01234560, so the sample is
    // 0x123456: raw gets 56 34 12 and the result is the upper 0x1234.
    const quint32 sample = (value >> 4) & 0xFFFFFF;
    raw[0] = uchar(sample);
    raw[1] = uchar(sample >> 8);
    raw[2] = uchar(sample >> 16);
    return qint16(quint16(sample >> 8));
}

} // namespace Media
