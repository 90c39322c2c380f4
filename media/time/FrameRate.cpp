/*
 * Builds frame rates from flags, decimal numbers and texts, and writes them back as texts, ticks
 * or stream data. Common rates become exact fractions such as 30000/1001, so that later arithmetic
 * does not drift as it would with 29.97. Rational texts first try a strict digits-only reader and
 * go to a tolerant, warning one only when that fails. The drop-frame default depends on the way
 * in: 29.97 from a number or a decimal text is drop frame, from flags only when DropFrameFlag is
 * given.
 */
#include "media/time/FrameRate.h"

#include "core/text/QuotedPrefix.h"
#include "media/MediaLogging.h"
#include "media/MediaMetaTypes.h"
#include "media/time/DecimalText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QStringList>

#include <cmath>
#include <limits>

namespace Media {

namespace FrameRateText {

// Two decimals, then trailing zeros of the fraction and a bare point removed: 29.97, 25, 23.98.
QString trimmedDecimal(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        // The point stops this loop, so zeros of the whole part survive: "30.00" becomes "30." and
        // then "30".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// Half up, as the rate bands' fallback does for values outside every band.
qint32 roundHalfUp(double x)
{
    if (x >= 0)
        return qint32(std::trunc(x + 0.5));
    // Shifts a negative value by a whole number so that truncation rounds the right way. For -2.5,
    // c is -3 and trunc(-2.5 + 3 + 0.5) is 1, giving -2; for -2.6 the second term is 0, giving -3.
    const double c = std::trunc(x - 1);
    return qint32(c + std::trunc(x - c + 0.5));
}

} // namespace FrameRateText

FrameRate::FrameRate(int flags)
    : m_dropFrame((flags & DropFrameFlag) != 0)
{
    // Exactly one rate flag may remain once the drop bit is masked off; two or-ed together match
    // no case and end in the default.
    switch (flags & ~DropFrameFlag) {
    case Fps23_98:
        m_numerator = 24000;
        m_denominator = 1001;
        break;
    case Fps24:
        m_numerator = 24;
        m_denominator = 1;
        break;
    case Fps25:
        m_numerator = 25;
        m_denominator = 1;
        break;
    case Fps29_97:
        m_numerator = 30000;
        m_denominator = 1001;
        break;
    case Fps30:
        m_numerator = 30;
        m_denominator = 1;
        break;
    case Fps50:
        m_numerator = 50;
        m_denominator = 1;
        break;
    case Fps59_94:
        m_numerator = 60000;
        m_denominator = 1001;
        break;
    case Fps60:
        m_numerator = 60;
        m_denominator = 1;
        break;
    default:
        break; // null numbers; the drop bit is kept as given
    }
}

// Each band includes its lower bound and excludes its upper one, so 23.976 gives 24000/1001 and
// 24.0 gives 24/1. Values between the bands, such as 12.5, are rounded, here to 13/1, with a
// warning.
FrameRate::FrameRate(double x)
{
    m_denominator = 1;
    if (x >= 23 && x < 24) {
        m_numerator = 24000;
        m_denominator = 1001;
    } else if (x >= 24 && x < 25) {
        m_numerator = 24;
    } else if (x >= 25 && x < 29) {
        m_numerator = 25;
    } else if (x >= 29 && x < 30) {
        m_numerator = 30000;
        m_denominator = 1001;
        // Only this band turns drop frame on; 59.94 stays non-drop here, although
        // fromRationalString reads "60000/1001" as drop frame.
        m_dropFrame = true;
    } else if (x >= 30 && x < 31) {
        m_numerator = 30;
    } else if (x >= 47 && x < 49) {
        m_numerator = 48;
    } else if (x >= 49 && x < 51) {
        m_numerator = 50;
    } else if (x >= 51 && x < 60) {
        m_numerator = 60000;
        m_denominator = 1001;
    } else if (x >= 60 && x < 61) {
        m_numerator = 60;
    } else {
        qCWarning(Media::lcTime) << "Frame Rate, unknown framerate value" << x;
        // NaN and values beyond an int have no whole rate: 0/1, which counts as null.
        const bool representable = std::isfinite(x) && std::fabs(x) < double(std::numeric_limits<qint32>::max());
        m_numerator = representable ? FrameRateText::roundHalfUp(x) : 0;
    }
}

// The prefix tests accept longer spellings such as "23.976" or "29.970". A text that is no integer
// either ends as 0/1, which counts as null.
FrameRate::FrameRate(const QString& text)
{
    m_denominator = 1;
    if (text == QLatin1String("23.98") || text.startsWith(QLatin1String("23.9"))) {
        m_numerator = 24000;
        m_denominator = 1001;
    } else if (text == QLatin1String("24")) {
        m_numerator = 24;
    } else if (text == QLatin1String("25")) {
        m_numerator = 25;
    } else if (text == QLatin1String("29.97") || text.startsWith(QLatin1String("29.9"))) {
        m_numerator = 30000;
        m_denominator = 1001;
        m_dropFrame = true;
    } else if (text == QLatin1String("30")) {
        m_numerator = 30;
    } else if (text == QLatin1String("50")) {
        m_numerator = 50;
    } else if (text == QLatin1String("59.94") || text.startsWith(QLatin1String("59.9"))) {
        m_numerator = 60000;
        m_denominator = 1001;
    } else if (text == QLatin1String("60")) {
        m_numerator = 60;
    } else {
        qCWarning(Media::lcTime).noquote() << "Frame Rate, unknown string value" << Core::quotedPrefix(text);
        m_numerator = text.toInt(nullptr, 10);
    }
}

namespace {

// Up to nine decimal digits, nothing else: the form every rate text written here takes.
bool readRateDigits(QStringView text, qint32* value)
{
    // Nine digits reach at most 999999999, which fits 32 bits, so the loop below needs no overflow
    // check.
    if (text.isEmpty() || text.size() > 9)
        return false;
    qint32 result = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - u'0');
    }
    *value = result;
    return true;
}

// "<digits>/<digits>", read as readRateText reads it, without its copies.
bool readPlainRateText(QStringView text, FrameRate* rate)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    qint32 numerator = 0;
    qint32 denominator = 0;
    // A position of 0 or less covers both a missing slash and an empty numerator. A second slash
    // fails as a non-digit in the denominator. The rate is written only on success, so the caller
    // can go on to the tolerant reader.
    if (slash <= 0 || !readRateDigits(text.left(slash), &numerator)
        || !readRateDigits(text.mid(slash + 1), &denominator))
        return false;
    *rate = FrameRate(numerator, denominator, denominator == 1001 && (numerator == 30000 || numerator == 60000));
    return true;
}

// Accepts what the strict reader refuses: the "--" placeholder, signs and the "nd" mark.
// "30000/1001 nd" loses its mark, leaving 1001, and becomes 30000/1001 without drop frame.
// Malformed texts give the null rate and a warning.
FrameRate readRateText(const QString& text)
{
    if (text == QLatin1String("--"))
        return {};
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        qCWarning(Media::lcTime).noquote()
            << "FrameRate::fromRationalString: found a malformed string:" << Core::quotedPrefix(text);
        return {};
    }
    // A real copy is needed, since removing "nd" changes the text.
    QString denominatorText = parts.at(1).toString();
    const bool nonDrop = denominatorText.contains(QLatin1String("nd"), Qt::CaseInsensitive);
    if (nonDrop)
        denominatorText = denominatorText.remove(QLatin1String("nd"), Qt::CaseInsensitive).trimmed();
    bool numeratorOk = false;
    bool denominatorOk = false;
    const qint32 numerator = parts.at(0).toInt(&numeratorOk, 10);
    const qint32 denominator = denominatorText.toInt(&denominatorOk, 10);
    if (!numeratorOk || !denominatorOk) {
        qCWarning(Media::lcTime).noquote()
            << "FrameRate::fromRationalString: string contains non-integers:" << Core::quotedPrefix(text);
        return {};
    }
    // Drop frame is assumed only for these two fractions; "30/1" is non-drop with or without the
    // mark.
    const bool drop = !nonDrop && denominator == 1001 && (numerator == 30000 || numerator == 60000);
    return FrameRate(numerator, denominator, drop);
}

} // namespace

FrameRate FrameRate::fromRationalString(QStringView text)
{
    FrameRate rate;
    if (readPlainRateText(text, &rate))
        return rate;
    return readRateText(text.toString());
}

FrameRate FrameRate::fromRationalString(const QString& text)
{
    FrameRate rate;
    if (readPlainRateText(text, &rate))
        return rate;
    return readRateText(text);
}

double FrameRate::toDouble() const
{
    return m_denominator == 0 ? 0.0 : double(m_numerator) / double(m_denominator);
}

// Non-drop is the marked case, matching fromRationalString, which takes a bare 30000/1001 or
// 60000/1001 as drop frame. The null rate is written "-1/-1" and reads back equal. A drop flag on
// other rates is not written.
QString FrameRate::toRationalString() const
{
    // Two signed 32-bit numbers take at most 11 characters each; with the slash and " nd" that
    // makes 26.
    char16_t buffer[32];
    char16_t* out = buffer;
    DecimalText::appendNumber(out, m_numerator, 1);
    *out++ = u'/';
    DecimalText::appendNumber(out, m_denominator, 1);
    if (!m_dropFrame && m_denominator == 1001 && (m_numerator == 30000 || m_numerator == 60000)) {
        for (const char16_t c : {u' ', u'n', u'd'})
            *out++ = c;
    }
    return QString(reinterpret_cast<const QChar*>(buffer), int(out - buffer));
}

QString FrameRate::toDecimalString() const
{
    return FrameRateText::trimmedDecimal(toDouble());
}

QString FrameRate::toFpsString() const
{
    return QCoreApplication::translate("global", "%1 fps").arg(toDecimalString());
}

// Interlaced pictures have two fields per frame, hence the doubling: 30000/1001 gives "i59.94".
QString FrameRate::toScanRateString(bool progressive) const
{
    if (progressive)
        return QLatin1Char('p') + FrameRateText::trimmedDecimal(toDouble());
    return QLatin1Char('i') + FrameRateText::trimmedDecimal(2 * toDouble());
}

// One frame at 25 fps is 400000 ticks; at 30000/1001 it is 333666, the fraction cut off. Convert a
// running frame count instead of adding up single frames, or the cut fractions accumulate. Results
// beyond 64 bits stay at the nearest limit.
qint64 FrameRate::framesToTicks(qint64 frames) const
{
    if (isNull())
        return 0;
    // 128 bits: frames × denominator × 10^7 overflows 64 bits long before the quotient does.
    const __int128 ticks = __int128(frames) * m_denominator * 10000000 / m_numerator;
    if (ticks > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (ticks < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(ticks);
}

} // namespace Media

// The order and types here are the stored format and must match operator>>.
QDataStream& operator<<(QDataStream& stream, const Media::FrameRate& rate)
{
    return stream << rate.numerator() << rate.denominator() << rate.dropFrame();
}

// A number that cannot be read stays 0, which makes the rate null; the caller checks the stream's
// status.
QDataStream& operator>>(QDataStream& stream, Media::FrameRate& rate)
{
    qint32 numerator = 0;
    qint32 denominator = 0;
    bool drop = false;
    stream >> numerator >> denominator >> drop;
    rate = Media::FrameRate(numerator, denominator, drop);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::FrameRate& rate)
{
    QDebugStateSaver saver(debug);
    debug << "FrameRate [" << rate.numerator() << "/" << rate.denominator() << ", drop:" << rate.dropFrame() << "]";
    return debug;
}

namespace {
// Registration before main, so that queued connections and serialised replies find the types.
const bool frameRateMetaTypesRegistered = (Media::registerValueMetaTypes(), true);
} // namespace
