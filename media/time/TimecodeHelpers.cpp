/*
 * Turns loosely written text or a seconds value into timecodes, and adds to existing ones. Text is
 * matched against stricter forms first, and an unreadable one gives a null or otherwise invalid
 * timecode that callers must test for. Seconds conversion builds on the seconds addition, which
 * relies on the frame count to settle the final numbering.
 */
#include "media/time/TimecodeHelpers.h"

#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

using Media::FrameRate;
using Media::Timecode;

Timecode timecodeFromText(const QString& text, const FrameRate& rate)
{
    const Timecode plain = Timecode::fromSimpleString(text, rate);
    if (plain.isValid())
        return plain;
    // Must precede the separator test: the "/" in a rate such as 30000/1001 would otherwise send
    // this form there.
    const Timecode withRate = Timecode::fromString(text, Timecode::FormatWithRate, rate);
    if (withRate.isValid())
        return withRate;
    static const QRegularExpression separators(QStringLiteral("[.;/+]"));
    if (text.contains(separators))
        return Timecode::fromString(text, Timecode::FormatRateSeparator, rate);
    if (text.contains(QLatin1Char('s'), Qt::CaseSensitive))
        return Timecode::fromString(text, Timecode::FormatFCPX, rate);
    bool ok = false;
    const qulonglong count = text.toULongLong(&ok, 10);
    // Larger counts would turn negative in the cast below.
    if (!ok || count > qulonglong(std::numeric_limits<qint64>::max()))
        return {};
    return Timecode::fromFrameCount(qint64(count), rate);
}

Timecode timecodeAddSeconds(const Timecode& timecode, int seconds)
{
    if (seconds == 0)
        return timecode;
    constexpr qint64 day = 24 * 60 * 60;
    qint64 total = (qint64(timecode.hours()) * 60 + timecode.minutes()) * 60 + timecode.seconds() + seconds;
    // The remainder keeps its sign, so one second before midnight gives -1, which the next step
    // lifts to 86399, or 23:59:59.
    total %= day;
    if (total < 0)
        total += day;
    const Timecode moved(qint32(total / 3600), qint32(total % 3600 / 60), qint32(total % 60), timecode.frames(),
                         timecode.frameRate());
    // The new minute may lack the kept frame number, as 00:01:00:00 does in 29.97 drop-frame; the
    // round trip yields a legal timecode.
    return Timecode::fromFrameCount(moved.toFrameCount(), timecode.frameRate());
}

Timecode timecodeFromSeconds(double seconds, const FrameRate& rate)
{
    if (rate.isNull() || !std::isfinite(seconds))
        return {};
    // Flooring keeps the fraction non-negative: -0.5 at 30 fps is second -1 plus 15 frames,
    // 23:59:59:15.
    const double whole = std::floor(seconds);
    // Whole days change nothing on the 24-hour clock; taking them off keeps the count in an int.
    const int secondsOfDay = int(std::fmod(whole, 86400.0));
    const Timecode start = timecodeAddSeconds(Timecode(rate), secondsOfDay);
    const double frames = (seconds - whole) / (1.0 / rate.roundedFps());
    // Rounding can reach a full second, 0.99 at 25 fps giving 25 frames, so addFrames has to
    // carry.
    return start.addFrames(qint64(std::floor(frames + 0.5)));
}

Timecode timecodeSum(const Timecode& a, const Timecode& b)
{
    if (!a.isValid() || !b.isValid())
        return {};
    const qint64 fps = a.frameRate().roundedFps();
    qint64 frames = qint64(a.frames()) + b.frames();
    // Each carry is taken before its field is reduced: at 25 fps, 00:00:59:20 plus 00:00:00:10
    // gives 00:01:00:05.
    qint64 seconds = qint64(a.seconds()) + b.seconds() + frames / fps;
    frames %= fps;
    qint64 minutes = qint64(a.minutes()) + b.minutes() + seconds / 60;
    seconds %= 60;
    const qint64 hours = (qint64(a.hours()) + b.hours() + minutes / 60) % 24;
    minutes %= 60;
    return Timecode(qint32(hours), qint32(minutes), qint32(seconds), qint32(frames), a.frameRate());
}
