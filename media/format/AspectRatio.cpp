/*
 * Turns named kinds, text, raster sizes and streamed records into aspect ratios, and writes them
 * out again as numbers or text. Parsing, size lookup and stream reading share one failure value,
 * the null ratio -1:-1, so a result has to be tested with isValid(). The two parts are kept as
 * given and only fromFrameSize and toRational reduce them, so 32:18 and 16:9 compare as different.
 */
#include "media/format/AspectRatio.h"

#include "core/text/QuotedPrefix.h"
#include "media/MediaLogging.h"
#include "media/format/FrameSize.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QStringList>

namespace Media {

AspectRatio::AspectRatio(Kind kind)
{
    // There is no default case: an unlisted value keeps the member initializers -1, -1 and 1. The
    // pixel kinds clear the display flag, the others leave it at 1.
    switch (kind) {
    case Square:
    case Ratio1x1:
        m_numerator = 1;
        m_denominator = 1;
        break;
    case Ratio16x9:
        m_numerator = 16;
        m_denominator = 9;
        break;
    case Ratio4x3:
        m_numerator = 4;
        m_denominator = 3;
        break;
    case Pixel118x81:
        m_numerator = 118;
        m_denominator = 81;
        m_displayFlag = 0;
        break;
    case Pixel40x33:
        m_numerator = 40;
        m_denominator = 33;
        m_displayFlag = 0;
        break;
    case Pixel59x54:
        m_numerator = 59;
        m_denominator = 54;
        m_displayFlag = 0;
        break;
    case Pixel10x11:
        m_numerator = 10;
        m_denominator = 11;
        m_displayFlag = 0;
        break;
    }
}

AspectRatio AspectRatio::fromString(const QString& text, bool displayFlag)
{
    // Comes before the parse, whose test for positive parts would refuse "-1:-1" and log a
    // warning. The displayFlag argument has no effect on this path.
    if (text == nullText())
        return {};
    // Empty parts are kept so that ":16:9" counts as three parts and is refused; skipping them
    // would leave 16 and 9.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() == 2) {
        bool numeratorOk = false;
        bool denominatorOk = false;
        const qint32 numerator = parts.at(0).toInt(&numeratorOk, 10);
        const qint32 denominator = parts.at(1).toInt(&denominatorOk, 10);
        if (numeratorOk && denominatorOk && numerator > 0 && denominator > 0)
            return AspectRatio(numerator, denominator, displayFlag);
    }
    qCWarning(lcFormat).noquote() << "AspectRatio::fromString: could not parse:" << Core::quotedPrefix(text);
    return {};
}

AspectRatio AspectRatio::fromFrameSize(qint32 width, qint32 height)
{
    const FrameSize size(width, height);
    // The named sizes are tested before the reduction, which would turn 720x576 into 5:4.
    if (size.isHd1080() || size.isHd720())
        return AspectRatio(Ratio16x9);
    if (size.isPal() || size.isNtsc())
        return AspectRatio(Ratio4x3);
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // 2048x1080 has the divisor 8 and gives 256:135.
    const qint64 divisor = Rational::greatestCommonDivisor(size.width(), size.height());
    return AspectRatio(qint32(size.width() / divisor), qint32(size.height() / divisor), true);
}

double AspectRatio::toDouble() const
{
    return isValid() ? double(m_numerator) / double(m_denominator) : 1.0;
}

QString AspectRatio::toRatioString() const
{
    return QString::number(m_numerator) + QLatin1Char(':') + QString::number(m_denominator);
}

QString AspectRatio::toString() const
{
    // The parts are compared exactly, so 32:18 is not shown as "16:9" but takes the two-digit form
    // below, "1.8:1".
    if ((m_numerator == 4 && m_denominator == 3) || (m_numerator == 16 && m_denominator == 9)
        || (m_numerator == 9 && m_denominator == 16))
        return toRatioString();
    return QString::number(toDouble(), 'g', 2) + QLatin1String(":1");
}

Rational AspectRatio::toRational() const
{
    if (m_denominator == 0)
        return Rational();
    return Rational(m_numerator, m_denominator, true);
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::AspectRatio& ratio)
{
    return stream << ratio.numerator() << ratio.denominator() << qint8(ratio.displayFlag());
}

QDataStream& operator>>(QDataStream& stream, Media::AspectRatio& ratio)
{
    // Taken before the first read, so that a warning names the start of the record.
    const qint64 offset = Media::streamOffset(stream);
    qint32 numerator = -1;
    qint32 denominator = -1;
    qint8 flag = 1;
    stream >> numerator >> denominator >> flag;
    // Reset before the checks: a short or refused record leaves the null ratio, not the old value.
    ratio = Media::AspectRatio();
    if (stream.status() != QDataStream::Ok)
        return stream;
    // The null ratio is written as -1, -1 and must load without a warning; a single -1 is refused.
    // A refusal leaves the stream status at Ok.
    const bool null = numerator == -1 && denominator == -1;
    if ((!null && (numerator <= 0 || denominator <= 0)) || (flag != 0 && flag != 1)) {
        qCWarning(Media::lcFormat).noquote()
            << "AspectRatio::operator>>: out of range in" << Media::streamPlace(stream, offset) << ":" << numerator
            << denominator << flag;
        return stream;
    }
    ratio.m_numerator = numerator;
    ratio.m_denominator = denominator;
    ratio.m_displayFlag = flag;
    return stream;
}

QDebug operator<<(QDebug debug, const Media::AspectRatio& ratio)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "AspectRatio(" << ratio.numerator() << ":" << ratio.denominator()
                    << (ratio.isDisplayRatio() ? " display" : " pixel") << ")";
    return debug;
}
