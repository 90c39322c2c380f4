/*
 * Describes video frame formats: it names them, matches them to a table of standards, computes
 * storage sizes and streams them. The constructors set the size first and then derive the name,
 * which depends on a valid size, rate and packing. A name comes from the matching standard if
 * there is one, else from height, scan and rate. Sizes in bytes follow from the pixel packing,
 * either for the whole frame or for one plane. Setting the frame size also resets the display
 * rectangle to the full frame, so a different rectangle has to be set afterwards.
 */
#include "media/format/FrameFormat.h"

#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QMap>

namespace Media {

namespace FrameFormatTables {

using R = FrameRate;
using A = AspectRatio;

// The named standard formats, keyed and visited in ascending identifier order.
const QMap<qint32, FrameFormat>& standards()
{
    // Built once, on the first call. Building an entry runs deriveName and matchStandard, which
    // must not call standards() again while this initializer is still running; they do not,
    // because each entry already carries its identifier. The fourth column is the physical
    // dominance: 0 for progressive entries, 1 for top field first, 2 for bottom field first.
    static const QMap<qint32, FrameFormat> formats = [] {
        const Dominance progressive = Dominance::Progressive;
        const Dominance top = Dominance::TopFieldFirst;
        const PixelPacking packing = PixelPacking::yuv422;
        const FrameFormat table[] = {
            {0, QStringLiteral("pal"), top, 1, R::Fps25, 720, 576, A(A::Ratio4x3), packing},
            {1, QStringLiteral("ntsc"), Dominance::BottomFieldFirst, 2, R::Fps29_97, 720, 486, A(A::Ratio4x3), packing},
            {2, QStringLiteral("1080i@25"), top, 1, R::Fps25, 1920, 1080, A(A::Ratio16x9), packing},
            {3, QStringLiteral("1080i@2997"), top, 1, R::Fps29_97, 1920, 1080, A(A::Ratio16x9), packing},
            {4, QStringLiteral("1080i@30"), top, 1, R::Fps30, 1920, 1080, A(A::Ratio16x9), packing},
            {5, QStringLiteral("720p@2398"), progressive, 0, R::Fps23_98, 1280, 720, A(A::Ratio16x9), packing},
            {6, QStringLiteral("720p@24"), progressive, 0, R::Fps24, 1280, 720, A(A::Ratio16x9), packing},
            {7, QStringLiteral("720p@25"), progressive, 0, R::Fps25, 1280, 720, A(A::Ratio16x9), packing},
            {8, QStringLiteral("720p@2997"), progressive, 0, R::Fps29_97, 1280, 720, A(A::Ratio16x9), packing},
            {9, QStringLiteral("720p@30"), progressive, 0, R::Fps30, 1280, 720, A(A::Ratio16x9), packing},
            {10, QStringLiteral("720p@50"), progressive, 0, R::Fps50, 1280, 720, A(A::Ratio16x9), packing},
            {11, QStringLiteral("720p@5994"), progressive, 0, R::Fps59_94, 1280, 720, A(A::Ratio16x9), packing},
            {12, QStringLiteral("720p@60"), progressive, 0, R::Fps60, 1280, 720, A(A::Ratio16x9), packing},
            {13, QStringLiteral("1080p@2398"), progressive, 0, R::Fps23_98, 1920, 1080, A(A::Ratio16x9), packing},
            {14, QStringLiteral("1080p@24"), progressive, 0, R::Fps24, 1920, 1080, A(A::Ratio16x9), packing},
            {15, QStringLiteral("1080p@25"), progressive, 0, R::Fps25, 1920, 1080, A(A::Ratio16x9), packing},
            {16, QStringLiteral("1080p@2997"), progressive, 0, R::Fps29_97, 1920, 1080, A(A::Ratio16x9), packing},
            {17, QStringLiteral("1080p@30"), progressive, 0, R::Fps30, 1920, 1080, A(A::Ratio16x9), packing},
            {18, QStringLiteral("1080p@50"), progressive, 0, R::Fps50, 1920, 1080, A(A::Ratio16x9), packing},
            {19, QStringLiteral("1080p@5994"), progressive, 0, R::Fps59_94, 1920, 1080, A(A::Ratio16x9), packing},
            {20, QStringLiteral("1080p@60"), progressive, 0, R::Fps60, 1920, 1080, A(A::Ratio16x9), packing},
            {21, QStringLiteral("2160p@25"), progressive, 0, R::Fps25, 3840, 2160, A(A::Ratio16x9), packing},
            {22, QStringLiteral("2160p@2997"), progressive, 0, R::Fps29_97, 3840, 2160, A(A::Ratio16x9), packing},
            {23, QStringLiteral("2160p@30"), progressive, 0, R::Fps30, 3840, 2160, A(A::Ratio16x9), packing},
            {24, QStringLiteral("2160p@50"), progressive, 0, R::Fps50, 3840, 2160, A(A::Ratio16x9), packing},
            {25, QStringLiteral("2160p@5994"), progressive, 0, R::Fps59_94, 3840, 2160, A(A::Ratio16x9), packing},
            {26, QStringLiteral("2160p@60"), progressive, 0, R::Fps60, 3840, 2160, A(A::Ratio16x9), packing},
        };
        QMap<qint32, FrameFormat> map;
        for (const FrameFormat& format : table)
            map.insert(format.standard(), format);
        return map;
    }();
    return formats;
}

// Planes of each packing that has a fixed plane layout; 0 for the others.
int planeCount(PixelPacking packing)
{
    // A packing counted as 0 here has all its plane numbers refused by planeStorageSize. A new
    // planar packing needs a case both here and there.
    switch (packing) {
    case PixelPacking::yuv411p:
    case PixelPacking::yuv420p:
    case PixelPacking::yuv422p:
    case PixelPacking::yuv422p10:
    case PixelPacking::yuv444p:
    case PixelPacking::yuv444p10:
    case PixelPacking::yuv444p12:
        return 3;
    case PixelPacking::yuv411:
    case PixelPacking::yuv420:
    case PixelPacking::yuv422:
    case PixelPacking::yuv422_10:
    case PixelPacking::yuvmatrox422_10:
    case PixelPacking::yuv444:
    case PixelPacking::rgb:
    case PixelPacking::rgba:
    case PixelPacking::rgb_studio:
    case PixelPacking::rgba_studio:
    case PixelPacking::bgr:
        return 1;
    default:
        return 0;
    }
}

// One row of the name table in videoStandardName. An initializer_list does not own its numbers;
// they live as long as the static table because they are written directly in its braces. A row
// filled from a list that ends sooner would refer to dead storage.
struct SizeName
{
    qint32 width;
    std::initializer_list<qint32> heights;
    const char* name;
};

} // namespace FrameFormatTables

FrameFormat::FrameFormat(Dominance dominance, qint32 physicalDominance, const FrameRate& rate, qint32 width,
                         qint32 height, const AspectRatio& aspectRatio, PixelPacking packing)
    : m_dominance(dominance)
    , m_physicalDominance(physicalDominance)
    , m_frameRate(rate)
    , m_pixelPacking(packing)
    , m_aspectRatio(aspectRatio)
{
    // Has to precede deriveName, which calls a format without width and height invalid.
    setFrameSize(FrameSize(width, height));
    deriveName();
}

FrameFormat::FrameFormat(qint32 standard, const QString& name, Dominance dominance, qint32 physicalDominance,
                         int rateFlags, qint32 width, qint32 height, const AspectRatio& aspectRatio,
                         PixelPacking packing)
    : m_dominance(dominance)
    , m_physicalDominance(physicalDominance)
    , m_frameRate(rateFlags)
    , m_pixelPacking(packing)
    , m_standard(standard)
    , m_aspectRatio(aspectRatio)
    , m_name(name)
{
    setFrameSize(FrameSize(width, height));
    // Keeps the given name if the format is valid, since matchStandard returns at once for a
    // format with an identifier. An invalid format is renamed "invalid" all the same.
    deriveName();
}

void FrameFormat::deriveName()
{
    if (!isValid()) {
        m_name = QStringLiteral("invalid");
        return;
    }
    if (matchStandard())
        return;
    // The decimal point is removed to agree with the names in the table: a rate text of 29.97
    // gives "2997". A dominance that is not progressive, Undefined included, is written with "i".
    m_name = QString::number(m_height) + (isProgressiveScan(m_dominance) ? QLatin1String("p@") : QLatin1String("i@"))
        + m_frameRate.toDecimalString().remove(QLatin1Char('.'));
}

FrameFormat FrameFormat::standardFormat(qint32 standard)
{
    // An unknown identifier gives a default-constructed format, without a warning.
    return FrameFormatTables::standards().value(standard);
}

FrameSize FrameFormat::frameSize() const
{
    // Both sides must be positive; if only one is, the result is the same default size as for an
    // empty format.
    if (m_width > 0 && m_height > 0)
        return FrameSize(m_width, m_height);
    return FrameSize();
}

void FrameFormat::setFrameSize(const FrameSize& size)
{
    m_width = size.width();
    m_height = size.height();
    // Drops an earlier display rectangle, which might not fit in the new size. Name and standard
    // are not touched here.
    m_displayRect = QRect(0, 0, m_width, m_height);
}

FrameSize FrameFormat::displaySize() const
{
    // QRect::width() overflows for edges far apart; the sides are taken in 64 bits.
    const qint64 width = qint64(m_displayRect.right()) - m_displayRect.left() + 1;
    // QRect stores inclusive edges, hence the + 1: edges 0 and 1079 give 1080.
    const qint64 height = qint64(m_displayRect.bottom()) - m_displayRect.top() + 1;
    // Tested in 64 bits before the cast to qint32, which could not hold the distance between
    // extreme edges. Only the upper limit is tested here.
    if (width > FrameSize::maxSidePixels || height > FrameSize::maxSidePixels) {
        qCWarning(lcFormat) << "FrameFormat::displaySize: display rectangle too large:" << width << height;
        return {};
    }
    return FrameSize(qint32(width), qint32(height));
}

bool FrameFormat::isValid() const
{
    // Dominance, aspect ratio and display rectangle have no part in validity.
    return m_width > 0 && m_height > 0 && !m_frameRate.isNull() && m_pixelPacking != PixelPacking::invalid;
}

bool FrameFormat::matchStandard()
{
    // A format that already has an identifier is not compared again, even if its other values
    // differ from that standard. This also keeps the table's own entries from calling standards()
    // while it is being built.
    if (m_standard != NoStandard)
        return true;
    const QMap<qint32, FrameFormat>& formats = FrameFormatTables::standards();
    for (const FrameFormat& entry : formats) {
        if (entry.m_width != m_width || entry.m_height != m_height || entry.m_frameRate != m_frameRate)
            continue;
        // Unset values never match: Undefined and physical dominance 0 are left out, otherwise an
        // interlaced search could hit a progressive entry, which has 0 there. One agreeing value
        // is enough. 1920x1080 at 25 with Undefined and physical dominance 1 becomes "1080i@25".
        const bool sameDominance = m_dominance != Dominance::Undefined && m_dominance == entry.m_dominance;
        const bool samePhysical = m_physicalDominance != 0 && m_physicalDominance == entry.m_physicalDominance;
        if (sameDominance || samePhysical) {
            // The first match in identifier order wins and supplies both name and identifier.
            m_name = entry.m_name;
            m_standard = entry.m_standard;
            return true;
        }
    }
    return false;
}

QString FrameFormat::videoStandardName() const
{
    if (!isValid())
        return QStringLiteral("Invalid");
    // Undefined dominance counts as interlaced here, as in deriveName. Unlike there, the rate
    // keeps its decimal point.
    const QString scan = isProgressiveScan(m_dominance) ? QStringLiteral("p") : QStringLiteral("i");
    // The branches run from wide to narrow, each taking the widths the earlier ones left, so their
    // order matters.
    if (m_width > 1920) {
        static const FrameFormatTables::SizeName sizes[] = {
            {2048, {1024, 1080, 1152}, "2K"}, {3072, {1536, 1728}, "3K"}, {3840, {2160}, "UHD"},
            {4096, {2048, 2160, 2304}, "4K"}, {4480, {1920}, "4o5"},      {5120, {2700}, "4o5"},
            {7680, {4320}, "UHD8K"},
        };
        for (const auto& size : sizes) {
            // Width and height must both be in the table. 3840x2160 is "UHD", while 3840x2000
            // finds its row but no height and ends as "Unknown".
            if (size.width != m_width)
                continue;
            for (qint32 height : size.heights) {
                if (height == m_height)
                    return QLatin1String(size.name) + scan + m_frameRate.toDecimalString();
            }
        }
        return QStringLiteral("Unknown");
    }
    if (m_width > 720) {
        // Only the height decides here, so 1440x1080 is named like 1920x1080.
        if (m_height == 1080 || m_height == 720)
            return QString::number(m_height) + scan + m_frameRate.toDecimalString();
        return QStringLiteral("Unknown");
    }
    if (m_width == 720) {
        if ((m_height == 576 || m_height == 608) && m_frameRate == FrameRate(25, 1, false))
            return QStringLiteral("PAL");
        // Needs the exact fraction 30000/1001, about 29.97; a rate of 30/1 is not accepted. Scan
        // does not matter for either 720-wide name.
        if ((m_height == 480 || m_height == 486 || m_height == 512) && m_frameRate.numerator() == 30000
            && m_frameRate.denominator() == 1001)
            return QStringLiteral("NTSC");
    }
    return QStringLiteral("Unknown");
}

int FrameFormat::bitDepth(PixelPacking packing)
{
    // 28 has no name of its own, and no case of the switch.
    if (qint32(packing) == 28)
        return 10;
    switch (packing) {
    case PixelPacking::yuv422_10:
    case PixelPacking::yuvmatrox422_10:
    case PixelPacking::yuv422p10:
    case PixelPacking::yuv444p10:
    case PixelPacking::uyvy10:
    case PixelPacking::rgbaja10:
    case PixelPacking::yuv444_10:
    case PixelPacking::rgb48_10:
        return 10;
    case PixelPacking::yuv444p12:
    case PixelPacking::rgb12p:
    case PixelPacking::yuv422_12:
    case PixelPacking::yuv444_12:
    case PixelPacking::rgb48_12:
        return 12;
    case PixelPacking::rgb555le:
        return 5;
    case PixelPacking::mono:
        return 1;
    case PixelPacking::argb16:
    case PixelPacking::rgb16:
    case PixelPacking::rgb16p:
        return 16;
    case PixelPacking::yuv4444_fl32:
        return 32;
    // Packings without a case, invalid ones included, count as 8 bits, so the result does not show
    // whether a packing is known.
    default:
        return 8;
    }
}

qint64 FrameFormat::frameStorageSize(int bitsPerSample) const
{
    const FrameSize size = frameSize();
    if (size.isNull())
        return 0;
    // The limit bounds the product below, which is computed in 64 bits.
    if (bitsPerSample < 0 || bitsPerSample > maxBitsPerSample) {
        qCWarning(lcFormat) << "FrameFormat::frameStorageSize: bad sample size:" << bitsPerSample;
        return 0;
    }
    // Bits for one sample per pixel; the cases scale it by samples per pixel and divide by 8.
    // 1920x1080 at 8 bits gives 16588800.
    const qint64 samples = qint64(size.width()) * size.height() * bitsPerSample;
    switch (m_pixelPacking) {
    case PixelPacking::yuv411:
    case PixelPacking::yuv411p:
    case PixelPacking::yuv420:
    case PixelPacking::yuv420p:
        // One and a half samples per pixel: times 3, then by 16 for the half and the 8 bits
        // together. 16588800 becomes 3110400 bytes.
        return (samples * 3) >> 4;
    case PixelPacking::yuv422:
    case PixelPacking::yuv422p:
    case PixelPacking::yuv422p10:
    case PixelPacking::rgb555le:
        // Two samples per pixel: 1920x1080 at 8 bits takes 4147200 bytes.
        return (samples * 2) >> 3;
    case PixelPacking::yuv444:
    case PixelPacking::yuv444p:
    case PixelPacking::yuv444p10:
    case PixelPacking::yuv444p12:
    case PixelPacking::rgb:
    case PixelPacking::rgb_studio:
    case PixelPacking::bgr:
        return (samples * 3) >> 3;
    case PixelPacking::rgba:
    case PixelPacking::rgba_studio:
    case PixelPacking::bgra:
        return (samples * 4) >> 3;
    case PixelPacking::rgbpal8:
        return samples >> 3;
    case PixelPacking::mono:
        return samples;
    default:
        // Packings without a formula, such as yuv422_10, give 0 without a warning, so a caller
        // must not take 0 for proof of an empty frame.
        return 0;
    }
}

qint64 FrameFormat::planeStorageSize(int plane) const
{
    // Checked before the size, so a wrong plane is logged even for an empty frame. Planar packings
    // accept 0 to 2, the single-plane ones only 0.
    if (plane < 0 || plane >= FrameFormatTables::planeCount(m_pixelPacking)) {
        qCWarning(lcFormat) << "FrameFormat::planeStorageSize: invalid plane for packing:" << plane
                            << pixelPackingName(m_pixelPacking);
        return 0;
    }
    const FrameSize size = frameSize();
    if (size.isNull())
        return 0;
    const qint64 width = size.width();
    const qint64 height = size.height();
    switch (m_pixelPacking) {
    case PixelPacking::yuv422_10:
    case PixelPacking::yuvmatrox422_10:
        // These pass the plane check, having one plane, but no size is computed for them.
        return 0;
    case PixelPacking::yuv411p:
        // Plane 0 has full resolution, planes 1 and 2 a quarter of the width: 1920x1080 gives
        // 2073600 and 518400 bytes.
        return plane == 0 ? (width * height * 8) >> 3 : (((width * 8) >> 2) * height) >> 3;
    case PixelPacking::yuv420p:
        // The other planes have half the width and half the height; the shift by 4 covers the
        // bytes and the halved height. The three planes of 1920x1080 are 2073600 + 518400 + 518400
        // = 3110400, as in frameStorageSize(8).
        return plane == 0 ? (width * height * 8) >> 3 : (((width * 8) >> 1) * height) >> 4;
    case PixelPacking::yuv422p:
        return plane == 0 ? (width * height * 8) >> 3 : (((8 * width) >> 1) * height) >> 3;
    case PixelPacking::yuv422p10:
        // Samples of 10 bits take 16 bits of storage each. 1920x1080 gives 4147200 bytes for plane
        // 0 and 2073600 for each of the others.
        return plane == 0 ? (width * height * 16) >> 3 : (((16 * width) >> 1) * height) >> 3;
    case PixelPacking::yuv444p:
        return (width * height * 8) >> 3;
    case PixelPacking::yuv444p10:
    case PixelPacking::yuv444p12:
        return (width * height * 16) >> 3;
    default:
        // Single-plane packings: plane 0 is the whole frame at 8 bits per sample.
        return frameStorageSize(8);
    }
}

bool FrameFormat::operator==(const FrameFormat& other) const
{
    // Name, standard, aspect ratio, physical dominance and display rectangle are ignored, so equal
    // formats may still differ in these.
    return frameSize() == other.frameSize() && m_dominance == other.m_dominance
        && m_pixelPacking == other.m_pixelPacking && m_frameRate == other.m_frameRate;
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::FrameFormat& format)
{
    const Media::FrameSize size = format.frameSize();
    // The leading 1 tells operator>> that height and display rectangle follow in this layout.
    // Aspect ratio, physical dominance, name and standard are not written. Dominance and packing
    // take one byte each.
    stream << qint32(1) << size.width() << size.height() << format.displayRect() << format.frameRate()
           << qint8(format.dominance()) << qint8(format.pixelPacking());
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Media::FrameFormat& format)
{
    const qint64 offset = Media::streamOffset(stream);
    qint32 first = 0;
    stream >> first;
    qint32 width = first;
    qint32 height = -1;
    QRect rect;
    Media::FrameRate rate;
    quint8 dominance = 0;
    quint8 packing = 0;
    // A first value of 1 is the marker and the width comes next. Any other value is itself the
    // width, and that layout has no rectangle.
    const bool versioned = first == 1;
    if (versioned)
        stream >> width >> height >> rect >> rate >> dominance >> packing;
    else
        stream >> height >> rate >> dominance >> packing;
    // Everything was read into locals, so a short or damaged record leaves the format as it was.
    if (stream.status() != QDataStream::Ok)
        return stream;
    const auto outOfRange = [&](const char* what) {
        qCWarning(Media::lcFormat).noquote()
            << "FrameFormat::operator>>: out of range in" << Media::streamPlace(stream, offset) << ":" << what;
    };
    // A bad field is logged and replaced while the rest is still loaded, and the stream status
    // stays Ok. Value 2 passes although the enumeration has no name for it.
    if (dominance > 4) {
        outOfRange("dominance");
        dominance = 0;
    }
    if (packing > quint8(Media::PixelPacking::rgb48_12)) {
        outOfRange("pixel packing");
        packing = 0;
    }
    format.setFrameRate(rate);
    format.setDominance(Media::Dominance(dominance));
    format.setPixelPacking(Media::PixelPacking(packing));
    // A width of -1 leaves the size and rectangle the format already has.
    if (width != -1) {
        if (width < 0 || height < 0 || width > Media::FrameSize::maxSidePixels
            || height > Media::FrameSize::maxSidePixels) {
            outOfRange("frame size");
            format.setFrameSize(Media::FrameSize());
        } else {
            // Also resets the display rectangle, so the one from the stream can only be applied
            // after this.
            format.setFrameSize(Media::FrameSize(width, height));
        }
    }
    if (!versioned || !rect.isValid())
        return stream;
    // Compared edge by edge: QRect::width() overflows for edges far apart.
    const Media::FrameSize size = format.frameSize();
    // The edges are inclusive: with a width of 1920 the right edge may be 1919 but not 1920. A
    // refused rectangle leaves the current one in place.
    if (rect.left() < 0 || rect.top() < 0 || rect.right() >= size.width() || rect.bottom() >= size.height()) {
        outOfRange("display rectangle");
        return stream;
    }
    // The edges are known to lie inside the frame, so width() and height() cannot overflow here. A
    // rectangle only one pixel wide or high is passed over without a warning.
    if (rect.width() > 1 && rect.height() > 1)
        format.setDisplayRect(rect);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::FrameFormat& format)
{
    // Restores the caller's quoting after noquote() below.
    QDebugStateSaver saver(debug);
    const Media::FrameSize size = format.frameSize();
    const QRect& rect = format.displayRect();
    debug.noquote() << "FrameFormat:" << static_cast<const void*>(&format) << "\n"
                    << QStringLiteral("size:        (%1, %2)").arg(size.width()).arg(size.height()) << "\n"
                    << QStringLiteral("display: (%1) (%2, %3)").arg(rect.top()).arg(rect.width()).arg(rect.height())
                    << "\n"
                    << Media::dominanceName(format.dominance()) << "\n"
                    << Media::pixelPackingName(format.pixelPacking()) << "\n"
                    << format.frameRate();
    return debug;
}
