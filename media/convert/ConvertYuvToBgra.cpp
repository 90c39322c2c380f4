#include "media/MediaLogging.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/ScalingKernels.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>

namespace Media {

namespace {

void bgraPixelFromYcbcr(YcbcrRange range, int y, int cb, int cr, uchar* out)
{
    uchar rgb[3];
    ycbcrToRgb(range, y, cb, cr, rgb);
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
    out[3] = 255;
}

} // namespace

bool convertYuv42xToBgra(Picture& destination, const Picture& source)
{
    const PixelPacking packing = source.pixelPacking();
    if ((packing != PixelPacking::yuv422p && packing != PixelPacking::yuv420p) || source.planeCount() != 3
        || destination.pixelPacking() != PixelPacking::bgra) {
        qCWarning(lcPicture).noquote() << "convertYuv42xToBgra: can't convert" << pixelPackingName(packing) << "to"
                                       << pixelPackingName(destination.pixelPacking());
        return false;
    }
    const FrameSize size = source.displaySize();
    const int w = size.width();
    const int h = size.height();
    const int x0 = qMax(0, source.geometry().x0());
    const int y0 = qMax(0, source.geometry().y0());
    if (w <= 0 || h <= 0 || destination.frameSize() != size) {
        qCWarning(lcPicture) << "convertYuv42xToBgra: a" << destination.frameSize() << "picture can't take" << size;
        return false;
    }
    const int shiftY = packing == PixelPacking::yuv420p ? 1 : 0;
    Mem::ReadAccess planes[3];
    qint64 strides[3];
    for (int i = 0; i < 3; ++i) {
        const int sx = i == 0 ? 0 : 1;
        const int sy = i == 0 ? 0 : shiftY;
        const Plane& plane = source.plane(i);
        strides[i] = plane.fullBytesPerLine();
        const int lastColumn = (x0 + w - 1) >> sx;
        const qint64 end = qint64((y0 + h - 1) >> sy) * strides[i] + lastColumn + 1;
        if (strides[i] <= 0 || lastColumn >= strides[i] || end > plane.section().length()) {
            qCWarning(lcPicture) << "convertYuv42xToBgra: source plane" << i << "too small for" << size;
            return false;
        }
        planes[i] = plane.section().read();
        if (!planes[i])
            return false;
    }
    const Plane& out = destination.plane(0);
    const qint64 outStride = out.fullBytesPerLine();
    if (outStride < 4 * qint64(w) || qint64(h - 1) * outStride + 4 * qint64(w) > out.section().length()) {
        qCWarning(lcPicture) << "convertYuv42xToBgra: destination too small for" << size;
        return false;
    }
    Mem::Section outSection = out.section();
    const Mem::WriteAccess written = outSection.write();
    if (!written)
        return false;
    // Each chroma sample covers its pixel pair, repeated: the row kernel's rule from an even column, and
    // for the whole even part of the row (its last-pair rule takes the pair's own sample there).
    const int evenWidth = x0 % 2 == 0 ? w & ~1 : 0;
    const YcbcrRange range = source.ycbcrRange();
    for (int row = 0; row < h; ++row) {
        const int line = y0 + row;
        const uchar* y = planes[0].constData() + line * strides[0];
        const uchar* cb = planes[1].constData() + (line >> shiftY) * strides[1];
        const uchar* cr = planes[2].constData() + (line >> shiftY) * strides[2];
        uchar* bgra = written.data() + row * outStride;
        if (evenWidth > 0)
            yuv42xRowToBgra(y + x0, cb + x0 / 2, cr + x0 / 2, evenWidth, ChromaUpsampling::Repeated, bgra, range);
        for (int x = evenWidth; x < w; ++x) {
            const int c = (x0 + x) >> 1;
            bgraPixelFromYcbcr(range, y[x0 + x], cb[c], cr[c], bgra + 4 * x);
        }
    }
    return true;
}

} // namespace Media
