#pragma once

#include "media/time/Timecode.h"

// Lenient reading for importers: four ":" fields, then five with a rate, then the separator form
// (texts with ".", ";", "/" or "+"), then rational seconds (texts with "s"), then a frame count.
Media::Timecode timecodeFromText(const QString& text, const Media::FrameRate& rate);
// Whole seconds, then the fraction rounded to the nearest frame (half up). Null for a null rate.
Media::Timecode timecodeFromSeconds(double seconds, const Media::FrameRate& rate);
// Field by field in a's rate with carries and the 24-hour wrap, no drop-frame correction; null
// unless both are valid.
Media::Timecode timecodeSum(const Media::Timecode& a, const Media::Timecode& b);
// Seconds added on the 24-hour clock, the frames kept, then normalised through the frame count.
Media::Timecode timecodeAddSeconds(const Media::Timecode& timecode, int seconds);
