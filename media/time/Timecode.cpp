/*
 * Converts between hour, minute, second and frame fields, running frame counts and several text
 * forms, with and without drop-frame numbering. Arithmetic goes through frame counts:
 * wideFrameCount turns fields into a 128-bit count, and fromWideCount and fromFrameCount bring the
 * result back into one day. Texts are split into fields and then pass either the validating
 * constructor, which zeroes fields too large for the rate, or a stricter check that gives a null
 * timecode. The drop-frame arithmetic in framesPerDay, framesPerHalfDay, toFrameCount,
 * wideFrameCount and fromFrameCount describes one numbering and has to change together.
 */
#include "media/time/Timecode.h"

#include "core/text/QuotedPrefix.h"
#include "media/MediaLogging.h"
#include "media/time/DecimalText.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Media {

namespace TimecodeMath {

// Out of line, so that the conversions that call droppedPerMinute stay small.
[[gnu::cold, gnu::noinline]] void warnUnhandledDropRate(int rounded)
{
    qCWarning(Media::lcTime) << "Timecode: unhandled drop-frame rate" << rounded;
}

// Frames dropped at each minute not divisible by ten: 2 at 29.97, 4 at 59.94, none otherwise.
// A drop flag on any other rate is warned about on every conversion and ignored.
inline int droppedPerMinute(const FrameRate& rate, int rounded)
{
    // Non-drop rates leave before the rate is looked at, so only a set flag on an unsupported rate
    // can warn.
    if (!rate.dropFrame())
        return 0;
    if (rounded == 30)
        return 2;
    if (rounded == 60)
        return 4;
    warnUnhandledDropRate(rounded);
    return 0;
}

// Frames of 24 hours and of 12 hours: toFrameCount of 23:59:59:(R-1) and 11:59:59:(R-1), plus one.
inline qint64 framesPerDay(int rounded, int dropped)
{
    // 1296 is the number of minutes in a day that drop frames: 1440 less the 144 divisible by ten.
    // For 30000/1001 drop frame this gives 86400 × 30 − 1296 × 2 = 2589408.
    return 86400 * qint64(rounded) - 1296 * dropped;
}
inline qint64 framesPerHalfDay(int rounded, int dropped)
{
    // Half of the day's 1296 dropping minutes: 720 less 72.
    return 43200 * qint64(rounded) - 648 * dropped;
}

inline qint64 floorMod(qint64 value, qint64 modulus)
{
    // The remainder takes the sign of the dividend in C++, so -1 with modulus 25 gives -1, which
    // becomes 24. The modulus must be positive.
    const qint64 r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// Frame counts of fields that lie far outside a day (negative numbers pass the constructor, and a
// rate may have billions of frames per second) need more than 64 bits.
__int128 wideFrameCount(const Timecode& tc)
{
    if (tc.isNull())
        return 0;
    const int rounded = tc.frameRate().roundedFps();
    const int dropped = droppedPerMinute(tc.frameRate(), rounded);
    const qint64 totalMinutes = qint64(tc.hours()) * 60 + tc.minutes();
    // Each tenth minute keeps its frames. Ten minutes therefore hold 10 − 1 = 9 dropping ones,
    // which is 18 frames at 30000/1001.
    const qint64 droppedFrames = dropped * (totalMinutes - totalMinutes / 10);
    // Widened before the multiplications, so that neither the seconds nor the rounded rate can
    // overflow the product.
    return (__int128(totalMinutes) * 60 + tc.seconds()) * rounded + tc.frames() - droppedFrames;
}

inline qint64 saturated(__int128 value)
{
    return qint64(qBound<__int128>(std::numeric_limits<qint64>::min(), value, std::numeric_limits<qint64>::max()));
}

// The timecode of any count: only its place in the day matters.
Timecode fromWideCount(__int128 count, const FrameRate& rate)
{
    if (rate.isNull())
        return {};
    if (count < std::numeric_limits<qint64>::min() || count > std::numeric_limits<qint64>::max()) {
        const int rounded = rate.roundedFps();
        const qint64 day = framesPerDay(rounded, droppedPerMinute(rate, rounded));
        // The remainder may still be negative; fromFrameCount wraps it into the day.
        count %= day;
    }
    return Timecode::fromFrameCount(qint64(count), rate);
}

} // namespace TimecodeMath

namespace TimecodeText {

// A function-local static, so the returned reference stays valid and toString and fromString share
// one text.
const QString& shortPlaceholder()
{
    static const QString text = QStringLiteral("--:--:--:--");
    return text;
}

const QString& longPlaceholder()
{
    static const QString text = QStringLiteral("--:--:--:--:--");
    return text;
}

// "%02d<a>%02d<b>%02d<c>%0*d", and when there is a suffix <d> and the suffix.
QString fourFields(const Timecode& tc, char16_t first, char16_t second, char16_t third, int frameWidth, qint64 frames,
                   char16_t fourth = u'\0', QStringView suffix = QStringView())
{
    // Room for three 32-bit fields, one 64-bit field and the separators. The suffix has no fixed
    // length and therefore never enters this buffer.
    char16_t buffer[96];
    char16_t* out = buffer;
    DecimalText::appendNumber(out, tc.hours(), 2);
    *out++ = first;
    DecimalText::appendNumber(out, tc.minutes(), 2);
    *out++ = second;
    DecimalText::appendNumber(out, tc.seconds(), 2);
    *out++ = third;
    DecimalText::appendNumber(out, frames, frameWidth);
    if (suffix.isEmpty())
        return QString(reinterpret_cast<const QChar*>(buffer), int(out - buffer));
    *out++ = fourth;
    const int fieldsLength = int(out - buffer);
    // Allocated once at its final length and filled at once; the fourth separator is already
    // counted in fieldsLength.
    QString text(fieldsLength + int(suffix.size()), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(text.data());
    std::copy(buffer, out, to);
    std::copy(suffix.utf16(), suffix.utf16() + suffix.size(), to + fieldsLength);
    return text;
}

// QString::toInt's rules for base 10 (signs and surrounding white space included), with a fast
// path for plain digits. Fields must not be negative.
inline bool readField(const QString& text, int start, int end, qint32& value)
{
    const int length = end - start;
    // Nine digits cannot overflow 32 bits. Longer fields, and those with a sign or white space,
    // leave this path for toInt, which reports overflow and empty fields.
    if (length > 0 && length <= 9) {
        const QChar* chars = text.constData() + start;
        qint32 result = 0;
        int i = 0;
        for (; i < length; ++i) {
            const char16_t c = chars[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            result = result * 10 + (c - u'0');
        }
        if (i == length) {
            value = result;
            return true;
        }
    }
    bool ok = false;
    value = QStringRef(&text, start, length).toInt(&ok, 10);
    return ok && value >= 0;
}

// Splits at any of the separators into exactly `count` fields; false for any other number.
template <int Count, typename IsSeparator>
inline bool splitFields(const QString& text, IsSeparator isSeparator, int (&starts)[Count + 1])
{
    const QChar* chars = text.constData();
    const int length = text.size();
    int found = 0;
    starts[0] = 0;
    for (int i = 0; i < length; ++i) {
        if (isSeparator(chars[i].unicode())) {
            // Stops at the first separator too many. Checking before the store also keeps the
            // index within the array.
            if (++found == Count)
                return false;
            starts[found] = i + 1;
        }
    }
    if (found != Count - 1)
        return false;
    // One past the end, as if a separator followed the text, so each field i ends at starts[i + 1]
    // - 1. "01:02:03:04" gives 0, 3, 6, 9 and 12, and its last field ends at 11.
    starts[Count] = length + 1;
    return true;
}

// Four non-negative fields in the rate, through the validating constructor; null otherwise.
template <typename IsSeparator>
Timecode readFourFields(const QString& text, IsSeparator isSeparator, const FrameRate& rate)
{
    int starts[5];
    if (!splitFields<4>(text, isSeparator, starts))
        return {};
    qint32 numbers[4];
    for (int i = 0; i < 4; ++i) {
        if (!readField(text, starts[i], starts[i + 1] - 1, numbers[i]))
            return {};
    }
    // Fields that are too large come back as zeros in the given rate, with a warning, and not as a
    // null timecode.
    return Timecode(numbers[0], numbers[1], numbers[2], numbers[3], rate);
}

// The separators of the form whose last separator names the rate.
inline bool isRateSeparator(char16_t c)
{
    return c == u':' || c == u';' || c == u'/' || c == u'+';
}

// The first match wins, wherever the character stands in the text. The rates are whole numbers:
// ';' means 30/1 with the drop flag, not 30000/1001.
FrameRate separatorRate(const QString& text)
{
    if (text.contains(QLatin1Char('/')))
        return FrameRate(25, 1, false);
    if (text.contains(QLatin1Char(';')))
        return FrameRate(30, 1, true);
    if (text.contains(QLatin1Char('+')))
        return FrameRate(24, 1, false);
    return FrameRate(30, 1, false);
}

// Four non-negative fields that fit the rate, or null: unlike the constructor, nothing out of range
// reads as midnight.
template <typename IsSeparator>
Timecode readFittingFields(const QString& text, IsSeparator isSeparator, const FrameRate& rate)
{
    int starts[5];
    // A null rate is refused first, because it has no frame range to check the last field against.
    if (rate.isNull() || !splitFields<4>(text, isSeparator, starts))
        return {};
    qint32 numbers[4];
    for (int i = 0; i < 4; ++i) {
        if (!readField(text, starts[i], starts[i + 1] - 1, numbers[i]))
            return {};
    }
    // Hours are not checked here; the constructor takes them modulo 24, so 25 reads as 1.
    if (numbers[1] > 59 || numbers[2] > 59 || numbers[3] >= rate.roundedFps())
        return {};
    return Timecode(numbers[0], numbers[1], numbers[2], numbers[3], rate);
}

// Reads seconds as a whole number or a fraction followed by 's', and splits them into whole
// seconds and a rest in frames. "3/2s" at 24 fps: the rest 1/2 times 24 gives 12 frames and 3 / 2
// gives 1 second, so 00:00:01:12. Failures are logged at debug level and give null.
Timecode fromFcpx(const QString& text, const FrameRate& rate)
{
    const auto fail = [&text](const char* reason) {
        qCDebug(Media::lcTime).nospace().noquote()
            << "Timecode::fromString(FormatFCPX) err: " << reason << " in " << Core::quotedPrefix(text);
        return Timecode();
    };
    // A rate without a positive denominator and numerator has no frame grid to land on.
    if (rate.isNull())
        return fail("Invalid framerate");
    if (!text.endsWith(QLatin1Char('s')))
        return fail("Timecode missing 's'");
    const QStringRef body = QStringRef(&text).left(text.size() - 1);
    const QVector<QStringRef> parts = body.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() > 2)
        return fail("Timecode has bad format");
    bool numeratorOk = false;
    bool denominatorOk = true;
    const qint64 n = parts.at(0).toLongLong(&numeratorOk, 10);
    // Without a slash the text is whole seconds, so the denominator is 1 and denominatorOk keeps
    // its initial true.
    const qint64 d = parts.size() == 2 ? parts.at(1).toLongLong(&denominatorOk, 10) : 1;
    if (!numeratorOk || !denominatorOk || d == 0)
        return fail("Timecode has bad format numerator or denominator");
    // 128 bits: the remainder times the rate's numerator may pass 64 bits, and the lowest 64-bit
    // number divided by -1 does.
    const __int128 p = (__int128(n) % d) * rate.numerator();
    const __int128 q = __int128(d) * rate.denominator();
    // p / q is the rest of a second in frames. A remainder means the time falls between two frames
    // of this rate, which is refused instead of rounded.
    if (p % q != 0)
        return fail("Non-integer frame count! Wrong frame rate?");
    const __int128 s = __int128(n) / d;
    const __int128 frames = p / q;
    const qint32 clampedFrames = frames > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max()
        : frames < std::numeric_limits<qint32>::min()                        ? std::numeric_limits<qint32>::min()
                                                                             : qint32(frames);
    // Seconds are split without drop-frame correction; fcpx writes them the same way, so the two
    // agree.
    return Timecode(qint32((s / 3600) % 24), qint32((s % 3600) / 60), qint32((s % 3600) % 60), clampedFrames, rate);
}

QString duration(const Timecode& tc)
{
    // Rounds half a second up into the seconds; negative fields borrow from the next larger unit.
    qint64 half = qint64(tc.frameRate().toDouble() * 0.5);
    if (half < 0)
        half = 0; // a negative rate would otherwise never stop carrying
    const qint64 step = half + 1;
    qint64 frames = tc.frames();
    qint64 seconds = tc.seconds();
    if (frames > half) {
        // The division rounds up, so any excess over half carries. At 25 fps half is 12 and step
        // is 13: frame 12 carries nothing, frame 13 and frame 24 each carry one second.
        const qint64 carry = (frames - half + step - 1) / step;
        frames -= carry * step;
        seconds += carry;
    } else if (frames < 0) {
        const qint64 borrow = (-frames + step - 1) / step;
        frames += borrow * step;
        seconds -= borrow;
    }
    // A negative value rounds away from zero here, which pairs with floorMod below: -1 second
    // becomes -1 minute and 59 seconds.
    qint64 minutes = tc.minutes() + (seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60));
    seconds = TimecodeMath::floorMod(seconds, 60);
    qint64 hours = tc.hours() + (minutes >= 0 ? minutes / 60 : -((-minutes + 59) / 60));
    minutes = TimecodeMath::floorMod(minutes, 60);
    if (hours > 24)
        hours = (hours - 25) % 25;
    else if (hours < 0)
        hours = 24 - ((-hours - 1) % 25);
    QStringList parts;
    if (hours > 0)
        parts << QObject::tr("%1h").arg(hours);
    if (minutes > 0)
        parts << QObject::tr("%1m").arg(minutes);
    // Seconds are written even when 0, so the text is never empty. 01:00:59:20 at 25 fps carries
    // twice and gives "1h 1m 0s".
    parts << QObject::tr("%1s").arg(seconds);
    return parts.join(QLatin1Char(' '));
}

// QString::number takes at most 64 bits, so larger values are written digit by digit.
QString wideNumber(__int128 value)
{
    if (value >= std::numeric_limits<qint64>::min() && value <= std::numeric_limits<qint64>::max())
        return QString::number(qint64(value));
    char digits[48];
    int count = 0;
    // Negated as unsigned, because the lowest 128-bit value has no positive counterpart.
    unsigned __int128 magnitude = value < 0 ? -static_cast<unsigned __int128>(value) : value;
    do {
        digits[count++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    QString text;
    if (value < 0)
        text += QLatin1Char('-');
    while (count > 0)
        text += QLatin1Char(digits[--count]);
    return text;
}

// Writes the time as a reduced fraction of seconds over the rate's numerator. 00:00:01:12 at 24
// fps is (24 × 1 + 12 × 1) / 24 = 36/24, which becomes "3/2s".
QString fcpx(const Timecode& tc)
{
    const FrameRate& rate = tc.frameRate();
    // Without a rate there are no seconds to write (and a zero numerator would divide by zero).
    if (rate.isNull())
        return QString();
    const qint64 numerator = rate.numerator();
    // 128 bits: the rate's numerator times seconds far outside a day passes 64 bits.
    const __int128 total = __int128(numerator) * ((qint64(tc.hours()) * 60 + tc.minutes()) * 60 + tc.seconds())
        + __int128(tc.frames()) * rate.denominator();
    unsigned __int128 a = total < 0 ? -static_cast<unsigned __int128>(total) : total;
    unsigned __int128 b = numerator;
    // Euclid's algorithm; a ends as the greatest common divisor. It cannot be 0, since the
    // numerator is positive, and for a total of 0 it is the numerator itself, which gives "0s".
    while (b != 0) {
        const unsigned __int128 r = a % b;
        a = b;
        b = r;
    }
    const __int128 divisor = __int128(a);
    // When the divisor equals the numerator the reduced denominator is 1, and the time is written
    // as whole seconds: 48/24 gives "2s".
    if (total != 0 && numerator != divisor)
        return wideNumber(total / divisor) + QLatin1Char('/') + QString::number(qint64(numerator / divisor))
            + QLatin1Char('s');
    return wideNumber(total / divisor) + QLatin1Char('s');
}

} // namespace TimecodeText

// Hours wrap, so 25 becomes 1, but a minute, second or frame that is too large clears all four
// fields and keeps the rate. Only upper limits are checked: negative fields pass. A null rate has
// 0 rounded frames, so it fails even for frame 0.
Timecode::Timecode(qint32 hours, qint32 minutes, qint32 seconds, qint32 frames, const FrameRate& rate)
    : m_rate(rate)
    , m_hours(hours % 24)
    , m_minutes(minutes)
    , m_seconds(seconds)
    , m_frames(frames)
{
    if (minutes > 59 || seconds > 59 || frames >= rate.roundedFps()) {
        qCWarning(Media::lcTime) << "Timecode::CTOR: invalid initial values for timecode:" << m_hours << minutes
                                 << seconds << frames << rate;
        m_hours = m_minutes = m_seconds = m_frames = 0;
    }
}

QString Timecode::placeholder()
{
    return TimecodeText::shortPlaceholder();
}

QString Timecode::placeholderWithRate()
{
    return TimecodeText::longPlaceholder();
}

// Counts wrap at the day: -1 at 25 fps gives 23:59:59:24. For drop-frame rates the skipped numbers
// are first added back, and the enlarged count is then split as if nothing had been dropped.
Timecode Timecode::fromFrameCount(qint64 count, const FrameRate& rate)
{
    // A zero or negative numerator has no whole frames per second to divide by.
    if (rate.isNull())
        return {};
    const int rounded = rate.roundedFps();
    const int dropped = TimecodeMath::droppedPerMinute(rate, rounded);
    // Negative counts wrap into the day, and so do counts large enough for the drop-frame correction
    // to overflow; the hours wrap the rest.
    if (count < 0 || count >= (qint64(1) << 62))
        count = TimecodeMath::floorMod(count, TimecodeMath::framesPerDay(rounded, dropped));
    if (dropped != 0) {
        // Real frames in ten minutes and in a dropping minute: 17982 and 1798 at 30000/1001.
        const qint64 perTenMinutes = 600 * qint64(rounded) - 9 * dropped;
        const qint64 perMinute = 60 * qint64(rounded) - dropped;
        const qint64 tens = count / perTenMinutes;
        const qint64 rest = count - tens * perTenMinutes;
        // Adds the skipped numbers of whole ten-minute blocks, then those of the minutes begun
        // since. The first minute of a block drops nothing, hence the shift by dropped. Count 1799
        // adds 0 and stays at second 59, frame 29; count 1800 adds 2 and becomes 00:01:00;02. For
        // a rest of 0 or 1 the division truncates to 0.
        count += 9 * dropped * tens + dropped * ((rest - dropped) / perMinute);
    }
    const qint64 totalSeconds = count / rounded;
    const qint32 frames = qint32(count - totalSeconds * rounded);
    const qint32 hours = qint32((totalSeconds / 3600) % 24);
    const qint32 minutes = qint32((totalSeconds % 3600) / 60);
    const qint32 seconds = qint32(totalSeconds % 60);
    // The fields are within range by construction, so the validating constructor's checks are not
    // needed.
    return Timecode(hours, minutes, seconds, frames, rate, Unchecked());
}

// Inverse of fromFrameCount within a day: 00:01:00;02 at 30000/1001 is 60 × 30 + 2 − 2 = 1800.
// Results past 64 bits stay at the limit.
qint64 Timecode::toFrameCount() const
{
    if (isNull())
        return 0;
    const int rounded = m_rate.roundedFps();
    const int dropped = TimecodeMath::droppedPerMinute(m_rate, rounded);
    const qint64 totalMinutes = qint64(m_hours) * 60 + m_minutes;
    const qint64 droppedFrames = dropped * (totalMinutes - totalMinutes / 10);
    // Checked 64-bit steps; only fields far outside a day need the wide count.
    qint64 count = 0;
    if (__builtin_mul_overflow(totalMinutes * 60 + m_seconds, qint64(rounded), &count)
        || __builtin_add_overflow(count, qint64(m_frames) - droppedFrames, &count))
        return TimecodeMath::saturated(TimecodeMath::wideFrameCount(*this));
    return count;
}

// A number that drop-frame counting skips does not survive the round trip: 00:01:00;00 at
// 30000/1001 counts 1798, which is 00:00:59;28. Fields outside the day's range fail in the same
// way.
bool Timecode::isLegal() const
{
    return isNull() || fromFrameCount(toFrameCount(), m_rate) == *this;
}

// The signed distance by the shorter way round the clock. At 25 fps, from 00:00:10:00 to
// 00:00:00:00 the forward way is 2159750 frames, more than half a day, so the result is -250.
// Rates that differ, even only in the drop flag, give 0.
qint32 Timecode::framesTo(const Timecode& other) const
{
    if (m_rate != other.m_rate || *this == other)
        return 0;
    if (isNull())
        return 0;
    const int rounded = m_rate.roundedFps();
    const int dropped = TimecodeMath::droppedPerMinute(m_rate, rounded);
    const qint64 forward = TimecodeMath::fromWideCount(
                               TimecodeMath::wideFrameCount(other) - TimecodeMath::wideFrameCount(*this), other.m_rate)
                               .toFrameCount();
    const qint64 halfDay = TimecodeMath::framesPerHalfDay(rounded, dropped);
    // Both ways are equally long here, so the hours decide the sign: 01:00 to 13:00 is positive,
    // 13:00 to 01:00 negative.
    if (forward == halfDay)
        return qint32(m_hours > other.m_hours ? -forward : forward);
    // Wrapping -forward into the day gives the length of the backward way.
    if (forward > halfDay)
        return qint32(-fromFrameCount(-forward, m_rate).toFrameCount());
    return qint32(forward);
}

// Counts both end frames: from 00:00:00:00 to 00:00:00:24 at 25 fps the distance is 24 and the
// duration 00:00:01:00. A negative distance is wrapped into the day before the one is added.
Timecode Timecode::durationTo(const Timecode& other) const
{
    return fromFrameCount(fromFrameCount(framesTo(other), m_rate).toFrameCount() + 1, m_rate);
}

// Keeps hours, minutes and seconds and rescales only the frame within the second, so the total
// frame count is not preserved. Frame 12 at 25 fps becomes 12 × 50 / 25 = 24 at 50 fps.
Timecode Timecode::convertedTo(const FrameRate& rate, bool roundToNearest) const
{
    if (!rate.isValid())
        return {};
    if (rate == m_rate)
        return *this;
    // frames × (d1 / n1) / (d2 / n2), exactly: the tick form truncates both times and loses frames.
    qint64 frames = 0;
    if (!m_rate.isNull()) {
        const __int128 dividend = __int128(m_frames) * m_rate.denominator() * rate.numerator();
        const __int128 divisor = __int128(m_rate.numerator()) * rate.denominator();
        __int128 quotient = dividend / divisor;
        const __int128 remainder = dividend % divisor;
        // Half or more rounds up: frame 23 of 24 fps is 23.96 at 25 fps, giving 24, or 23 without
        // rounding. Negative frames are truncated towards zero either way.
        if (roundToNearest && remainder > 0 && 2 * remainder >= divisor)
            ++quotient;
        frames = qint64(quotient);
    }
    const qint32 clamped
        = qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), frames, std::numeric_limits<qint32>::max()));
    return Timecode(m_hours, m_minutes, m_seconds, clamped, rate);
}

// Each field is a units digit in four bits with the tens digit above it. 0x10595824 reads as
// 10:59:58, frame 24. The masks keep neighbouring flag bits out of the tens.
Timecode Timecode::fromBcdWord(quint32 word, const FrameRate& rate)
{
    const auto digits = [word](int unitsShift, quint32 tensMask) {
        return qint32((word >> unitsShift) & 0xf) + 10 * qint32((word >> (unitsShift + 4)) & tensMask);
    };
    qint32 frames = digits(0, 0x3);
    const qint32 seconds = digits(8, 0x7);
    const qint32 minutes = digits(16, 0x7);
    const qint32 hours = digits(24, 0x3);
    // The word counts frame pairs above 30 frames per second.
    const int rounded = rate.roundedFps();
    if (rounded == 50 || rounded == 60)
        frames *= 2;
    // The drop flag comes from bit 6 of the word and replaces the one in the given rate: a low
    // byte of 0x64 is frame 24 with drop frame.
    const FrameRate wordRate(rate.numerator(), rate.denominator(), (word & 0x40) != 0);
    return Timecode(hours, minutes, seconds, frames, wordRate);
}

QString Timecode::toString(Format format) const
{
    const bool invalid = m_hours < 0 || m_minutes < 0 || m_seconds < 0 || m_frames < 0 || m_rate.isNull();
    const qint32 numerator = m_rate.numerator();
    const bool drop = m_rate.dropFrame();
    switch (format) {
    case FormatPlain:
        if (invalid)
            return TimecodeText::shortPlaceholder();
        return TimecodeText::fourFields(*this, u':', u':', u':', 2, m_frames);
    case FormatRateSeparator: {
        // The slash stands for every numerator other than 30000 and 24, so 25 is among several
        // rates written with it.
        char16_t separator = u'/';
        if (numerator == 30000)
            separator = drop ? u';' : u':';
        else if (numerator == 24)
            separator = u'+';
        return TimecodeText::fourFields(*this, u':', u':', separator, 2, m_frames);
    }
    case FormatDuration:
        return TimecodeText::duration(*this);
    case FormatWithRate:
        if (invalid)
            return TimecodeText::longPlaceholder();
        return TimecodeText::fourFields(*this, u':', u':', u':', 2, m_frames, u':', m_rate.toRationalString());
    case FormatDisplay: {
        if (invalid)
            return TimecodeText::shortPlaceholder();
        const bool ntscDrop = drop && (numerator == 30000 || numerator == 60000);
        char16_t separator = ntscDrop ? u';' : u':';
        qint64 frames = m_frames;
        // At 50 fps, frame 30 shows as ":15" and frame 31 as ".15". With 60000/1001 drop frame the
        // marks are ';' and ','.
        if (numerator == 50 || numerator == 60 || numerator == 60000) {
            // Field rates show frame pairs; the second field of a pair is marked.
            if (frames % 2 != 0)
                separator = numerator == 60000 && drop ? u',' : u'.';
            frames /= 2;
        }
        return TimecodeText::fourFields(*this, u':', u':', separator, 2, frames);
    }
    case FormatDropSeparators: {
        if (invalid)
            return QString();
        const char16_t separator = drop && (numerator == 30000 || numerator == 60000) ? u';' : u':';
        return TimecodeText::fourFields(*this, separator, separator, separator, 2, m_frames);
    }
    case FormatFCPX:
        return TimecodeText::fcpx(*this);
    case FormatMilliseconds:
        if (invalid)
            return TimecodeText::shortPlaceholder();
        return TimecodeText::fourFields(*this, u':', u':', u':', 3, m_frames);
    }
    return QString();
}

// The placeholders toString writes read back as null. The rate argument serves FormatPlain and
// FormatFCPX; the other readable forms take their rate from the text or the format.
Timecode Timecode::fromString(const QString& text, Format format, const FrameRate& rate)
{
    if (text.isEmpty() || text == TimecodeText::shortPlaceholder() || text == TimecodeText::longPlaceholder())
        return {};
    const auto isColon = [](char16_t c) { return c == u':'; };
    switch (format) {
    case FormatPlain:
        return TimecodeText::readFourFields(text, isColon, rate);
    case FormatRateSeparator:
        return TimecodeText::readFourFields(text, TimecodeText::isRateSeparator, TimecodeText::separatorRate(text));
    case FormatWithRate: {
        int starts[6];
        if (!TimecodeText::splitFields<5>(text, isColon, starts))
            return {};
        // The rate is the remainder after the fourth colon, including an "nd" mark.
        const FrameRate textRate = FrameRate::fromRationalString(QStringView(text).mid(starts[4]));
        qint32 numbers[4];
        for (int i = 0; i < 4; ++i) {
            if (!TimecodeText::readField(text, starts[i], starts[i + 1] - 1, numbers[i]))
                return {};
        }
        return Timecode(numbers[0], numbers[1], numbers[2], numbers[3], textRate);
    }
    case FormatFCPX:
        return TimecodeText::fromFcpx(text, rate);
    case FormatMilliseconds:
        // The last field is the millisecond, held as a frame at 1000 fps: "00:00:01:250" has frame
        // 250.
        return TimecodeText::readFourFields(text, isColon, FrameRate(1000, 1, false));
    case FormatDuration:
    case FormatDisplay:
    case FormatDropSeparators:
        break;
    }
    qCWarning(Media::lcTime) << "Timecode::fromString: unsupported format:" << int(format);
    return {};
}

// Tries the forms from the most to the least specific and returns the first that fits. Fields have
// to fit their rate, so a time typed with frame 29 at 25 fps gives null, not midnight.
Timecode Timecode::fromAnyString(const QString& input, const FrameRate& rate)
{
    // Real time texts are short; a longer one is no time and is not worked on.
    constexpr int longestText = 64;
    const QString text = input.trimmed();
    if (text.isEmpty() || text.size() > longestText)
        return {};
    const auto isColon = [](char16_t c) { return c == u':'; };
    const Timecode plain = TimecodeText::readFittingFields(text, isColon, rate);
    if (plain.isValid())
        return plain;
    // Five fields carry their own rate, which takes precedence over the argument. The part before
    // the fourth colon is read as a plain timecode in that rate.
    int starts[6];
    if (TimecodeText::splitFields<5>(text, isColon, starts)) {
        const Timecode withRate = TimecodeText::readFittingFields(text.left(starts[4] - 1), isColon,
                                                                  FrameRate::fromRationalString(text.mid(starts[4])));
        if (withRate.isValid())
            return withRate;
    }
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('/'))
        || text.contains(QLatin1Char('+'))) {
        const Timecode separated
            = TimecodeText::readFittingFields(text, TimecodeText::isRateSeparator, TimecodeText::separatorRate(text));
        return separated.isValid() ? separated : Timecode();
    }
    if (text.contains(QLatin1Char('s'))) {
        const Timecode seconds = TimecodeText::fromFcpx(text, rate);
        return seconds.isValid() ? seconds : Timecode();
    }
    // Eighteen digits cannot overflow a 64-bit count.
    if (text.size() > 18)
        return {};
    // What is left is a bare frame count, and signs or other characters are refused: "100" at 25
    // fps gives 00:00:04:00.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    return fromFrameCount(text.toLongLong(), rate);
}

// Adds frame counts, each taken in its own rate, without converting: one second at 50 fps added to
// one at 25 fps makes 75 frames, or three seconds at 25. The result keeps this object's rate and
// wraps at midnight.
Timecode& Timecode::operator+=(const Timecode& other)
{
    *this = TimecodeMath::fromWideCount(TimecodeMath::wideFrameCount(*this) + TimecodeMath::wideFrameCount(other),
                                        m_rate);
    return *this;
}

// Going below zero wraps back into the day, so subtracting one frame from midnight gives the day's
// last frame.
Timecode& Timecode::operator-=(const Timecode& other)
{
    *this = TimecodeMath::fromWideCount(TimecodeMath::wideFrameCount(*this) - TimecodeMath::wideFrameCount(other),
                                        m_rate);
    return *this;
}

// A negative count moves backwards. The sum is formed in 128 bits, so even extreme counts wrap
// correctly.
Timecode Timecode::addFrames(qint64 frames) const
{
    return TimecodeMath::fromWideCount(TimecodeMath::wideFrameCount(*this) + frames, m_rate);
}

Timecode Timecode::subtractFrames(qint64 frames) const
{
    return TimecodeMath::fromWideCount(TimecodeMath::wideFrameCount(*this) - frames, m_rate);
}

} // namespace Media

// Four fields, then the rate; operator>> relies on this order.
QDataStream& operator<<(QDataStream& stream, const Media::Timecode& timecode)
{
    return stream << timecode.hours() << timecode.minutes() << timecode.seconds() << timecode.frames()
                  << timecode.frameRate();
}

QDataStream& operator>>(QDataStream& stream, Media::Timecode& timecode)
{
    // Taken before anything is read, so that the warning names where this timecode starts.
    const qint64 offset = Media::streamOffset(stream);
    qint32 hours = 0;
    qint32 minutes = 0;
    qint32 seconds = 0;
    qint32 frames = 0;
    Media::FrameRate rate;
    stream >> hours >> minutes >> seconds >> frames >> rate;
    // Reset before the checks, so a short or invalid read leaves a null timecode and not the old
    // value.
    timecode = Media::Timecode();
    if (stream.status() != QDataStream::Ok)
        return stream;
    // The numbers the validating constructor keeps, and the null timecode's zeros.
    const bool zero = hours == 0 && minutes == 0 && seconds == 0 && frames == 0;
    // All zeros are let through first: with a null rate roundedFps is 0, and frame 0 would
    // otherwise be refused.
    if (!zero && (hours <= -24 || hours >= 24 || minutes > 59 || seconds > 59 || frames >= rate.roundedFps())) {
        qCWarning(Media::lcTime).noquote()
            << "Timecode::operator>>: out of range in" << Media::streamPlace(stream, offset) << ":" << hours << minutes
            << seconds << frames << rate.toRationalString();
        // The stream's status is left as it is and the bytes are already consumed, so reading goes
        // on with the next value.
        return stream;
    }
    timecode = Media::Timecode(hours, minutes, seconds, frames, rate, Media::Timecode::Unchecked());
    return stream;
}

QDebug operator<<(QDebug debug, const Media::Timecode& timecode)
{
    QDebugStateSaver saver(debug);
    debug << "Timecode [";
    debug.noquote() << timecode.toString(Media::Timecode::FormatPlain);
    debug << "," << timecode.hours() << timecode.minutes() << timecode.seconds() << timecode.frames() << ", "
          << timecode.frameRate() << "," << timecode.toFrameCount() << "]";
    return debug;
}
