#pragma once

#include "media/encoding/Encoding.h"
#include "media/time/FrameRate.h"

#include <QtCore/QString>

#include <optional>

// Values that card layouts take from camera-card XML. The XML is outside input: numbers are range
// checked before anything is sized from them, and names are checked before they become file names.
namespace CardValues {

// Bounds of what a camera can have written; anything outside reads as absent.
constexpr qint64 maxAudioChannels = 64;
constexpr qint64 maxSamplingRate = 768000;
constexpr qint64 maxDurationFrames = qint64(24) * 3600 * 120; // a day at 120 frames per second
constexpr qint64 maxBitrate = qint64(100) * 1000 * 1000 * 1000; // 100 Gbit/s

// The catalogue entry of an internal name; the null encoding, with a warning, when there is none.
Media::Encoding encodingNamed(const QString& internalName);

// A decimal whole number within [minimum, maximum]; absent with a warning naming the file and what
// was read when the text is not such a number. An empty text is absent without a warning.
std::optional<qint64> boundedNumber(const QString& text, qint64 minimum, qint64 maximum, const char* what,
                                    const QString& file);

// A timecode text "hh:mm:ss:ff" (";" or "." may part the frames) whose numbers lie within a day at
// the rate, as a frame count; absent with a warning naming the file otherwise.
std::optional<qint64> timecodeFrames(const QString& text, const Media::FrameRate& rate, const QString& file);

// A name taken from card XML that may become a file name on the card: not empty, no "/" or "\",
// not "." or "..".
bool isSafeFileName(const QString& name);

} // namespace CardValues
