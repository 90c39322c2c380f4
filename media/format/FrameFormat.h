#pragma once

#include "media/format/AspectRatio.h"
#include "media/format/Dominance.h"
#include "media/format/FrameSize.h"
#include "media/format/PixelPacking.h"
#include "media/time/FrameRate.h"

#include <QtCore/QMetaType>
#include <QtCore/QRect>
#include <QtCore/QString>

class QDataStream;
class QDebug;

namespace Media {

// Everything needed to lay out and label a video frame. A format that matches one of the 27 named
// standard formats carries its identifier and name ("pal", "1080i@25"); any other gets a name made
// from its height, scan and rate ("1440i@25"), or "invalid".
class FrameFormat
{
public:
    // The identifier of a format that is none of the named standard formats.
    static constexpr qint32 NoStandard = 28;

    FrameFormat() = default;
    // A format described by a reader or a picture; its name and identifier are derived.
    FrameFormat(Dominance dominance, qint32 physicalDominance, const FrameRate& rate, qint32 width, qint32 height,
                const AspectRatio& aspectRatio, PixelPacking packing);
    // A named standard format; the rate comes from FrameRate::RateFlag values.
    FrameFormat(qint32 standard, const QString& name, Dominance dominance, qint32 physicalDominance, int rateFlags,
                qint32 width, qint32 height, const AspectRatio& aspectRatio, PixelPacking packing);

    // The named standard format with this identifier (0-26); the default format for any other.
    static FrameFormat standardFormat(qint32 standard);

    Dominance dominance() const { return m_dominance; }
    void setDominance(Dominance dominance) { m_dominance = dominance; }
    // A second field-order code, only compared when matching named formats: 0 none, 1 for the
    // top-field-first named formats, 2 for NTSC.
    qint32 physicalDominance() const { return m_physicalDominance; }
    void setPhysicalDominance(qint32 dominance) { m_physicalDominance = dominance; }
    const FrameRate& frameRate() const { return m_frameRate; }
    void setFrameRate(const FrameRate& rate) { m_frameRate = rate; }
    PixelPacking pixelPacking() const { return m_pixelPacking; }
    void setPixelPacking(PixelPacking packing) { m_pixelPacking = packing; }
    qint32 standard() const { return m_standard; }
    void setStandard(qint32 standard) { m_standard = standard; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Null unless both sides are positive.
    FrameSize frameSize() const;
    // Also resets the display rectangle to the whole frame.
    void setFrameSize(const FrameSize& size);
    const QRect& displayRect() const { return m_displayRect; }
    void setDisplayRect(const QRect& rect) { m_displayRect = rect; }
    // The display rectangle's size; null (with a warning) when it is not a valid frame size.
    FrameSize displaySize() const;
    const AspectRatio& aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(const AspectRatio& ratio) { m_aspectRatio = ratio; }

    // Positive size, a rate and a packing.
    bool isValid() const;
    bool isInterlaced() const { return Media::isInterlaced(m_dominance); }
    static bool isProgressiveScan(Dominance dominance) { return Media::isProgressiveScan(dominance); }

    // Adopts the name and identifier of the first named format of the same size and rate whose
    // dominance (or, failing that, physical dominance) is the same; true when it is a named one.
    bool matchStandard();
    // "PAL", "NTSC", "1080i25", "UHDp59.94", "Invalid" or "Unknown".
    QString videoStandardName() const;

    // Bytes of one plane of the packing at this size; 0 with a warning for a plane the packing
    // does not have. Computed in 64 bits, so that large rasters do not wrap.
    qint64 planeStorageSize(int plane) const;
    // The largest sample size frameStorageSize() takes.
    static constexpr int maxBitsPerSample = 64;
    // Bytes of a whole frame for a sample size in bits; 0 for packings without a fixed layout, and
    // 0 with a warning for a sample size outside 0 to maxBitsPerSample.
    qint64 frameStorageSize(int bitsPerSample) const;
    static int bitDepth(PixelPacking packing);

    // Size, dominance, packing and rate; name, identifier, physical dominance, aspect ratio and
    // display rectangle are not compared.
    bool operator==(const FrameFormat& other) const;
    bool operator!=(const FrameFormat& other) const { return !(*this == other); }

private:
    void deriveName();

    Dominance m_dominance = Dominance::Undefined;
    qint32 m_physicalDominance = 0;
    FrameRate m_frameRate;
    PixelPacking m_pixelPacking = PixelPacking::invalid;
    qint32 m_standard = NoStandard;
    qint32 m_width = 0;
    qint32 m_height = 0;
    AspectRatio m_aspectRatio;
    QRect m_displayRect;
    QString m_name;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::FrameFormat& format);
QDataStream& operator>>(QDataStream& stream, Media::FrameFormat& format);
QDebug operator<<(QDebug debug, const Media::FrameFormat& format);

Q_DECLARE_METATYPE(Media::FrameFormat)
