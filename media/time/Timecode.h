#pragma once

#include "media/time/FrameRate.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;
class QDebug;

namespace Media {
class Timecode;
}
QDataStream& operator>>(QDataStream& stream, Media::Timecode& timecode);

namespace Media {

// A time of day in frames: a rate with hours, minutes, seconds and frames. Frame counts use SMPTE
// drop-frame numbering at 29.97 and 59.94 with the drop flag; arithmetic and comparison wrap
// around 24 hours. A timecode is null when its rate is; bad input gives the null timecode or a
// zeroed one and a warning, never an exception.
class Timecode
{
public:
    enum Format : int {
        FormatPlain = 0, // 01:00:00:00
        FormatRateSeparator = 1, // 01:00:00;00, the separator before the frames tells the rate
        FormatDuration = 2, // 1h 2m 3s (output only)
        FormatWithRate = 3, // 01:00:00:00:30000/1001 nd, the form of server records
        FormatDisplay = 4, // drop-frame and field marks, as lists and fields show it (output only)
        FormatDropSeparators = 5, // 01;00;00;00 (output only)
        FormatFCPX = 6, // rational seconds: 6/5s
        FormatMilliseconds = 7 // 01:00:00:500, the frames field holding milliseconds at 1000/1
    };

    // The null timecode.
    constexpr Timecode() = default;
    // 00:00:00:00 in the rate.
    explicit constexpr Timecode(const FrameRate& rate)
        : m_rate(rate)
    {}
    // Hours are taken modulo 24 (keeping their sign); minutes or seconds above 59 or frames at or
    // above the rounded rate log a warning and zero all four numbers.
    Timecode(qint32 hours, qint32 minutes, qint32 seconds, qint32 frames, const FrameRate& rate);

    // The timecode of a frame count since 00:00:00:00; negative counts and counts past a day wrap
    // around it. A null rate gives the null timecode.
    static Timecode fromFrameCount(qint64 count, const FrameRate& rate);
    // The rate is used by FormatPlain and FormatFCPX only; the others carry or imply their own.
    static Timecode fromString(const QString& text, Format format, const FrameRate& rate = FrameRate());
    static Timecode fromSimpleString(const QString& text, const FrameRate& rate)
    {
        return fromString(text, FormatPlain, rate);
    }
    // A time in any of the forms people and other tools write, tried in this order: the plain form
    // in the rate, the form with its own rate; then, for a text holding ".", ";", "/" or "+", the
    // separator form (whose separator names the rate); else, for a text holding "s", rational
    // seconds in the rate; else a decimal frame count in the rate ("12" is frame 12). Blanks
    // around the text are ignored. Fields out of range give an invalid timecode rather than a
    // zeroed one; the caller tests isValid.
    static Timecode fromAnyString(const QString& text, const FrameRate& rate);
    // A packed decimal time-code word as media file headers store it; bit 6 is the drop flag.
    static Timecode fromBcdWord(quint32 word, const FrameRate& rate);

    // The texts that stand for an empty timecode.
    static QString placeholder();
    static QString placeholderWithRate();

    const FrameRate& frameRate() const { return m_rate; }
    constexpr qint32 hours() const { return m_hours; }
    constexpr qint32 minutes() const { return m_minutes; }
    constexpr qint32 seconds() const { return m_seconds; }
    constexpr qint32 frames() const { return m_frames; }

    constexpr bool isNull() const { return m_rate.isNull(); }
    // Null, or exactly the timecode of its own frame count (no dropped or out-of-range number).
    bool isLegal() const;
    bool isValid() const { return !isNull() && isLegal(); }

    // Frames since 00:00:00:00; 0 for the null timecode. Counts beyond 64 bits (fields far outside a
    // day) are held at its limits.
    qint64 toFrameCount() const;
    // Signed frames from this to the other on the 24-hour circle, in (-12 h, +12 h]; 0 for
    // timecodes of different rates.
    qint32 framesTo(const Timecode& other) const;
    bool isDirectlyBefore(const Timecode& other) const { return framesTo(other) == 1; }
    // Inclusive duration from this to the other, in this rate.
    Timecode durationTo(const Timecode& other) const;
    // The same hours, minutes and seconds in another rate, the frame number scaled exactly
    // (truncated, or rounded half up). An invalid target rate gives the null timecode.
    Timecode convertedTo(const FrameRate& rate, bool roundToNearest = false) const;

    // A format outside the enumeration gives the empty text.
    QString toString(Format format = FormatPlain) const;

    // Results stay in this timecode's rate; the other's count is taken in its own rate.
    Timecode& operator+=(const Timecode& other);
    Timecode& operator-=(const Timecode& other);
    Timecode addFrames(qint64 frames) const;
    Timecode subtractFrames(qint64 frames) const;

    constexpr bool operator==(const Timecode& other) const
    {
        return m_rate == other.m_rate && m_hours == other.m_hours && m_minutes == other.m_minutes
            && m_seconds == other.m_seconds && m_frames == other.m_frames;
    }
    constexpr bool operator!=(const Timecode& other) const { return !(*this == other); }
    // Before or after on the 24-hour circle; timecodes of different rates are neither.
    bool operator<(const Timecode& other) const { return other.framesTo(*this) < 0; }
    bool operator>(const Timecode& other) const { return other.framesTo(*this) > 0; }

private:
    friend QDataStream& ::operator>>(QDataStream& stream, Timecode& timecode);

    // Fields already known to be in range.
    struct Unchecked
    {
    };
    constexpr Timecode(qint32 hours, qint32 minutes, qint32 seconds, qint32 frames, const FrameRate& rate, Unchecked)
        : m_rate(rate)
        , m_hours(hours)
        , m_minutes(minutes)
        , m_seconds(seconds)
        , m_frames(frames)
    {}

    FrameRate m_rate;
    qint32 m_hours = 0;
    qint32 m_minutes = 0;
    qint32 m_seconds = 0;
    qint32 m_frames = 0;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::Timecode& timecode);
QDebug operator<<(QDebug debug, const Media::Timecode& timecode);

Q_DECLARE_TYPEINFO(Media::Timecode, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Media::Timecode)
