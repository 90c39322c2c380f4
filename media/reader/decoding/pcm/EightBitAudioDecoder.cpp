/*
 * Expands buffered one-byte codes to 16-bit samples. read() limits the request to whole buffered
 * frames, has convert() call the subclass's convertSample() for each byte, optionally copies the
 * unconverted bytes to the raw view, and then drops them from the buffer.
 */
#include "media/reader/decoding/pcm/EightBitAudioDecoder.h"

namespace Media {

EightBitAudioDecoder::EightBitAudioDecoder(int frequency, int channels)
    : UncompressedAudioDecoder(frequency, channels, 1)
{}

AudioSpec EightBitAudioDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(8, 0, 8, 0), frequency(), channelCount());
}

void EightBitAudioDecoder::read(const InterleavedAudio& decodedView, const InterleavedAudio& rawView)
{
    InterleavedAudio decoded = decodedView;
    InterleavedAudio raw = rawView;
    const int frames = framesToRead(decoded, raw, "EightBitAudioDecoder: too many samples requested");
    if (frames == 0)
        return;
    const int bytes = frames * bytesPerFrame();
    const Mem::BlockPtr block = Mem::Block::fromData(buffer().data(), bytes);
    const Mem::Section source(block);
    convert(decoded.section(), source, bytes);
    if (!raw.isNull())
        raw.copyFrom(InterleavedAudio(inputSpec(), frames, source));
    // Removed last: the conversion and the raw copy both read these bytes through the block over
    // the buffer.
    buffer().remove(0, bytes);
}

void EightBitAudioDecoder::convert(Mem::Section destination, const Mem::Section& source, int count)
{
    Mem::WriteAccess out = destination.write();
    const Mem::ReadAccess in = source.read();
    if (!out || !in)
        return;
    // Never past either section, whatever the caller's count.
    count = qMin(count, qMin(in.length(), out.length() / 2));
    for (int i = 0; i < count; ++i) {
        // Going through quint16 keeps the bit pattern of negative samples: -256 is 0xFF00 and is
        // stored as 00 FF.
        const quint16 sample = quint16(convertSample(in.constData()[i]));
        out.data()[2 * i] = uchar(sample);
        out.data()[2 * i + 1] = uchar(sample >> 8);
    }
}

} // namespace Media
