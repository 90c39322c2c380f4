// Copies between pictures of the same packing, and field weaving.

#include "media/convert/TenBitPacked.h"
#include "media/picture/PackingImpl.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>

#include <cstring>

namespace Media {

namespace {

// Pixels across one sample of a planar plane: 2 for 4:2:2 chroma, 1 for luma.
int planeSampleWidth(const Packing& rules, int plane)
{
    // The first pixel count that gives any bytes is the width of one sample: chroma giving 0 bytes
    // for one pixel and 1 byte for two returns 2. Where nothing up to 16 gives bytes the answer is
    // 1, which adds nothing to the caller's rounding.
    for (int pixels = 1; pixels <= 16; ++pixels) {
        if (rules.bytesPerLine(pixels, plane) > 0)
            return pixels;
    }
    return 1;
}

} // namespace

// The source's window sets the number of rows and the width; this picture's geometry gives only
// the corner they are placed at.
void Picture::copySamePackingFrom(const Picture& source)
{
    const Geometry& dest = geometry();
    const Geometry& from = source.geometry();
    copyRegionFrom(source, dest.y0(), dest.x0(), from.y0(), from.x0(), from.displaySize().height(),
                   from.displaySize().width());
}

void Picture::copyRowsFrom(const Picture& source, int firstSourceRow, int rowCount)
{
    const int destHeight = displaySize().height();
    const int sourceHeight = source.displaySize().height();
    // A picture at least as tall as the source takes the whole window, and the band asked for is
    // ignored.
    if (destHeight >= sourceHeight) {
        copySamePackingFrom(source);
        return;
    }
    // With a display height of 288 here and 576 in the source, -1 gives 288 rows. Starting at row
    // 100 they end at 388 and are copied as a band; starting at row 400 they would end at 688, so
    // the whole window is copied instead.
    const int rows = rowCount == -1 ? destHeight : rowCount;
    const int first = firstSourceRow == -1 ? source.geometry().y0() : firstSourceRow;
    // The sum is taken in 64 bits so that a large first row cannot wrap round and pass the test.
    if (qint64(sourceHeight) >= qint64(first) + rows)
        copyRegionFrom(source, geometry().y0(), geometry().x0(), first, source.geometry().x0(), rows,
                       source.displaySize().width());
    else
        copySamePackingFrom(source);
}

void Picture::copyRegionFrom(const Picture& source, int destTop, int destLeft, int sourceTop, int sourceLeft, int rows,
                             int width)
{
    copyPlaneRegionFrom(source, 0, destTop, destLeft, sourceTop, sourceLeft, rows, width);
    // Chroma is copied only between two planar pictures; otherwise plane 0 is all there is to
    // copy.
    if (source.planeCount() == 3 && planeCount() == 3) {
        // The vertical subsampling is read from the line counts, not from the packing: 1080 luma
        // lines over 540 chroma lines give 2. An empty chroma plane gives 1, which avoids dividing
        // by zero.
        const int chromaLines = source.plane(1).lineCount();
        const int factor = chromaLines > 0 ? qMax(source.plane(0).lineCount() / chromaLines, 1) : 1;
        // Every chroma line under the region: one that starts on an odd line still needs the chroma
        // line its last luma line shares.
        const int chromaRows
            = qMin((sourceTop + rows + factor - 1) / factor - sourceTop / factor,
                   qMin(source.plane(1).lineCount() - sourceTop / factor, plane(1).lineCount() - destTop / factor));
        for (int p = 1; p < 3; ++p)
            copyPlaneRegionFrom(source, p, destTop / factor, destLeft, sourceTop / factor, sourceLeft, chromaRows,
                                width);
    }
    setDominance(source.dominance());
    setAspectRatio(source.aspectRatio());
    setColorTable(source.colorTable());
    setYcbcrRange(source.ycbcrRange());
    // The matrix is settled at the source's height and stored here as a stated one. A short band
    // of a tall picture would otherwise get the matrix its own height implies.
    setYcbcrMatrix(source.conversionMatrix());
}

void Picture::copyPlaneRegionFrom(const Picture& source, int planeIndex, int destTop, int destLeft, int sourceTop,
                                  int sourceLeft, int rows, int width)
{
    Plane& dest = plane(planeIndex);
    const Plane& from = source.plane(planeIndex);
    // When neither picture has columns outside its display window, whole lines go in one run,
    // without the thread pool, and the left edges and the width are not used.
    if (displaySize().width() == frameSize().width() && source.displaySize().width() == source.frameSize().width()) {
        dest.copyLinesFrom(destTop, from, sourceTop, rows);
        return;
    }
    const Packing sourceRules = PackingImpl::forPacking(source.pixelPacking());
    const Packing destRules = PackingImpl::forPacking(pixelPacking());
    // Without size rules a column cannot be turned into a byte offset, so the plane is left as it
    // was.
    if (!sourceRules.hasSizes() || !destRules.hasSizes())
        return;
    // In block packings a byte offset exists only at a block's start: with blocks of 6 pixels a
    // left edge of 12 can be copied as bytes, one of 8 cannot. One packing has its own routine for
    // this; the others go on below with a warning.
    if (sourceRules.isBlockPacked() && sourceLeft % sourceRules.pixelsPerBlock(planeIndex) != 0) {
        if (source.pixelPacking() == PixelPacking::yuvmatrox422_10) {
            copyMatroxBlockRows(source.frameSize(), FrameSize(width, rows), sourceTop, sourceLeft, destTop, destLeft,
                                from.fullBytesPerLine(), dest.fullBytesPerLine(), from, dest);
            return;
        }
        qWarning().noquote() << "Plane copy of" << pixelPackingName(source.pixelPacking())
                             << "might not work because the format groups pixel data in blocks";
    }
    const int destOffset = destRules.bytesPerLine(destLeft, planeIndex);
    const int sourceOffset = sourceRules.bytesPerLine(sourceLeft, planeIndex);
    int bytes = sourceRules.bytesPerLine(width, planeIndex);
    if (!sourceRules.isBlockPacked() && sourceRules.planeCount() == 3) {
        // Subsampled chroma: from the sample under the first pixel to the end of the one under the
        // last. A region starting on an odd column ends inside a sample the plain width misses.
        const int divisor = planeSampleWidth(sourceRules, planeIndex);
        // With one-byte chroma of half width, columns 3 to 6 touch samples 1 to 3: (3 + 4 + 1) / 2
        // - 3 / 2 = 3 bytes, where the plain width gives 2. The inner limits keep the rounded-up
        // count within the pixel bytes left in either line.
        bytes = qMin(sourceRules.bytesPerLine(sourceLeft + width + divisor - 1, planeIndex) - sourceOffset,
                     qMin(from.bytesPerLine() - sourceOffset, dest.bytesPerLine() - destOffset));
        // An offset at or past the end of a line's pixel bytes leaves nothing to copy.
        if (bytes <= 0)
            return;
    }
    dest.copyLinesThreaded(destTop, destOffset, from, sourceTop, sourceOffset, rows, bytes);
}

namespace FieldWeaving {

// Line `line` of a plane as raw bytes, or null when fewer than `bytes` bytes lie there.
const uchar* fieldLine(const Mem::ReadAccess& access, int stride, int line, int bytes)
{
    // The product is taken in 64 bits, so a far line gives a large offset that fails the length
    // test instead of wrapping round to a valid one.
    const qint64 start = qint64(line) * stride;
    return line >= 0 && start + bytes <= access.length() ? access.constData() + start : nullptr;
}

} // namespace FieldWeaving

void Picture::interleaveFieldsFrom(const Picture& firstField, const Picture& secondField)
{
    int planes = 0;
    // Stays 1 for yuv444p, whose planes each hold one byte per pixel at full width, so a single
    // byte count serves all three.
    int bytesPerPixel = 1;
    switch (firstField.pixelPacking()) {
    case PixelPacking::rgba:
    case PixelPacking::bgra:
        planes = 1;
        bytesPerPixel = 4;
        break;
    case PixelPacking::yuv444p:
        planes = 3;
        break;
    default:
        return;
    }
    // Lines are moved as raw bytes without conversion, so all three pictures must have the same
    // packing.
    if (secondField.pixelPacking() != firstField.pixelPacking() || pixelPacking() != firstField.pixelPacking())
        return;
    const int lines = firstField.displaySize().height();
    const int bytes = bytesPerPixel * firstField.displaySize().width();
    for (int p = 0; p < planes; ++p) {
        const Mem::ReadAccess first = firstField.plane(p).section().read();
        const Mem::ReadAccess second = secondField.plane(p).section().read();
        // section() returns a const reference, so the write access is taken from a local handle to
        // the same bytes.
        Mem::Section destSection = plane(p).section();
        const Mem::WriteAccess dest = destSection.write();
        if (!first || !second || !dest || bytes <= 0)
            continue;
        const int destStride = plane(p).fullBytesPerLine();
        // Lines outside any of the three pictures end the weave instead of overrunning it.
        for (int i = 0; i < lines; ++i) {
            const uchar* a = FieldWeaving::fieldLine(first, firstField.plane(p).fullBytesPerLine(),
                                                     firstField.geometry().y0() + i, bytes);
            const uchar* b = FieldWeaving::fieldLine(second, secondField.plane(p).fullBytesPerLine(),
                                                     secondField.geometry().y0() + i, bytes);
            // Line i of the fields lands on rows 2i and 2i + 1 below the display top: i = 5 fills
            // rows 10 and 11. The length test uses the second row, which lies further on and so
            // covers the first as well.
            const qint64 top = qint64(geometry().y0() + 2 * i) * destStride;
            if (!a || !b || top + destStride + bytes > dest.length())
                break;
            std::memcpy(dest.data() + top, a, size_t(bytes));
            std::memcpy(dest.data() + top + destStride, b, size_t(bytes));
        }
    }
}

void Picture::extractFieldFrom(const Picture& frame, bool firstField)
{
    for (int p = 0; p < 3; ++p) {
        // The first empty chroma plane ends the loop, so a packed frame gives plane 0 only.
        if (p > 0 && frame.plane(p).section().length() == 0)
            break;
        // This picture's own line count decides how many lines are taken. Its attributes are not
        // touched.
        plane(p).copyFieldLinesFrom(frame.plane(p), firstField);
    }
}

} // namespace Media
