#include "media/MediaLogging.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/ScalingKernels.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>

#include <vector>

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

// The display window of a yuv422p or yuv420p picture, its planes held open, row by row as B G R A.
class Yuv42xBgraRows
{
public:
    // False, with a warning naming `caller`, for other packings (of the source or of `destination`) or
    // planes too small for the window.
    bool open(const Picture& source, const Picture& destination, const char* caller)
    {
        const PixelPacking packing = source.pixelPacking();
        if ((packing != PixelPacking::yuv422p && packing != PixelPacking::yuv420p) || source.planeCount() != 3
            || destination.pixelPacking() != PixelPacking::bgra) {
            qCWarning(lcPicture).noquote() << caller << "can't convert" << pixelPackingName(packing) << "to"
                                           << pixelPackingName(destination.pixelPacking());
            return false;
        }
        const FrameSize size = source.displaySize();
        w = size.width();
        h = size.height();
        x0 = qMax(0, source.geometry().x0());
        y0 = qMax(0, source.geometry().y0());
        if (w <= 0 || h <= 0)
            return false;
        shiftY = packing == PixelPacking::yuv420p ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            const int sx = i == 0 ? 0 : 1;
            const int sy = i == 0 ? 0 : shiftY;
            const Plane& plane = source.plane(i);
            strides[i] = plane.fullBytesPerLine();
            const int lastColumn = (x0 + w - 1) >> sx;
            const qint64 end = qint64((y0 + h - 1) >> sy) * strides[i] + lastColumn + 1;
            if (strides[i] <= 0 || lastColumn >= strides[i] || end > plane.section().length()) {
                qCWarning(lcPicture) << caller << "source plane" << i << "too small for" << size;
                return false;
            }
            planes[i] = plane.section().read();
            if (!planes[i])
                return false;
        }
        range = source.ycbcrRange();
        // Each chroma sample covers its pixel pair, repeated: the row kernel's rule from an even column,
        // and for the whole even part of the row (its last-pair rule takes the pair's own sample there).
        evenWidth = x0 % 2 == 0 ? w & ~1 : 0;
        return true;
    }
    QSize size() const { return QSize(w, h); }
    // Pairs of columns can be taken as one pixel: the window starts on a pair and holds whole pairs.
    bool halvable() const { return x0 % 2 == 0 && w % 2 == 0; }
    // Row `row` of the window, w pixels.
    void row(int row, uchar* bgra) const
    {
        const int line = y0 + row;
        const uchar* y = planes[0].constData() + line * strides[0];
        const uchar* cb = planes[1].constData() + (line >> shiftY) * strides[1];
        const uchar* cr = planes[2].constData() + (line >> shiftY) * strides[2];
        if (evenWidth > 0)
            yuv42xRowToBgra(y + x0, cb + x0 / 2, cr + x0 / 2, evenWidth, ChromaUpsampling::Repeated, bgra, range);
        for (int x = evenWidth; x < w; ++x) {
            const int c = (x0 + x) >> 1;
            bgraPixelFromYcbcr(range, y[x0 + x], cb[c], cr[c], bgra + 4 * x);
        }
    }
    // Row `row` of a halvable window at half its width, w / 2 pixels.
    void halfRow(int row, uchar* bgra) const
    {
        const int line = y0 + row;
        const qint64 chroma = (line >> shiftY) * strides[1];
        yuv42xRowToHalfBgra(planes[0].constData() + line * strides[0] + x0, planes[1].constData() + chroma + x0 / 2,
                            planes[2].constData() + (line >> shiftY) * strides[2] + x0 / 2, w / 2, bgra, range);
    }

private:
    Mem::ReadAccess planes[3];
    qint64 strides[3] = {0, 0, 0};
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    int shiftY = 0;
    int evenWidth = 0;
    YcbcrRange range = YcbcrRange::Studio;
};

// The whole of a bgra picture open for writing: its first pixel and line stride; null, with a warning
// naming `caller`, when its plane is shorter than its frame needs.
uchar* writableBgra(Picture& destination, Mem::WriteAccess& written, qint64& outStride, const char* caller)
{
    const FrameSize size = destination.frameSize();
    const Plane& out = destination.plane(0);
    outStride = out.fullBytesPerLine();
    if (size.width() <= 0 || size.height() <= 0 || outStride < 4 * qint64(size.width())
        || qint64(size.height() - 1) * outStride + 4 * qint64(size.width()) > out.section().length()) {
        qCWarning(lcPicture) << caller << "destination too small for" << size;
        return nullptr;
    }
    Mem::Section outSection = out.section();
    written = outSection.write();
    return written ? written.data() : nullptr;
}

} // namespace

bool convertYuv42xToBgra(Picture& destination, const Picture& source)
{
    Yuv42xBgraRows rows;
    if (!rows.open(source, destination, "convertYuv42xToBgra:"))
        return false;
    const FrameSize size = source.displaySize();
    if (destination.frameSize() != size) {
        qCWarning(lcPicture) << "convertYuv42xToBgra: a" << destination.frameSize() << "picture can't take" << size;
        return false;
    }
    Mem::WriteAccess written;
    qint64 outStride = 0;
    uchar* out = writableBgra(destination, written, outStride, "convertYuv42xToBgra:");
    if (!out)
        return false;
    for (int row = 0; row < size.height(); ++row)
        rows.row(row, out + row * outStride);
    return true;
}

bool convertYuv42xToBgraScaled(Picture& destination, const Picture& source, BgraBilinearScaler& scaler)
{
    Yuv42xBgraRows rows;
    if (!rows.open(source, destination, "convertYuv42xToBgraScaled:"))
        return false;
    const QSize from = rows.size();
    const QSize to(destination.frameSize().width(), destination.frameSize().height());
    if (to.isEmpty() || to.width() > from.width() || to.height() > from.height()) {
        qCWarning(lcPicture) << "convertYuv42xToBgraScaled: a" << destination.frameSize() << "picture can't take"
                             << source.displaySize();
        return false;
    }
    Mem::WriteAccess written;
    qint64 outStride = 0;
    uchar* out = writableBgra(destination, written, outStride, "convertYuv42xToBgraScaled:");
    if (!out)
        return false;
    const bool halved = rows.halvable() && 2 * to.width() <= from.width();
    if (halved && 2 * to.width() == from.width() && to.height() == from.height()) {
        for (int row = 0; row < to.height(); ++row)
            rows.halfRow(row, out + row * outStride);
        return true;
    }
    if (to == from) {
        for (int row = 0; row < to.height(); ++row)
            rows.row(row, out + row * outStride);
        return true;
    }
    if (halved) {
        return scaler.scale(
            QSize(from.width() / 2, from.height()), [&rows](int row, uchar* bgra) { rows.halfRow(row, bgra); }, to, out,
            int(outStride));
    }
    return scaler.scale(
        from, [&rows](int row, uchar* bgra) { rows.row(row, bgra); }, to, out, int(outStride));
}

} // namespace Media
