#pragma once

#include "media/audio/InterleavedAudio.h"

namespace Media {

// The frames an audio decoder's read hands out: all of `decoded`, or, with `warning`, only the
// `available` ones, `decoded` and a non-null `raw` then cut to them.
int limitAudioRead(InterleavedAudio& decoded, InterleavedAudio& raw, int available, const char* warning);

} // namespace Media
