/*
 * Buffers the sample frames of eight-channel AES3 packets and hands them out as interleaved 16-bit
 * samples, with raw samples beside them when a raw view is given. decodeData() strips the header
 * and appends the counted frames to m_buffer, samplesAvailableCount() divides that buffer into
 * frames, and read() converts words through the subclass's convertWord() and removes the frames it
 * served.
 */
#include "media/reader/decoding/aes3/Aes3EightChannelDecoder.h"

#include "media/reader/decoding/AudioReads.h"
#include "media/reader/decoding/DecoderLogging.h"

namespace Media {

namespace {
constexpr int aes3HeaderBytes = 4;
// Eight words of 4 bytes.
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
    // A packet refused here or below is still reported as used in full, and adds nothing to
    // m_buffer.
    if (!bytes || length < aes3HeaderBytes) {
        qCWarning(lcDecoder).noquote() << QStringLiteral("%1: incoming packet too small").arg(QLatin1String(m_name));
        return length;
    }
    // The count is little-endian: bytes 0x80 and 0x07 give 1920 frames, which need 61440 bytes
    // after the header.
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
    return m_buffer.size() / aes3FrameBytes;
}

void Aes3EightChannelDecoder::read(const InterleavedAudio& decodedView, const InterleavedAudio& rawView)
{
    InterleavedAudio decoded = decodedView;
    InterleavedAudio raw = rawView;
    const int frames
        = limitAudioRead(decoded, raw, samplesAvailableCount(), "RawAudioDecoder: too many samples requested");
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
            // The view's channel count sets the stride, so with two output channels frame 3,
            // channel 1 lands at byte (3 * 2 + 1) * 2 = 14.
            const qint64 at = (qint64(i) * outChannels + j) * 2;
            if (at + 2 <= out.length()) {
                out.data()[at] = uchar(sample);
                out.data()[at + 1] = uchar(sample >> 8);
            }
            // Raw samples go by the raw view's own channel count and sample size; channels beyond
            // that count are left out.
            const qint64 rawAt = (qint64(i) * rawChannels + j) * rawSampleBytes();
            if (rawOut && j < rawChannels && rawAt + rawSampleBytes() <= rawOut.length())
                std::copy_n(rawBytes, rawSampleBytes(), rawOut.data() + rawAt);
        }
    }
    m_buffer.remove(0, frames * aes3FrameBytes);
}

} // namespace Media
