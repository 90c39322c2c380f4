// Conversions out of planar 4:4:4.

#include "media/MediaLogging.h"
#include "media/convert/Bands.h"
#include "media/convert/ConversionFormats.h"
#include "media/convert/MainConceptPictureConverter.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/ScalingKernels.h"
#include "media/convert/TenBitPacked.h"
#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>
#include <QtCore/QVector>
#include <QtCore/QtEndian>

#include <cstring>
#include <vector>

namespace Media {

namespace From444 {

// The planes of a source area, from its top line and left column, each checked to hold it.
bool sourceParams(const Picture& picture, const QRect& area, int sampleBytes, TransferPlanarSrcParams& params)
{
    // An empty or negative area returns false without a warning; the warning is kept for planes
    // too small to hold the area. Callers must test the result before using params, which may be
    // filled for some planes and not for others.
    const FrameSize size(area.width(), area.height());
    params.size = size;
    if (size.isNull() || size.width() <= 0 || size.height() <= 0 || area.top() < 0 || area.left() < 0)
        return false;
    // Left is a count of samples, so it is scaled to bytes here. Ten-bit callers pass a
    // sampleBytes of 2, and a window starting at column 8 then skips 16 bytes of each row.
    const qint64 skip = qint64(sampleBytes) * area.left();
    const qint64 rowBytes = skip + qint64(sampleBytes) * size.width();
    for (int p = 0; p < 3; ++p) {
        const Plane& plane = picture.plane(p);
        const Mem::ReadAccess access = plane.section().read();
        const qint64 stride = plane.fullBytesPerLine();
        // The last row needs only its own bytes, not a full stride. With top 2, height 4, left 10,
        // width 50, stride 100 and one-byte samples, skip is 10, rowBytes is 60 and need is 5 *
        // 100 + 60 = 560. The sums are 64-bit so that a large frame can't wrap round before the
        // comparison.
        const qint64 need = (qint64(area.top()) + size.height() - 1) * stride + rowBytes;
        if (!access || need > access.length() || stride < rowBytes) {
            qCWarning(lcPicture) << "convertFromYuv444p: source plane" << p << "too small for" << size;
            return false;
        }
        // The plane pointer already includes the window's offset, so kernels and planeRow() count
        // rows and columns from 0 at the window's corner. Adding sourceArea.top() or left() again
        // further on would shift the picture.
        params.strides[p] = int(stride);
        params.planes[p] = access.constData() + qint64(area.top()) * stride + skip;
    }
    return true;
}

// The planes of a destination area `size` from line `top`, chroma laid out as `layout` says.
bool destParams(Picture& picture, int top, const FrameSize& size, int sampleBytes, ChromaLayout layout,
                TransferPlanarDestParams& params)
{
    // The area starts at column 0 of each plane; only a line offset is supported here. As in
    // sourceParams(), params may be partly filled when the result is false.
    params.size = size;
    if (size.isNull() || size.width() <= 0 || size.height() <= 0 || top < 0)
        return false;
    for (int p = 0; p < 3; ++p) {
        Plane& plane = picture.plane(p);
        Mem::Section section = plane.section();
        const Mem::WriteAccess access = section.write();
        const bool chroma = p > 0 && layout != ChromaLayout::Full;
        const int lines = p > 0 && layout == ChromaLayout::HalfHalf ? size.height() / 2 : size.height();
        const int first = p > 0 && layout == ChromaLayout::HalfHalf ? top / 2 : top;
        const qint64 width = chroma ? size.width() / 2 : size.width();
        const qint64 stride = plane.fullBytesPerLine();
        // A one-line area has lines == 0 in 4:2:0 chroma. Taking at least 1 keeps the line product
        // from going below the start of the area, and asks the plane for room for one line.
        const qint64 need = (qint64(first) + qMax(lines, 1) - 1) * stride + sampleBytes * width;
        if (!access || need > access.length() || stride < sampleBytes * width) {
            qCWarning(lcPicture) << "convertFromYuv444p: destination plane" << p << "too small for" << size;
            return false;
        }
        params.strides[p] = int(stride);
        params.planes[p] = access.data() + qint64(first) * stride;
    }
    return true;
}

// Fills `lines` lines from `firstLine` of each plane with its black sample: bytes for 8-bit planes,
// little-endian words for 16-bit ones. Lines beyond a plane are left alone.
void fillPlanes(Picture& picture, int firstLine, int lines, ChromaLayout layout, const int black[3], int sampleBytes)
{
    // Callers pass the border heights as they come from Areas, and rowsBelow is negative when the
    // window ends past the frame. Such a count, like 0, means there is nothing to fill.
    if (lines <= 0)
        return;
    for (int p = 0; p < 3; ++p) {
        Plane& plane = picture.plane(p);
        Mem::Section section = plane.section();
        const Mem::WriteAccess access = section.write();
        if (!access)
            continue;
        const bool half = p > 0 && layout == ChromaLayout::HalfHalf;
        const qint64 start = qint64(half ? firstLine / 2 : firstLine) * plane.fullBytesPerLine();
        // The end is cut to the bytes the plane has, and the loop stops before a sample that would
        // only half fit. Whole strides are filled, so any padding at the end of a line takes the
        // black value too.
        const qint64 end
            = qMin<qint64>(start + qint64(half ? lines / 2 : lines) * plane.fullBytesPerLine(), access.length());
        for (qint64 at = start; at + sampleBytes <= end; at += sampleBytes) {
            if (sampleBytes == 1)
                access.data()[at] = uchar(black[p]);
            else
                qToLittleEndian<quint16>(quint16(black[p]), access.data() + at);
        }
    }
}

// Fills the first `bytes` bytes of plane 0 with a repeated two-byte pattern.
void fillPattern(Picture& picture, qint64 bytes, uchar first, uchar second)
{
    // The pattern runs on through the plane without restarting at each line, so a line begins with
    // `first` only while the stride is even. Callers pass the byte order of their format: 16, 128
    // for luma first, 128, 16 for chroma first, and 0, 0 for RGB black.
    Mem::Section section = picture.plane(0).section();
    const Mem::WriteAccess access = section.write();
    if (!access)
        return;
    bytes = qMin<qint64>(bytes, access.length());
    for (qint64 i = 0; i < bytes; ++i)
        access.data()[i] = i % 2 == 0 ? first : second;
}

// Formats not named here count as Full, so a new subsampled format must be added to the switch, or
// its chroma planes would be checked and filled at full size.
ChromaLayout layoutOf(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::yuv420p:
    case PixelPacking::yuv420:
        return ChromaLayout::HalfHalf;
    case PixelPacking::yuv422p:
    case PixelPacking::yuv422:
        return ChromaLayout::Half;
    default:
        return ChromaLayout::Full;
    }
}

// Packed destination plane 0 with `lines` lines of `lineBytes` from line `top`; null when too small.
uchar* packedDest(Picture& picture, int top, int lines, qint64 lineBytes, int& stride)
{
    Plane& plane = picture.plane(0);
    Mem::Section section = plane.section();
    const Mem::WriteAccess access = section.write();
    // The stride is handed back even when the result is null, so callers must go by the pointer.
    // The last line needs lineBytes rather than a full stride, and a stride shorter than lineBytes
    // is refused because neighbouring lines would overlap.
    stride = plane.fullBytesPerLine();
    if (!access || top < 0 || lines <= 0 || stride < lineBytes
        || (qint64(top) + lines - 1) * stride + lineBytes > access.length()) {
        qCWarning(lcPicture) << "convertFromYuv444p: destination too small for" << lines << "lines of" << lineBytes
                             << "bytes";
        return nullptr;
    }
    return access.data() + qint64(top) * stride;
}

// Packs 4:4:4 samples into v210 lines in bands (rule B on the width); sample(row, x, plane) gives a
// 10-bit value.
template <typename Sample> void packV210Rows(uchar* destination, int stride, int width, int rows, Sample&& sample)
{
    // Output rows are addressed from the start of the area, not of the band, so bands with
    // different rows write to different lines. The sample callback gets area rows too, and has to
    // cope with being called from whichever band is running.
    const QVector<Band> bands = splitBands(bandCount(BandRule::B, width), rows, false);
    runBands(bands, [&](const Band& band) {
        for (int r = band.firstRow; r < band.firstRow + band.rows; ++r)
            packV210Line(destination + qint64(r) * stride, width, [&](int x, int p) { return sample(r, x, p); });
    });
}

// The cast to T checks no alignment. The ten-bit code therefore asks for rows of uchar and passes
// them to alignedWords() instead of reading quint16 values through this pointer.
template <typename T> const T* planeRow(const TransferPlanarSrcParams& src, int plane, int row)
{
    return reinterpret_cast<const T*>(src.planes[plane] + qint64(row) * src.strides[plane]);
}

// uyvy422 pairs of 4:4:4 rows: Cb, Y, Cr of the even pixel and Y of the odd one.
void packUyvyRows(const TransferPlanarSrcParams& src, uchar* destination, int stride)
{
    // The odd pixel's own chroma is dropped, not averaged in. A width of 5 writes two full groups
    // and then two bytes, 10 in all, which matches the 2 * width bytes the caller had packedDest()
    // check.
    const int w = src.size.width();
    for (int r = 0; r < src.size.height(); ++r) {
        const uchar* y = planeRow<uchar>(src, 0, r);
        const uchar* cb = planeRow<uchar>(src, 1, r);
        const uchar* cr = planeRow<uchar>(src, 2, r);
        uchar* out = destination + qint64(r) * stride;
        for (int x = 0; x < w; x += 2, out += 4) {
            out[0] = cb[x];
            out[1] = y[x];
            // An odd width ends in half a pair: two bytes, as the line holds.
            if (x + 1 >= w)
                break;
            out[2] = cr[x];
            out[3] = y[x + 1];
        }
    }
}

// A planar 4:4:4 scratch picture's parameters over a byte vector.
template <typename T>
TransferPlanarSrcParams scratchPlanes(QVector<T>& buffer, const FrameSize& size, TransferPlanarDestParams& dst)
{
    // The two parameter sets describe the same memory: a kernel fills the planes through dst and
    // the next step reads them through the returned src. They point into the buffer, so it must
    // stay alive and keep its size while either is in use.
    const qint64 count = qint64(size.width()) * size.height();
    buffer.resize(int(3 * count));
    TransferPlanarSrcParams src;
    src.size = dst.size = size;
    for (int p = 0; p < 3; ++p) {
        // Planes lie one after another with no padding, and the offset counts samples, not bytes.
        // For 4x2 quint16 samples count is 8, so plane 1 starts at element 8, which is byte 16,
        // and each stride is 8 bytes.
        dst.planes[p] = reinterpret_cast<uchar*>(buffer.data() + p * count);
        src.planes[p] = dst.planes[p];
        src.strides[p] = dst.strides[p] = int(sizeof(T)) * size.width();
    }
    return src;
}

// The formats' source rectangle from the window's own left column: the pixels the picture shows (the
// formats would centre a window that starts at column 0 when the sizes differ).
QRect sourceAreaOf(const ConversionFormats& formats, const Picture& source)
{
    QRect area = formats.source().displayRect();
    area.moveLeft(source.geometry().x0());
    return area;
}

// Where a conversion out of 4:4:4 reads and writes: the source window, the destination window's
// size, the destination lines above and below it.
struct Areas
{
    Areas(const Picture& source, const Picture& destination)
        : formats(source, destination)
        , sourceArea(sourceAreaOf(formats, source))
        , sourceSize(sourceArea.width(), sourceArea.height())
        , destSize(formats.destination().displayRect().width(), formats.destination().displayRect().height())
        , top(qMax(formats.destination().displayRect().top(), 0))
        , rowsBelow(destination.frameSize().height() - (top + destSize.height()))
    {}

    // The conversions unpack this struct with structured bindings, which go by position. Moving or
    // adding a field here changes what the names in those functions stand for, and two fields of
    // the same type could change places without a compile error.
    ConversionFormats formats;
    QRect sourceArea;
    FrameSize sourceSize;
    FrameSize destSize;
    int top;
    int rowsBelow;
};

// The bound is for three planes of two-byte samples and is used for 8-bit scratch pictures as
// well. A size of 7680x4320 needs 199,065,600 bytes and passes; 16384x16384 needs 1,610,612,736
// and fails. It also keeps the int element count in scratchPlanes() in range, so test it first.
bool scratchFits(const FrameSize& size)
{
    return qint64(size.width()) * size.height() * 3 * 2 < (qint64(1) << 30);
}

} // namespace From444

// Each case checks the planes it touches through sourceParams(), destParams() or packedDest() and
// then runs a kernel, or hands the pictures over to convertWithConverter() with the slot. An
// unsupported destination returns from the default case before the dominance, range and matrix are
// changed.
void convertFromYuv444p(Picture& destination, const Picture& source, int decimation,
                        std::unique_ptr<PictureConverter>& slot)
{
    using namespace From444;
    const auto [formats, sourceArea, sourceSize, destSize, top, rowsBelow] = Areas(source, destination);
    const PixelPacking packing = destination.pixelPacking();
    TransferPlanarSrcParams src;
    switch (packing) {
    case PixelPacking::yuv420p:
    case PixelPacking::yuv422p:
    case PixelPacking::yuv444p: {
        const ChromaLayout layout = layoutOf(packing);
        static const int black[3] = {16, 128, 128};
        fillPlanes(destination, 0, top, layout, black, 1);
        TransferPlanarDestParams dst;
        if (decimation > 0) {
            qCDebug(lcPictureDecimate).noquote()
                << "convertFromYuv444p: destFormat:" << pixelPackingName(packing) << "decimate:" << decimation;
            // Decimation sets the size of the output itself: the written area is decimatedSize()
            // of the source window, and the size of the destination's window is not used. The
            // borders are still those of the window.
            if (sourceParams(source, sourceArea, 1, src)
                && destParams(destination, top, decimatedSize(sourceSize, decimation), 1, layout, dst))
                decimatePlanar8(src, dst, layout, decimation);
        } else if (packing != PixelPacking::yuv444p && sourceSize == destSize
                   && MainConceptPictureConverter::colorSpaceIdFor(packing) != 100) {
            // Reached for subsampled destinations of equal size for which the converter has a
            // colour space. A yuv444p destination is kept out by the condition and goes to
            // scalePlanar8() at any size.
            convertWithConverter(destination, source, formats, slot);
        } else {
            // The converter has no colour space for yuv420p: equal sizes take the own kernel too.
            qCDebug(lcPictureDecimate).noquote() << "convertFromYuv444p: destFormat:" << pixelPackingName(packing);
            if (sourceParams(source, sourceArea, 1, src) && destParams(destination, top, destSize, 1, layout, dst))
                scalePlanar8(src, dst, layout);
        }
        fillPlanes(destination, destination.frameSize().height() - rowsBelow, rowsBelow, layout, black, 1);
        break;
    }
    case PixelPacking::yuv422:
        // Luma comes first in this format, so the black pattern is 16 for Y and 128 for Cb or Cr.
        fillPattern(destination, qint64(top) * destination.plane(0).fullBytesPerLine(), 16, 128);
        convertWithConverter(destination, source, formats, slot);
        break;
    case PixelPacking::yuvmatrox422_10: {
        int stride = 0;
        // A line is a run of blocks of 16 pixels, and a partly used last block still takes its
        // full size: 720 pixels give 45 blocks and 721 give 46. The area written has the size of
        // the source window, as there is no scaling in this case.
        const int blocks = (sourceSize.width() + 15) / 16;
        if (!sourceParams(source, sourceArea, 1, src))
            break;
        uchar* out = packedDest(destination, top, sourceSize.height(), qint64(blocks) * matroxBlockBytes, stride);
        if (!out)
            break;
        for (int r = 0; r < sourceSize.height(); ++r) {
            const uchar* y = planeRow<uchar>(src, 0, r);
            const uchar* cb = planeRow<uchar>(src, 1, r);
            const uchar* cr = planeRow<uchar>(src, 2, r);
            uchar* line = out + qint64(r) * stride;
            // The high bytes only; the low-bit bytes keep what they held.
            for (int x = 0; x < sourceSize.width(); x += 2) {
                // The eight pairs of a block take 4 bytes each from the block's start, in the
                // order Y, Cb, Y, Cr. Pixel 18 is in block 1 as its second pair, so it goes to
                // matroxBlockBytes + 4.
                uchar* pair = line + (x / 16) * matroxBlockBytes + 4 * ((x % 16) / 2);
                pair[0] = y[x];
                pair[1] = cb[x];
                // With an odd width the last pair has no second pixel, so its luma is repeated
                // instead of reading past the row.
                pair[2] = y[x + 1 < sourceSize.width() ? x + 1 : x];
                pair[3] = cr[x];
            }
        }
        break;
    }
    case PixelPacking::yuv444p10: {
        static const int black[3] = {64, 512, 512};
        fillPlanes(destination, 0, top, ChromaLayout::Full, black, 2);
        TransferPlanarDestParams dst;
        if (sourceParams(source, sourceArea, 1, src)
            && destParams(destination, top, sourceSize, 2, ChromaLayout::Full, dst)) {
            for (int p = 0; p < 3; ++p) {
                for (int r = 0; r < sourceSize.height(); ++r) {
                    const uchar* in = planeRow<uchar>(src, p, r);
                    uchar* out = dst.planes[p] + qint64(r) * dst.strides[p];
                    // Shifting by 2 maps the 8-bit levels onto the ten-bit ones: 16 becomes 64,
                    // 128 becomes 512 and 235 becomes 940. The borders, filled with 64, 512, 512,
                    // thus match a converted black.
                    for (int x = 0; x < sourceSize.width(); ++x)
                        qToLittleEndian<quint16>(quint16(in[x] << 2), out + 2 * x);
                }
            }
        }
        fillPlanes(destination, destination.frameSize().height() - rowsBelow, rowsBelow, ChromaLayout::Full, black, 2);
        break;
    }
    case PixelPacking::rgb:
    case PixelPacking::rgb_studio: {
        fillPattern(destination, qint64(top) * destination.plane(0).fullBytesPerLine(), 0, 0);
        int stride = 0;
        if (!sourceParams(source, sourceArea, 1, src))
            break;
        uchar* out = packedDest(destination, top, destSize.height(), 3 * qint64(destSize.width()), stride);
        if (!out)
            break;
        // Both kernels scale from the source window to destSize while they convert. Only the rgb
        // one takes the source's coding; the rgb_studio one has no such parameter.
        if (packing == PixelPacking::rgb)
            yuv444ToRgb(src, destSize, stride, out, source.ycbcrCoding());
        else
            yuv444ToRgbFullRange(src, destSize, stride, out);
        break;
    }
    case PixelPacking::uyvy422: {
        fillPattern(destination, qint64(top) * destination.plane(0).fullBytesPerLine(), 128, 16);
        int stride = 0;
        if (!sourceParams(source, sourceArea, 1, src))
            break;
        uchar* out = packedDest(destination, top, destSize.height(), 2 * qint64(destSize.width()), stride);
        if (!out)
            break;
        // Three routes by size: equal sizes are packed directly, one common reduction has its own
        // kernel, and the rest are scaled into a 4:4:4 scratch picture and then packed. If the
        // scratch picture would be too large, no line of the window is written.
        if (sourceSize == destSize) {
            // The fixed-size kernel takes bare pointers and no strides, so it can be used only
            // where the lines lie without padding: 1920 bytes in each source plane and 2 * 1440 =
            // 2880 in the destination. Padded pictures of the same sizes go through the scratch
            // picture.
            packUyvyRows(src, out, stride);
        } else if (sourceSize == FrameSize(1920, 1080) && destSize == FrameSize(1440, 1080) && src.strides[0] == 1920
                   && src.strides[1] == 1920 && src.strides[2] == 1920 && stride == 2880) {
            scale1920To1440Uyvy(src.planes[0], src.planes[1], src.planes[2], out);
        } else if (scratchFits(destSize)) {
            QVector<uchar> buffer;
            TransferPlanarDestParams scratch;
            const TransferPlanarSrcParams scaled = scratchPlanes(buffer, destSize, scratch);
            scalePlanar8(src, scratch, ChromaLayout::Full);
            packUyvyRows(scaled, out, stride);
        }
        break;
    }
    case PixelPacking::uyvy10: {
        int stride = 0;
        if (!sourceParams(source, sourceArea, 1, src))
            break;
        // Six pixels share a group and a partial group takes its full size: 1920 pixels need 320
        // groups and 1921 need 321. The samples are widened to ten bits by the shift in the
        // callback.
        const qint64 lineBytes = ((qint64(sourceSize.width()) + 5) / 6) * v210GroupBytes;
        uchar* out = packedDest(destination, top, sourceSize.height(), lineBytes, stride);
        if (!out)
            break;
        packV210Rows(out, stride, sourceSize.width(), sourceSize.height(),
                     [&src](int r, int x, int p) { return quint32(planeRow<uchar>(src, p, r)[x]) << 2; });
        break;
    }
    case PixelPacking::argb16:
        convertWithConverter(destination, source, formats, slot);
        break;
    case PixelPacking::rgb16p: {
        TransferPlanarDestParams dst;
        if (!sourceParams(source, sourceArea, 1, src)
            || !destParams(destination, 0, sourceSize, 2, ChromaLayout::Full, dst))
            break;
        // The factors are looked up once for the picture's coding, outside the pixel loops. Each
        // pixel becomes 8-bit RGB and is then moved to the high byte of a 16-bit word, so 255 is
        // stored as 65280 with a zero low byte.
        const YcbcrFactors& k = ycbcrFactors(source.ycbcrCoding());
        for (int r = 0; r < sourceSize.height(); ++r) {
            const uchar* y = planeRow<uchar>(src, 0, r);
            const uchar* cb = planeRow<uchar>(src, 1, r);
            const uchar* cr = planeRow<uchar>(src, 2, r);
            for (int x = 0; x < sourceSize.width(); ++x) {
                uchar rgb[3];
                ycbcrToRgb(k, y[x], cb[x], cr[x], rgb);
                for (int p = 0; p < 3; ++p)
                    qToLittleEndian<quint16>(quint16(rgb[p] << 8), dst.planes[p] + qint64(r) * dst.strides[p] + 2 * x);
            }
        }
        break;
    }
    default:
        qCWarning(lcPicture).noquote() << "Unsupported conversion to" << pixelPackingName(packing);
        return;
    }
    destination.setDominance(formats.destination().dominance());
    // An RGB destination keeps the range and matrix it had, since these describe YCbCr samples.
    if (holdsYcbcr(packing)) {
        destination.setYcbcrRange(source.ycbcrRange());
        destination.setYcbcrMatrix(source.conversionMatrix());
    }
}

// The ten-bit counterpart of convertFromYuv444p(): source planes are checked with two bytes a
// sample and go to the 16-bit kernels. An unsupported destination returns before its dominance,
// range and matrix are touched.
void convertFromYuv444p10(Picture& destination, const Picture& source, int decimation,
                          std::unique_ptr<PictureConverter>& slot)
{
    using namespace From444;
    const auto [formats, sourceArea, sourceSize, destSize, top, rowsBelow] = Areas(source, destination);
    TransferPlanarSrcParams src;
    switch (destination.pixelPacking()) {
    case PixelPacking::yuv444p10: {
        static const int black[3] = {64, 512, 512};
        fillPlanes(destination, 0, top, ChromaLayout::Full, black, 2);
        TransferPlanarDestParams dst;
        if (decimation > 0) {
            if (sourceParams(source, sourceArea, 2, src)
                && destParams(destination, top, decimatedSize(sourceSize, decimation), 2, ChromaLayout::Full, dst))
                decimatePlanar10(src, dst, decimation);
        } else if (sourceParams(source, sourceArea, 2, src)
                   && destParams(destination, top, destSize, 2, ChromaLayout::Full, dst)) {
            scalePlanar16(src, dst);
        }
        fillPlanes(destination, destination.frameSize().height() - rowsBelow, rowsBelow, ChromaLayout::Full, black, 2);
        break;
    }
    case PixelPacking::yuv444p:
        convertWithConverter(destination, source, formats, slot);
        break;
    case PixelPacking::uyvy10: {
        int stride = 0;
        if (!sourceParams(source, sourceArea, 2, src))
            break;
        const qint64 lineBytes = ((qint64(destSize.width()) + 5) / 6) * v210GroupBytes;
        uchar* out = packedDest(destination, top, destSize.height(), lineBytes, stride);
        if (!out)
            break;
        // The buffer is declared outside the block that fills it because src is redirected into it
        // when the sizes differ. The bands below read through src, so the buffer has to live until
        // they have run.
        QVector<quint16> buffer;
        if (sourceSize != destSize) {
            if (!scratchFits(destSize))
                break;
            TransferPlanarDestParams scratch;
            const TransferPlanarSrcParams scaled = scratchPlanes(buffer, destSize, scratch);
            scalePlanar16(src, scratch);
            // From here src describes the scaled picture at destSize, with tight lines. The
            // packing below therefore needs no case of its own for equal and unequal sizes.
            src = scaled;
        }
        // Each pair's chroma from its even pixel, then the row packer, in bands of rows.
        const int width = destSize.width();
        // The lambda uses the local width because a structured binding such as destSize can't be
        // captured by a lambda before C++20.
        const QVector<Band> bands = splitBands(bandCount(BandRule::B, width), destSize.height(), false);
        runBands(bands, [&](const Band& band) {
            // Cb and Cr halves share one allocation, each with room for an odd last pair: at width
            // 5 each has 3 entries and cr starts at entry 3. The vectors belong to the band, so
            // bands don't write into each other's rows.
            std::vector<quint16> chroma(2 * (size_t(width) / 2 + 1));
            quint16* cb = chroma.data();
            quint16* cr = cb + width / 2 + 1;
            std::vector<quint16> scratch;
            const int pairs = (width + 1) / 2;
            for (int r = band.firstRow; r < band.firstRow + band.rows; ++r) {
                // Taking the even samples of n pairs touches indexes 0 to 2n - 2, hence 2 * pairs
                // - 1 words: 5 for a width of 5, 3 for a width of 4. Asking for 2 * pairs would go
                // one sample past an odd row. The same scratch serves all three planes, so each
                // aligned row must be used up before the next is fetched.
                evenWordsRow(alignedWords(planeRow<uchar>(src, 1, r), 2 * pairs - 1, scratch), pairs, cb);
                evenWordsRow(alignedWords(planeRow<uchar>(src, 2, r), 2 * pairs - 1, scratch), pairs, cr);
                planarRowToV210(alignedWords(planeRow<uchar>(src, 0, r), width, scratch), cb, cr, width,
                                out + qint64(r) * stride);
            }
        });
        break;
    }
    default:
        qCWarning(lcPicture).noquote() << "Unsupported conversion to" << pixelPackingName(destination.pixelPacking());
        return;
    }
    destination.setDominance(formats.destination().dominance());
    destination.setYcbcrRange(source.ycbcrRange());
    destination.setYcbcrMatrix(source.conversionMatrix());
}

// Equal sizes go straight from the subsampled rows to RGB, in bands. Other sizes and line swaps
// take a detour through a 4:4:4 picture and convertFromYuv444p().
void convertYuv42xToRgb(Picture& destination, const Picture& source)
{
    using namespace From444;
    const PixelPacking packing = source.pixelPacking();
    if ((packing != PixelPacking::yuv422p && packing != PixelPacking::yuv420p)
        || destination.pixelPacking() != PixelPacking::rgb) {
        qCWarning(lcPicture).noquote() << "convertYuv42xToRgb: can't convert" << pixelPackingName(packing) << "to"
                                       << pixelPackingName(destination.pixelPacking());
        return;
    }
    const auto [formats, sourceArea, sourceSize, destSize, top, rowsBelow] = Areas(source, destination);
    Q_UNUSED(rowsBelow);
    // A swap is asked for only when both pictures state a physical dominance and the two differ; 0
    // on either side means no swap.
    const bool swapAsked = source.physicalDominance() != 0 && destination.physicalDominance() != 0
        && source.physicalDominance() != destination.physicalDominance();
    if (sourceSize != destSize || swapAsked) {
        // Scaling and line swaps go the long way, through a 4:4:4 picture of the whole frame.
        OwnedPicture planar(PixelPacking::yuv444p, source.dominance(), source.physicalDominance(), source.geometry(),
                            ColorTable());
        if (planar.isNull())
            return;
        Picture planes = planar.picture();
        planes.convertFrom(source);
        std::unique_ptr<PictureConverter> slot;
        convertFromYuv444p(destination, planes, 0, slot);
        return;
    }
    const int width = sourceSize.width();
    const int height = sourceSize.height();
    const int first = sourceArea.top();
    const int left = sourceArea.left();
    const int frameWidth = source.frameSize().width();
    if (sourceSize.isNull() || width <= 0 || height <= 0 || first < 0 || left < 0 || left + width > frameWidth)
        return;
    // A window that leaves out columns is converted over a span from the even column at or before it, one
    // chroma pair past its end (or to the frame's end), and copied out: chroma keeps its phase, and each
    // pixel takes the samples it takes in the whole frame.
    int spanStart = left & ~1;
    // With left 5, width 10 and a frame of 720, the span runs from 4 to 18: the end 15 is rounded
    // up to 16 and one more pair added. At the right edge of the frame it is cut to the frame's
    // width.
    const int spanEnd = qMin(frameWidth, ((left + width + 1) & ~1) + 2);
    // A window on the last column of an odd frame leaves a span of one pixel. With a frame of 721
    // and left 720, the span 720 to 721 is moved back to start at 718, which gives the row
    // converter at least one whole pair and keeps the start even.
    if (spanEnd - spanStart < 2 && spanStart >= 2)
        spanStart -= 2;
    const bool wholeWidth = left == 0 && width == frameWidth;
    const int span = spanEnd - spanStart;
    const bool halfHeight = packing == PixelPacking::yuv420p;
    // The three read accesses are kept in named objects for the whole function because the bands
    // take their row pointers from them.
    const Mem::ReadAccess planes[3]
        = {source.plane(0).section().read(), source.plane(1).section().read(), source.plane(2).section().read()};
    const qint64 strides[3]
        = {source.plane(0).fullBytesPerLine(), source.plane(1).fullBytesPerLine(), source.plane(2).fullBytesPerLine()};
    // 4:2:0 rows past the chroma plane's last line take its last line.
    const qint64 chromaLines
        = strides[1] > 0 && strides[2] > 0 ? qMin(planes[1].length() / strides[1], planes[2].length() / strides[2]) : 0;
    auto chromaRow = [&](int row) { return halfHeight ? int(qMin<qint64>(row / 2, chromaLines - 1)) : row; };
    const qint64 lastRow = qint64(first) + height - 1;
    bool fits = planes[0] && lastRow * strides[0] + spanEnd <= planes[0].length() && strides[0] >= spanEnd;
    // The order of the tests matters: chromaLines > 0 is tested before chromaRow(), which would
    // give line -1 for an empty 4:2:0 chroma plane. Checking the last row is enough, as earlier
    // rows lie below it in the plane.
    for (int p = 1; p < 3 && fits; ++p)
        fits = planes[p] && chromaLines > 0 && strides[p] >= spanEnd / 2
            && qint64(chromaRow(int(lastRow))) * strides[p] + spanEnd / 2 <= planes[p].length();
    if (!fits) {
        qCWarning(lcPicture) << "convertYuv42xToRgb: source planes too small for" << sourceSize;
        return;
    }
    fillPattern(destination, qint64(top) * destination.plane(0).fullBytesPerLine(), 0, 0);
    int stride = 0;
    uchar* out = packedDest(destination, top, height, 3 * qint64(width), stride);
    if (!out)
        return;
    const ChromaUpsampling upsampling = halfHeight ? ChromaUpsampling::Repeated : ChromaUpsampling::Interpolated;
    const YcbcrCoding coding = source.ycbcrCoding();
    runBands(splitBands(bandCount(BandRule::A, width), height, false), [&](const Band& band) {
        // The span's RGB goes to a row buffer owned by the band. At full width the buffer is empty
        // and the converter writes straight into the destination line.
        QVector<uchar> spanRgb(wholeWidth ? 0 : 3 * span);
        for (int i = band.firstRow; i < band.firstRow + band.rows; ++i) {
            const int row = first + i;
            const int c = chromaRow(row);
            uchar* line = out + qint64(i) * stride;
            yuv42xRowToRgb(planes[0].constData() + row * strides[0] + spanStart,
                           planes[1].constData() + c * strides[1] + spanStart / 2,
                           planes[2].constData() + c * strides[2] + spanStart / 2, span, upsampling,
                           wholeWidth ? line : spanRgb.data(), coding);
            // In the example with left 5 and a span from 4, one pixel is skipped, so 30 bytes are
            // copied from byte 3 of the buffer. Writing the whole span to the destination would
            // overrun the line checked by packedDest().
            if (!wholeWidth)
                std::memcpy(line, spanRgb.constData() + 3 * (left - spanStart), size_t(3) * width);
        }
    });
    destination.setDominance(formats.destination().dominance());
}

// The planes must be tight, with no padding between lines, since a single index runs through all
// of them. A negative width or height counts as 0 and writes nothing.
void packYuv444Planes(const FrameSize& size, const uchar* y, const uchar* cb, const uchar* cr, uchar* destination)
{
    const qint64 count = qint64(qMax(size.width(), 0)) * qMax(size.height(), 0);
    for (qint64 i = 0; i < count; ++i, destination += 3) {
        destination[0] = y[i];
        destination[1] = cb[i];
        destination[2] = cr[i];
    }
}

// Wraps bare planes in the parameters the kernel expects. Each plane's stride is taken as the
// source width, so padded planes can't be passed here; only the destination has a line length of
// its own.
void yuv444pToRgb(const FrameSize& sourceSize, const FrameSize& destSize, int lineBytes, const uchar* y,
                  const uchar* cb, const uchar* cr, uchar* destination, YcbcrCoding coding)
{
    TransferPlanarSrcParams src;
    src.size = sourceSize;
    const uchar* planes[3] = {y, cb, cr};
    for (int p = 0; p < 3; ++p) {
        src.planes[p] = planes[p];
        src.strides[p] = sourceSize.width();
    }
    yuv444ToRgb(src, destSize, lineBytes, destination, coding);
}

// Writes tight RGB lines of 3 * width bytes. The coding comes from the default argument in the
// other overload's declaration.
void yuv444pToRgb(const FrameSize& sourceSize, const FrameSize& destSize, const uchar* y, const uchar* cb,
                  const uchar* cr, uchar* destination)
{
    yuv444pToRgb(sourceSize, destSize, 3 * destSize.width(), y, cb, cr, destination);
}

} // namespace Media
