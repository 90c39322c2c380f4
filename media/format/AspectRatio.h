#pragma once

#include "media/values/Rational.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;
class QDebug;

namespace Media {
class AspectRatio;
}
QDataStream& operator>>(QDataStream& stream, Media::AspectRatio& ratio);

namespace Media {

// A display (picture) aspect ratio, or with the flag 0 a pixel aspect ratio. The null ratio is
// -1:-1 with the display flag.
class AspectRatio
{
public:
    enum Kind : qint32 {
        Square = 0,
        Ratio1x1 = 1,
        Ratio16x9 = 2,
        Ratio4x3 = 3,
        Pixel118x81 = 4,
        Pixel40x33 = 5,
        Pixel59x54 = 6,
        Pixel10x11 = 7
    };

    constexpr AspectRatio() = default;
    constexpr AspectRatio(qint32 numerator, qint32 denominator, bool isDisplay)
        : m_numerator(numerator)
        , m_denominator(denominator)
        , m_displayFlag(isDisplay ? 1 : 0)
    {}
    // A kind outside the table gives the null ratio.
    explicit AspectRatio(Kind kind);

    // "16:9" with both parts positive integers; "-1:-1" is the null ratio without a warning.
    static AspectRatio fromString(const QString& text, bool displayFlag = true);
    // The display ratio of a raster: 16:9 for HD sizes, 4:3 for PAL and NTSC, else width:height
    // reduced; null when a side is not positive.
    static AspectRatio fromFrameSize(qint32 width, qint32 height);
    // The text form of the null ratio.
    static QString nullText() { return QStringLiteral("-1:-1"); }

    constexpr qint32 numerator() const { return m_numerator; }
    constexpr qint32 denominator() const { return m_denominator; }
    constexpr bool isDisplayRatio() const { return m_displayFlag != 0; }
    constexpr qint32 displayFlag() const { return m_displayFlag; }

    constexpr bool isValid() const { return m_numerator > 0 && m_denominator > 0; }
    // 1.0 when either part is not positive.
    double toDouble() const;
    // "%1:%2" of both parts, as fromString reads it.
    QString toRatioString() const;
    // For users: "4:3", "16:9" and "9:16" as they are, others as "1.9:1".
    QString toString() const;
    // Reduced by the greatest common divisor (the null ratio gives 1/1); a zero denominator gives 0/1.
    Rational toRational() const;

    constexpr bool operator==(const AspectRatio& other) const
    {
        return m_numerator == other.m_numerator && m_denominator == other.m_denominator
            && m_displayFlag == other.m_displayFlag;
    }
    constexpr bool operator!=(const AspectRatio& other) const { return !(*this == other); }

private:
    friend QDataStream& ::operator>>(QDataStream& stream, AspectRatio& ratio);

    qint32 m_numerator = -1;
    qint32 m_denominator = -1;
    qint32 m_displayFlag = 1;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::AspectRatio& ratio);
QDebug operator<<(QDebug debug, const Media::AspectRatio& ratio);

Q_DECLARE_TYPEINFO(Media::AspectRatio, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Media::AspectRatio)
