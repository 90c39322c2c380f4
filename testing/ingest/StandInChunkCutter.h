#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QString>

namespace Testing {

// What a stand-in recording writes: the span of the prepared clip "live-record.mov" (a media fixture of
// forty seconds from 10:00:00:00, every frame a key frame) that a chunk recorded, cut with an ffmpeg
// stream copy. The span's frames are those since 10:00:00:00 of its timecodes, modulo the clip's length;
// a span longer than the clip loops it, so that a recording of any length has a file of its length.
namespace StandInChunkCutter {

constexpr int preparedClipFrames = 1000;

// The prepared clip; empty, with the reason in `error`, when it cannot be made.
QString preparedClip(QString* error);

// Writes [start, end) of the prepared clip to `file` (a .mov); the empty text, else what went wrong. A
// span that is empty or negative is refused.
QString cut(const QString& file, const Media::Timecode& start, const Media::Timecode& end);

} // namespace StandInChunkCutter

} // namespace Testing
