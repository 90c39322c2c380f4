#pragma once

#include "assets/sequence/Sequence.h"

namespace Testing {

// A clip of the capture, 250 frames at 25 fps from 10:00:00:00 plus the given frames, named "clip<id>".
Quarn::ClipPtr logCaptureClip(int clipId, int captureId, int startFrames = 0);
// The capture sequence of such clips one after the other (clip ids 1000 + capture id, then 2000 +
// capture id ...), as a log list shows a capture.
Quarn::SequencePtr logCaptureSequence(int captureId, int clips = 1);

} // namespace Testing
