#pragma once

#include "assets/sequence/Sequence.h"

namespace Testing {

// A clip of the capture, 250 frames from 10:00:00:00 at 25 fps, named "clip<id>".
Quarn::ClipPtr logCaptureClip(int clipId, int captureId);
// The capture sequence of one such clip (clip id 1000 + capture id), as a log list shows a capture.
Quarn::SequencePtr logCaptureSequence(int captureId);

} // namespace Testing
