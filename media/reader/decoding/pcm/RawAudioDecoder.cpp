/*
 * Converts buffered PCM frames from the subclass's inputSpec() to the packing of the caller's
 * view, with an optional unconverted copy.
 */
#include "media/reader/decoding/pcm/RawAudioDecoder.h"

namespace Media {

void RawAudioDecoder::read(const InterleavedAudio& decodedView, const InterleavedAudio& rawView)
{
    InterleavedAudio decoded = decodedView;
    InterleavedAudio raw = rawView;
    const int frames = framesToRead(decoded, raw, "RawAudioDecoder: too many samples requested");
    if (frames == 0)
        return;
    const int bytes = frames * bytesPerFrame();
    // A view of the buffered bytes, without a copy, for the conversion.
    const Mem::BlockPtr block = Mem::Block::fromData(buffer().data(), bytes);
    const InterleavedAudio samples(inputSpec(), frames, Mem::Section(block));
    decoded.convertFrom(samples);
    if (!raw.isNull())
        raw.copyFrom(samples);
    // Must stay last: `samples` looks straight into the buffer, and removing bytes would shift or
    // release what it views.
    buffer().remove(0, bytes);
}

} // namespace Media
