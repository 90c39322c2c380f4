/*
 * Makes a playable 16-bit copy of one frame's audio and measures its levels. Missing channels, a
 * failed conversion and silencing each return early with levels of 0.0; otherwise the levels are
 * taken and the gains applied in the copy.
 */
#include "playback/FrameAudio.h"

#include "playback/PlaybackLogging.h"

namespace Playback {

ProcessedAudio processFrameAudio(const Media::InterleavedAudio& audio, const Media::AudioLevels& gains, bool silenced)
{
    ProcessedAudio result;
    const int channels = audio.isNull() ? 0 : audio.channels();
    if (channels <= 0) {
        result.levels = Media::AudioLevels(8, 0.0);
        return result;
    }
    const Media::AudioSpec spec(Media::AudioPacking::le16(), audio.spec().frequency(), channels);
    if (audio.packing() == Media::AudioPacking::le16()) {
        result.samples = Media::OwnedInterleavedAudio(audio);
    } else {
        result.samples = Media::OwnedInterleavedAudio(spec, audio.sampleCount());
        if (!result.samples.audio().convertFrom(audio)) {
            // Bytes of another packing must never be played as 16-bit samples.
            qCWarning(lcClock) << "processFrameAudio: cannot convert" << audio.spec() << "to 16-bit";
            // A new buffer of the same sample count replaces whatever the failed conversion left,
            // so the frame keeps its length as silence.
            result.samples = Media::OwnedInterleavedAudio(spec, audio.sampleCount());
            result.samples.audio().clear();
            result.levels = Media::AudioLevels(channels, 0.0);
            return result;
        }
    }
    Media::InterleavedAudio& samples = result.samples.audio();
    if (silenced) {
        samples.clear();
        result.levels = Media::AudioLevels(channels, 0.0);
        return result;
    }
    // Measured before the gains, so a channel turned down to zero still shows its level.
    result.levels = samples.levels();
    samples.applyGains(gains);
    return result;
}

} // namespace Playback
