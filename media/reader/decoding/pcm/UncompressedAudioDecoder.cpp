/*
 * Collects packet bytes in one buffer that the subclasses' read() drains from the front. Packets
 * need not end on a frame boundary, because only whole frames are counted as available.
 */
#include "media/reader/decoding/pcm/UncompressedAudioDecoder.h"

#include "media/reader/decoding/AudioReads.h"
#include "media/reader/decoding/DecoderLogging.h"

namespace Media {

UncompressedAudioDecoder::UncompressedAudioDecoder(int frequency, int channels, int sampleWidth)
    : AudioDecoder(frequency, channels)
    , m_sampleWidth(sampleWidth)
{}

UncompressedAudioDecoder::~UncompressedAudioDecoder() = default;

int UncompressedAudioDecoder::bytesPerFrame()
{
    return outputSpec().channels() * m_sampleWidth;
}

int UncompressedAudioDecoder::decodeData(const Mem::Section& packet)
{
    if (!isInitialised())
        return 0;
    const int frameBytes = bytesPerFrame();
    const int length = packet.length();
    // Only a warning: the odd bytes are buffered too. With 4-byte frames, a 10-byte packet offers
    // 2 frames, and its last 2 bytes wait to be completed by the next packet.
    if (frameBytes > 0 && length % frameBytes != 0)
        qCWarning(lcDecoder) << "UncompressedAudioDecoder: packet size" << length << "not a multiple of" << frameBytes;
    const Mem::ReadAccess bytes = packet.read();
    if (bytes)
        m_buffer.append(reinterpret_cast<const char*>(bytes.constData()), bytes.length());
    return length;
}

int UncompressedAudioDecoder::samplesAvailableCount()
{
    const int frameBytes = bytesPerFrame();
    // The test guards the division when there are no channels; the integer division leaves out an
    // incomplete last frame.
    return frameBytes > 0 ? m_buffer.size() / frameBytes : 0;
}

int UncompressedAudioDecoder::framesToRead(InterleavedAudio& decoded, InterleavedAudio& raw, const char* warning)
{
    return limitAudioRead(decoded, raw, samplesAvailableCount(), warning);
}

} // namespace Media
