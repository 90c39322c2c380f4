/*
 * Keeps a picture's attributes and its three planes in one block of shared data behind a
 * copy-on-write pointer, so that copying a picture is cheap and changing one copy's attributes
 * leaves the others alone. The constructors work out how many bytes of each line are pixels, then
 * store that with the memory section and stride as a Plane. Those that reject a packing return
 * before storing anything, which leaves the null picture. From there a picture can be narrowed to
 * a smaller geometry over the same samples, or laid over the pixels of a QImage.
 */
#include "media/picture/Picture.h"

#include "core/util/Exceptions.h"
#include "media/MediaLogging.h"
#include "media/format/FrameFormat.h"
#include "media/picture/PackingImpl.h"

#include <QtCore/QDebug>
#include <QtGui/QImage>

namespace Media {

// QSharedDataPointer clones this object on the first non-const access while it is shared. The
// clone copies the planes as views, so attributes separate between copies while the samples stay
// common.
class Picture::PicturePrivate : public QSharedData
{
public:
    // isNull() tests this field alone, so a constructor that gives up must leave it at invalid.
    PixelPacking packing = PixelPacking::invalid;
    Dominance dominance = Dominance::Undefined;
    int physicalDominance = 0;
    Geometry geometry;
    ColorTable colorTable;
    AspectRatio aspectRatio;
    YcbcrRange ycbcrRange = YcbcrRange::Studio;
    YcbcrMatrix ycbcrMatrix = YcbcrMatrix::Unknown;
    // Entries a picture does not use stay null; planeCount() and withGeometry() recognise them by
    // their null section.
    Plane planes[3];
};

namespace PictureRules {

// The line size of plane `plane` at `width`, 0 for packings without size rules (invalid among them,
// whose rules stop the program when asked).
int lineBytes(PixelPacking packing, int width, int plane)
{
    const Packing rules = PackingImpl::forPacking(packing);
    return rules.hasSizes() ? rules.bytesPerLine(width, plane) : 0;
}

// Bytes of pixel data per line of the planar packings, by plane; -1 for packings that are not planar.
int planarLineBytes(PixelPacking packing, int width, int plane)
{
    const bool chroma = plane > 0;
    switch (packing) {
    case PixelPacking::yuv411p:
        return chroma ? width / 4 : width;
    case PixelPacking::yuv420p:
    case PixelPacking::yuv422p:
        return chroma ? width / 2 : width;
    // Samples take two bytes and chroma has half as many of them: a width of 1920 gives 3840 bytes
    // of luma and 1920 of each chroma plane.
    case PixelPacking::yuv422p10:
        return chroma ? width : 2 * width;
    case PixelPacking::yuv444p:
        return width;
    case PixelPacking::yuv444p10:
    case PixelPacking::yuv444p12:
    case PixelPacking::rgb16p:
    case PixelPacking::rgb12p:
        return 2 * width;
    default:
        return -1;
    }
}

// `line` is the caller's own __LINE__, which tells in the log and in the exception whether the
// const or the non-const plane() was asked.
[[noreturn]] void throwPlaneIndex(int index, int line)
{
    const QString text = QStringLiteral("Unexpected plane index %1 at: %2MediaPicture").arg(index).arg(line);
    qWarning().noquote() << text;
    throw Exceptions::QuarnError(text);
}

} // namespace PictureRules

// The constructors with arguments delegate here first, so their bodies always have data to fill
// and can simply return to leave a null picture.
Picture::Picture()
    : d(new PicturePrivate)
{}

Picture::Picture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                 const Mem::Section& section, int fullBytesPerLine, const ColorTable& colorTable)
    : Picture()
{
    const int bytes = PictureRules::lineBytes(packing, geometry.frameSize().width(), 0);
    if (bytes == 0) {
        qCWarning(lcPicture) << "unhandled packed pixel packing";
        return;
    }
    d->packing = packing;
    d->dominance = dominance;
    d->physicalDominance = physicalDominance;
    d->geometry = geometry;
    // A palette passed with another packing is dropped. An empty one with this packing still gives
    // a picture, only with a warning.
    if (packing == PixelPacking::rgbpal8) {
        if (colorTable.isEmpty())
            qCWarning(lcPicture) << "no valid palette supplied for RGB PAL8";
        d->colorTable = colorTable;
    }
    d->planes[0] = Plane(section, fullBytesPerLine, bytes);
}

Picture::Picture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                 const Mem::Section& section0, int fullBytesPerLine0, const Mem::Section& section1,
                 int fullBytesPerLine1, const Mem::Section& section2, int fullBytesPerLine2)
    : Picture()
{
    const int width = geometry.frameSize().width();
    // The -1 depends on the packing and not on the plane or the width, so testing plane 0 answers
    // for all three.
    if (PictureRules::planarLineBytes(packing, width, 0) < 0) {
        qCWarning(lcPicture) << "unhandled planar pixel packing";
        return;
    }
    d->packing = packing;
    d->dominance = dominance;
    d->physicalDominance = physicalDominance;
    d->geometry = geometry;
    d->planes[0] = Plane(section0, fullBytesPerLine0, PictureRules::planarLineBytes(packing, width, 0));
    d->planes[1] = Plane(section1, fullBytesPerLine1, PictureRules::planarLineBytes(packing, width, 1));
    d->planes[2] = Plane(section2, fullBytesPerLine2, PictureRules::planarLineBytes(packing, width, 2));
}

Picture::Picture(const FrameFormat& format, const Geometry& geometry, const Mem::Section& section, int fullBytesPerLine,
                 const ColorTable& colorTable)
    : Picture()
{
    const int bytes = PictureRules::lineBytes(format.pixelPacking(), geometry.frameSize().width(), 0);
    // There is no return here, unlike in the constructor from a bare packing: the attributes are
    // kept and the plane gets 0 pixel bytes per line, which Plane::copyLinesFrom() treats as
    // nothing to copy.
    if (bytes == 0)
        qCWarning(lcPicture) << "Unhandled packed pixel packing";
    d->packing = format.pixelPacking();
    d->dominance = format.dominance();
    d->physicalDominance = format.physicalDominance();
    d->geometry = geometry;
    d->aspectRatio = format.aspectRatio();
    if (d->packing == PixelPacking::rgbpal8) {
        if (colorTable.isEmpty())
            qCWarning(lcPicture) << "No valid palette supplied for RGB PAL8";
        d->colorTable = colorTable;
    }
    d->planes[0] = Plane(section, fullBytesPerLine, bytes);
}

// Defaulted here because QSharedDataPointer needs the complete PicturePrivate to copy or destroy
// it. A picture that was moved from by construction holds no data and may only be assigned to or
// destroyed.
Picture::Picture(const Picture&) = default;
Picture::Picture(Picture&& other) noexcept = default;
Picture& Picture::operator=(const Picture&) = default;
Picture& Picture::operator=(Picture&& other) noexcept = default;
Picture::~Picture() = default;

PixelPacking Picture::pixelPacking() const
{
    return d->packing;
}

Dominance Picture::dominance() const
{
    return d->dominance;
}

void Picture::setDominance(Dominance dominance)
{
    // Access through the non-const `d` detaches first, so other copies of this picture keep their
    // old value. The same holds for the other setters.
    d->dominance = dominance;
}

int Picture::physicalDominance() const
{
    return d->physicalDominance;
}

// The reference points into the shared data. If a setter or the non-const plane() later detaches
// this picture, the reference still shows the old data, which lives only as long as another
// picture holds it.
const Geometry& Picture::geometry() const
{
    return d->geometry;
}

FrameSize Picture::frameSize() const
{
    return d->geometry.frameSize();
}

FrameSize Picture::displaySize() const
{
    return d->geometry.displaySize();
}

const AspectRatio& Picture::aspectRatio() const
{
    return d->aspectRatio;
}

void Picture::setAspectRatio(const AspectRatio& ratio)
{
    d->aspectRatio = ratio;
}

YcbcrRange Picture::ycbcrRange() const
{
    return d->ycbcrRange;
}

void Picture::setYcbcrRange(YcbcrRange range)
{
    d->ycbcrRange = range;
}

YcbcrMatrix Picture::ycbcrMatrix() const
{
    return d->ycbcrMatrix;
}

void Picture::setYcbcrMatrix(YcbcrMatrix matrix)
{
    d->ycbcrMatrix = matrix;
}

YcbcrMatrix Picture::conversionMatrix() const
{
    // The height passed is that of the frame, not of the display window.
    return ycbcrMatrixToUse(d->ycbcrMatrix, d->geometry.frameSize().height());
}

const ColorTable& Picture::colorTable() const
{
    return d->colorTable;
}

void Picture::setColorTable(const ColorTable& table)
{
    d->colorTable = table;
}

bool Picture::isNull() const
{
    return d->packing == PixelPacking::invalid;
}

int Picture::planeCount() const
{
    // Only plane 1 is looked at, so the null picture also counts one plane.
    return d->planes[1].section().isNull() ? 1 : 3;
}

const Plane& Picture::plane(int index) const
{
    if (index < 0 || index > 2)
        PictureRules::throwPlaneIndex(index, __LINE__);
    return d->planes[index];
}

// Detaches a shared picture even if the caller only reads; use a const picture for reading.
Plane& Picture::plane(int index)
{
    if (index < 0 || index > 2)
        PictureRules::throwPlaneIndex(index, __LINE__);
    return d->planes[index];
}

// GeneralReader::getPicture() passes each picture through here before handing it out, and takes a
// null result as a failure.
Picture Picture::withGeometry(const Geometry& geometry) const
{
    const FrameSize size = geometry.frameSize();
    if (isNull() || geometry.isNull() || size.width() > frameSize().width() || size.height() > frameSize().height()) {
        qCWarning(lcPicture) << "WithGeometry: can't apply" << geometry << "to" << d->geometry;
        return {};
    }
    // The result shares its data with this picture until the next line writes to it and detaches.
    Picture result = *this;
    result.d->geometry = geometry;
    for (int i = 0; i < 3; ++i) {
        Plane& plane = result.d->planes[i];
        // Sections and strides stay as they are, only the pixel bytes per line shrink: going from
        // 1920x1088 to 1920x1080 leaves the last 8 lines in memory but outside the geometry.
        // Skipping null planes avoids asking a packed packing about planes it lacks.
        if (!plane.section().isNull())
            plane = plane.withBytesPerLine(PictureRules::lineBytes(d->packing, size.width(), i));
    }
    return result;
}

// The picture refers to the image's own pixels, so the image must outlive it and must not be
// reallocated meanwhile. The non-const bits() first detaches the image from any QImage sharing its
// data.
Picture fromQImage(QImage& image, Mem::BlockPtr& holder)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        qCWarning(lcPicture) << "fromQImage: don't handle this format yet" << image.format();
        return {};
    }
    // Multiplied in 64 bits: 32768 lines of 131072 bytes make 4294967296, more than an int holds.
    holder = Mem::Block::fromData(image.bits(), qint64(image.height()) * image.bytesPerLine());
    return Picture(PixelPacking::bgra, Dominance::Undefined, 0, Geometry(image.width(), image.height()),
                   Mem::Section(holder), image.bytesPerLine(), ColorTable());
}

} // namespace Media

QDebug operator<<(QDebug debug, const Media::Picture& picture)
{
    // Restores the caller's spacing and quoting settings on return, which the next line changes.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Picture:"
                              << "\n geometry      :" << picture.geometry()
                              << "\n pixel packing :" << Media::pixelPackingName(picture.pixelPacking())
                              << "\n bit depth     :" << Media::FrameFormat::bitDepth(picture.pixelPacking())
                              << "\n dominance     :" << Media::dominanceName(picture.dominance())
                              << "\n aspect ratio  :" << picture.aspectRatio().toRatioString() << "\n";
    return debug;
}
