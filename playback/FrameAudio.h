#pragma once

#include "media/audio/AudioLevels.h"
#include "media/audio/OwnedInterleavedAudio.h"

namespace Playback {

// What the clock hears of one frame: the frame's audio as 16-bit samples in a buffer of its own
// (other packings converted, the reader's samples left untouched), the gains applied or every
// sample zeroed when silenced, and the peak level of each channel before the gains. Without
// channels the levels are 8 entries of 0.0 and the buffer stays empty; silenced, the levels are
// 0.0 per channel.
struct ProcessedAudio
{
    Media::OwnedInterleavedAudio samples;
    Media::AudioLevels levels;
};

ProcessedAudio processFrameAudio(const Media::InterleavedAudio& audio, const Media::AudioLevels& gains, bool silenced);

} // namespace Playback
