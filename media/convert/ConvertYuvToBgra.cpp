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

void bgraPixelFromYcbcr(YcbcrCoding coding, int y, int cb, int cr, uchar* out)
{
    uchar rgb[3];
    ycbcrToRgb(coding, y, cb, cr, rgb);
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
    out[3] = 255;
}

} // namespace

// 8-bit planar 4:2:x, read as it is, or 4:2:2 that each row is first unpacked from into 8-bit planes.
bool convertsToBgra(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::yuv422p:
    case PixelPacking::yuv420p:
    case PixelPacking::yuv422p10:
    case PixelPacking::yuv422:
    case PixelPacking::uyvy422:
    case PixelPacking::uyvy10:
        return true;
    default:
        return false;
    }
}

namespace {

// The display window of a 4:2:x picture, its planes held open, row by row as B G R A. 10-bit samples
// are cut to 8 bits and packed 4:2:2 taken apart first, as the 4:4:4 conversions take them.
class Yuv42xBgraRows
{
public:
    // False, with a warning naming `caller`, for other packings (of the source or of `destination`) or
    // planes too small for the window.
    bool open(const Picture& source, const Picture& destination, const char* caller)
    {
        packing = source.pixelPacking();
        const int planeCount
            = packing == PixelPacking::yuv422 || packing == PixelPacking::uyvy422 || packing == PixelPacking::uyvy10
            ? 1
            : 3;
        if (!convertsToBgra(packing) || source.planeCount() != planeCount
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
        // Columns 0 to x0 + w - 1 are read; of packed pairs and v210 groups the whole pair or group.
        const int columns = x0 + w;
        frameChroma = source.frameSize().width() / 2;
        for (int i = 0; i < planeCount; ++i) {
            const int sx = i == 0 ? 0 : 1;
            const int sy = i == 0 ? 0 : shiftY;
            const Plane& plane = source.plane(i);
            strides[i] = plane.fullBytesPerLine();
            qint64 lineBytes = 0;
            switch (packing) {
            case PixelPacking::yuv422p10:
                // A chroma sample past the frame's pairs is not read (the one before it is taken); a frame
                // one pixel wide has none.
                lineBytes = 2 * qint64(i == 0 ? columns : qMin((columns + 1) / 2, frameChroma));
                break;
            case PixelPacking::yuv422:
            case PixelPacking::uyvy422:
                // Whole pairs, and the half pair an odd frame ends in.
                lineBytes = 4 * qint64(qMin((columns + 1) / 2, frameChroma)) + (columns > 2 * frameChroma ? 2 : 0);
                break;
            case PixelPacking::uyvy10:
                lineBytes = qint64(columns + 5) / 6 * 16;
                break;
            default:
                lineBytes = ((columns - 1) >> sx) + 1;
                break;
            }
            if (lineBytes == 0)
                continue;
            const qint64 end = qint64((y0 + h - 1) >> sy) * strides[i] + lineBytes;
            if (strides[i] <= 0 || lineBytes > strides[i] || end > plane.section().length()) {
                qCWarning(lcPicture) << caller << "source plane" << i << "too small for" << size;
                return false;
            }
            planes[i] = plane.section().read();
            if (!planes[i])
                return false;
        }
        if (planeCount == 1 || packing == PixelPacking::yuv422p10) {
            unpackedY.resize(size_t(columns) + 1);
            unpackedCb.resize(size_t(columns) / 2 + 1);
            unpackedCr.resize(size_t(columns) / 2 + 1);
            if (packing == PixelPacking::uyvy10)
                words.resize(2 * (size_t(columns) + 6));
        }
        coding = source.ycbcrCoding();
        // Each chroma sample covers its pixel pair, repeated: the row kernel's rule from an even column,
        // and for the whole even part of the row (its last-pair rule takes the pair's own sample there).
        evenWidth = x0 % 2 == 0 ? w & ~1 : 0;
        return true;
    }
    QSize size() const { return QSize(w, h); }
    // Pairs of columns can be taken as one pixel: the window starts on a pair and holds whole pairs.
    bool halvable() const { return x0 % 2 == 0 && w % 2 == 0; }
    // Row `row` of the window, w pixels.
    void row(int row, uchar* bgra)
    {
        const uchar* y = nullptr;
        const uchar* cb = nullptr;
        const uchar* cr = nullptr;
        lines(row, y, cb, cr);
        if (evenWidth > 0)
            yuv42xRowToBgra(y + x0, cb + x0 / 2, cr + x0 / 2, evenWidth, ChromaUpsampling::Repeated, bgra, coding);
        for (int x = evenWidth; x < w; ++x) {
            const int c = (x0 + x) >> 1;
            bgraPixelFromYcbcr(coding, y[x0 + x], cb[c], cr[c], bgra + 4 * x);
        }
    }
    // Row `row` of a halvable window at half its width, w / 2 pixels.
    void halfRow(int row, uchar* bgra)
    {
        const uchar* y = nullptr;
        const uchar* cb = nullptr;
        const uchar* cr = nullptr;
        lines(row, y, cb, cr);
        yuv42xRowToHalfBgra(y + x0, cb + x0 / 2, cr + x0 / 2, w / 2, bgra, coding);
    }

private:
    // The 8-bit samples of window row `row` from column 0: the planes' own lines, or the row unpacked.
    void lines(int row, const uchar*& y, const uchar*& cb, const uchar*& cr)
    {
        const int line = y0 + row;
        const int columns = x0 + w;
        const uchar* first = planes[0].constData() + line * strides[0];
        switch (packing) {
        case PixelPacking::yuv422p10: {
            const int chroma = (columns + 1) / 2;
            const int stored = qMin(chroma, frameChroma);
            row16ToBytes(alignedWords(first, columns, words), columns, 2, unpackedY.data());
            if (stored > 0) {
                row16ToBytes(alignedWords(planes[1].constData() + line * strides[1], stored, words), stored, 2,
                             unpackedCb.data());
                row16ToBytes(alignedWords(planes[2].constData() + line * strides[2], stored, words), stored, 2,
                             unpackedCr.data());
            }
            repeatLastChroma(stored, chroma);
            break;
        }
        case PixelPacking::yuv422:
        case PixelPacking::uyvy422: {
            const bool chromaFirst = packing == PixelPacking::uyvy422;
            const int pairs = qMin((columns + 1) / 2, frameChroma);
            packedRowToPlanar(first, pairs, chromaFirst, unpackedY.data(), unpackedCb.data(), unpackedCr.data());
            if (columns > 2 * pairs) {
                // The odd last pixel of the frame has only half a pair in its line: its luma and the chroma
                // of its pair.
                const uchar* half = first + 4 * pairs;
                unpackedY[size_t(2 * pairs)] = half[chromaFirst ? 1 : 0];
                unpackedCb[size_t(pairs)] = half[chromaFirst ? 0 : 1];
                unpackedCr[size_t(pairs)] = pairs > 0 ? unpackedCr[size_t(pairs - 1)] : 128;
            }
            break;
        }
        case PixelPacking::uyvy10: {
            const int chroma = (columns + 1) / 2;
            quint16* luma = words.data();
            quint16* blue = luma + columns + 6;
            quint16* red = blue + chroma + 3;
            v210RowToPlanar(first, columns, luma, blue, red);
            row16ToBytes(luma, columns, 2, unpackedY.data());
            row16ToBytes(blue, chroma, 2, unpackedCb.data());
            row16ToBytes(red, chroma, 2, unpackedCr.data());
            break;
        }
        default:
            y = first;
            cb = planes[1].constData() + (line >> shiftY) * strides[1];
            cr = planes[2].constData() + (line >> shiftY) * strides[2];
            return;
        }
        y = unpackedY.data();
        cb = unpackedCb.data();
        cr = unpackedCr.data();
    }
    // Chroma samples [stored, wanted) that the planes lack: the pair before them, neutral without one.
    void repeatLastChroma(int stored, int wanted)
    {
        for (int c = stored; c < wanted; ++c) {
            unpackedCb[size_t(c)] = c > 0 ? unpackedCb[size_t(c - 1)] : 128;
            unpackedCr[size_t(c)] = c > 0 ? unpackedCr[size_t(c - 1)] : 128;
        }
    }

    PixelPacking packing = PixelPacking::invalid;
    Mem::ReadAccess planes[3];
    qint64 strides[3] = {0, 0, 0};
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    int shiftY = 0;
    int evenWidth = 0;
    // The chroma samples a line of the frame's chroma planes holds.
    int frameChroma = 0;
    YcbcrCoding coding;
    // A row unpacked to 8-bit planes, and the 10-bit samples on the way (of a v210 row, or a copy of a
    // plane's line that does not start on a word).
    std::vector<uchar> unpackedY;
    std::vector<uchar> unpackedCb;
    std::vector<uchar> unpackedCr;
    std::vector<quint16> words;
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
