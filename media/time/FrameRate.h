#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QDataStream;
class QDebug;

namespace Media {

// Frames per second as a rational number with a drop-frame flag. The flag only means something to
// timecodes of rates that round to 30 or 60 (SMPTE drop-frame numbering).
class FrameRate
{
public:
    enum RateFlag {
        Fps23_98 = 2,
        Fps24 = 4,
        Fps25 = 8,
        Fps29_97 = 16,
        Fps30 = 32,
        Fps50 = 64,
        Fps59_94 = 128,
        Fps60 = 256,
        DropFrameFlag = 0x8000
    };

    // The null rate: -1/-1, not drop frame.
    constexpr FrameRate() = default;
    // Stored exactly as passed.
    constexpr FrameRate(qint32 numerator, qint32 denominator, bool dropFrame)
        : m_numerator(numerator)
        , m_denominator(denominator)
        , m_dropFrame(dropFrame)
    {}
    // One RateFlag, optionally or-ed with DropFrameFlag; an unknown flag leaves the null numbers.
    explicit FrameRate(int flags);
    // The nearest rate of the common ones; other values are rounded to whole frames and warned about.
    explicit FrameRate(double framesPerSecond);
    // A decimal text such as "29.97"; unknown texts are read as an integer and warned about.
    explicit FrameRate(const QString& decimalText);
    // "30000/1001" (drop frame), "30000/1001 nd" (non-drop), "--" (null).
    static FrameRate fromRationalString(const QString& text);
    static FrameRate fromRationalString(QStringView text);

    constexpr qint32 numerator() const { return m_numerator; }
    constexpr qint32 denominator() const { return m_denominator; }
    constexpr bool dropFrame() const { return m_dropFrame; }
    void setDropFrame(bool dropFrame) { m_dropFrame = dropFrame; }

    constexpr bool isNull() const { return m_numerator <= 0 || m_denominator <= 0; }
    constexpr bool isValid() const { return !isNull(); }

    double toDouble() const;
    // Whole frames per second used by timecodes: 30 for 30000/1001, 0 for a null rate.
    constexpr int roundedFps() const
    {
        return isNull() ? 0 : m_numerator / m_denominator + (m_numerator % m_denominator != 0 ? 1 : 0);
    }

    QString toRationalString() const;
    QString toDecimalString() const;
    QString toFpsString() const;
    // "p25" for progressive pictures, "i50" (twice the rate) for interlaced ones.
    QString toScanRateString(bool progressive) const;

    // The time of a frame count in 100 ns units, truncated; 0 for a null rate.
    qint64 framesToTicks(qint64 frames) const;

    constexpr bool operator==(const FrameRate& other) const
    {
        return m_numerator == other.m_numerator && m_denominator == other.m_denominator
            && m_dropFrame == other.m_dropFrame;
    }
    constexpr bool operator!=(const FrameRate& other) const { return !(*this == other); }
    constexpr bool differsOnlyInDropFrame(const FrameRate& other) const
    {
        return m_numerator == other.m_numerator && m_denominator == other.m_denominator
            && m_dropFrame != other.m_dropFrame;
    }

private:
    qint32 m_numerator = -1;
    qint32 m_denominator = -1;
    bool m_dropFrame = false;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::FrameRate& rate);
QDataStream& operator>>(QDataStream& stream, Media::FrameRate& rate);
QDebug operator<<(QDebug debug, const Media::FrameRate& rate);

Q_DECLARE_TYPEINFO(Media::FrameRate, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Media::FrameRate)
