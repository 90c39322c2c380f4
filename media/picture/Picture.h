#pragma once

#include "media/format/AspectRatio.h"
#include "media/format/Dominance.h"
#include "media/format/PixelPacking.h"
#include "media/format/YcbcrMatrix.h"
#include "media/format/YcbcrRange.h"
#include "media/picture/ColorTable.h"
#include "media/picture/Geometry.h"
#include "media/picture/Plane.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>

class QDebug;
class QImage;

namespace Media {

class FrameFormat;

// A decoded picture: a pixel packing, field order, geometry, aspect ratio, an optional palette and
// up to three planes. A view: copies share the sample memory, which belongs to whoever holds its
// block (an OwnedPicture, a decoder). Packing invalid marks the null picture.
class Picture
{
public:
    // The null picture.
    Picture();
    // A picture of one plane. The null picture (with a warning) for a packing that has no line size at
    // the geometry's width.
    Picture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
            const Mem::Section& section, int fullBytesPerLine, const ColorTable& colorTable);
    // A picture of three planes. The null picture (with a warning) for a packing that is not planar.
    Picture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
            const Mem::Section& section0, int fullBytesPerLine0, const Mem::Section& section1, int fullBytesPerLine1,
            const Mem::Section& section2, int fullBytesPerLine2);
    // A picture of one plane whose packing, field orders and aspect ratio come from `format`; built
    // even when the packing has no line size (bytesPerLine 0, with a warning).
    Picture(const FrameFormat& format, const Geometry& geometry, const Mem::Section& section, int fullBytesPerLine,
            const ColorTable& colorTable);
    Picture(const Picture&);
    Picture(Picture&&) noexcept;
    Picture& operator=(const Picture&);
    Picture& operator=(Picture&&) noexcept;
    ~Picture();

    PixelPacking pixelPacking() const;
    Dominance dominance() const;
    void setDominance(Dominance dominance);
    // The order the fields' lines are stored in: 0 not stated; 1 and 2 the producers' two orders.
    int physicalDominance() const;
    const Geometry& geometry() const;
    FrameSize frameSize() const;
    FrameSize displaySize() const;
    const AspectRatio& aspectRatio() const;
    void setAspectRatio(const AspectRatio& ratio);
    const ColorTable& colorTable() const;
    void setColorTable(const ColorTable& table);
    // The levels of YCbCr samples (studio unless a decoder says otherwise); packings of RGB ignore it.
    YcbcrRange ycbcrRange() const;
    void setYcbcrRange(YcbcrRange range);
    // The matrix of YCbCr samples as a decoder stated it (unknown unless one did); packings of RGB ignore it.
    YcbcrMatrix ycbcrMatrix() const;
    void setYcbcrMatrix(YcbcrMatrix matrix);
    // The matrix its YCbCr converts to RGB with: the stated one, else the one its height implies
    // (ycbcrMatrixToUse). A picture made from this one at another size takes this, not its own guess.
    YcbcrMatrix conversionMatrix() const;
    // conversionMatrix() and the range.
    YcbcrCoding ycbcrCoding() const { return {conversionMatrix(), ycbcrRange()}; }
    bool isNull() const;
    // 1 for packed pictures, 3 for planar ones.
    int planeCount() const;
    // Plane 0, 1 or 2; any other index throws Exceptions::QuarnError.
    const Plane& plane(int index) const;
    Plane& plane(int index);

    // The same samples seen with another frame size no larger than this one; the null picture (with
    // a warning) otherwise.
    Picture withGeometry(const Geometry& geometry) const;

    // The visible part as 24-bit RGB.
    QImage toQImage() const;

    // Conversions into this picture, which the caller allocated in the packing it wants.
    // The whole frame: the same packing copies; yuv444p, yuv444p10 and uyvy10 convert; any other
    // destination packing is a programming error that stops the program.
    void convertFrom(const Picture& source);
    // The source's display window into this yuv444p picture.
    void convertVisibleFrom(const Picture& source);

    // Copies of the same packing.
    // The source's display window into this picture's display window, then the attributes.
    void copySamePackingFrom(const Picture& source);
    // A band of rows into a picture shorter than the source; -1 picks this picture's display height
    // and the source's display top.
    void copyRowsFrom(const Picture& source, int firstSourceRow, int rowCount);
    // A rectangle of every plane (chroma rows scaled by the vertical subsampling), then the
    // dominance, aspect ratio, palette and levels.
    void copyRegionFrom(const Picture& source, int destTop, int destLeft, int sourceTop, int sourceLeft, int rows,
                        int width);
    // A rectangle of one plane.
    void copyPlaneRegionFrom(const Picture& source, int plane, int destTop, int destLeft, int sourceTop, int sourceLeft,
                             int rows, int width);
    // Weaves two field pictures into this frame (rgba, bgra, yuv444p; other packings are left alone).
    void interleaveFieldsFrom(const Picture& firstField, const Picture& secondField);
    // Every other line of `frame`, from line 0 for the first field and line 1 for the second.
    void extractFieldFrom(const Picture& frame, bool firstField);

private:
    class PicturePrivate;
    QSharedDataPointer<PicturePrivate> d;
};

// A bgra picture over the pixels of a Format_RGB32 or Format_ARGB32 image, without a copy;
// `holder` receives the block the picture's plane refers to. The null picture for other formats.
Picture fromQImage(QImage& image, Mem::BlockPtr& holder);

} // namespace Media

QDebug operator<<(QDebug debug, const Media::Picture& picture);

Q_DECLARE_METATYPE(Media::Picture)
