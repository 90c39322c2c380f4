#pragma once

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace AssetIO {

// The timecode of a text from an imported file: the short form (missing fields filled, ";" read as
// ":"), the rate form "10:00:00:00:25/1", and hours, minutes, seconds and milliseconds
// ("01:02:03,456", read at 1000/1). A text without a rate is read at the placeholder rate 100/1
// until it is placed on a clip. Null for the placeholders "--:--:--:--(:--)" and texts that hold no
// timecode (longer than 64 characters among them).
Media::Timecode timecodeFromText(QStringView text);
// Fills missing fields: a leading ":" or "0:" gets zeros, a trailing ":" gets "00", "::" becomes ":00:".
QString normaliseTimecodeText(const QString& text);

// The rate timecodeFromText gives a text that names none.
Media::FrameRate placeholderTextRate();

// An imported time on a clip's time line, in the clip's rate: the millisecond form is converted by
// time (01:02:03,456 at 25 fps is frame 11), any other time keeps its fields and takes the rate. A
// time whose frame field does not fit the rate (or names a dropped frame) gives the null timecode,
// a warning and fits false. A null time stays null and fits.
Media::Timecode timecodeInClipRate(const Media::Timecode& time, const Media::FrameRate& rate, bool* fits = nullptr);

} // namespace AssetIO
