// Conversions into planar 4:4:4.

#include "media/MediaLogging.h"
#include "media/convert/Bands.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/TenBitPacked.h"
#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

#include <climits>
#include <cstring>
#include <vector>

namespace Media {

namespace To444 {

inline void ycbcrFromRgb(int r, int g, int b, uchar& y, uchar& cb, uchar& cr)
{
    studioYcbcrFromRgb(r, g, b, y, cb, cr);
}

// The three bytes come out in the order Y, Cb, Cr, which is the order convertPackedRows() spreads
// over the planes and rgbPairsToYuv422() picks from.
inline void rgbToYcbcr(int r, int g, int b, uchar* out)
{
    ycbcrFromRgb(r, g, b, out[0], out[1], out[2]);
}

// What a conversion reads of the source: `width` columns from the frame's first, `height` lines from `top`.
struct SourceArea
{
    // The defaults make an empty area, which prepare() refuses. convertTo444P() passes one on
    // purpose for the formats handled by scaleAndConvert(), which takes no area.
    int width = 0;
    int height = 0;
    int top = 0;
};

// The source lines and destination planes of one conversion into 4:4:4, checked to hold the area.
struct Job
{
    int width = 0;
    int height = 0;
    int top = 0; // the source line of area row 0
    bool swap = false; // read line pairs swapped
    // The accesses are members so that they last as long as the row loops that take pointers from
    // them. A packed source fills entry 0 only, and entries 1 and 2 stay at their defaults.
    Mem::ReadAccess source[3];
    int sourceStrides[3] = {0, 0, 0};
    // The number of whole lines in each source plane, worked out from its length and stride. The
    // 4:2:0 path uses it to keep the chroma line inside the plane.
    int sourceLines[3] = {0, 0, 0};
    Mem::WriteAccess dest[3];
    int destStrides[3] = {0, 0, 0};

    // The source line that feeds area row i: pairs swapped when asked, a last odd line its own.
    int sourceRow(int i, int rowsInPlane) const
    {
        // Flipping the lowest bit exchanges 0 with 1 and 2 with 3. In an area of 5 rows, row 4 has
        // partner 5, which is outside, so it stays 4. Pairs are counted from the area's first row,
        // not the frame's.
        const int row = swap && (i ^ 1) < rowsInPlane ? i ^ 1 : i;
        return top + row;
    }
    const uchar* sourceLine(int plane, int line) const
    {
        // The line here is counted from the top of the plane, so callers add job.top or go through
        // sourceRow(). destLine() is different: it takes the area row, as the destination starts
        // at its own first line.
        return source[plane].constData() + qint64(line) * sourceStrides[plane];
    }
    uchar* destLine(int plane, int row) const { return dest[plane].data() + qint64(row) * destStrides[plane]; }
};

// Sets up a job: every source plane must hold `lineBytes[p]` bytes on each line it is read from, and
// each destination plane `sampleBytes` x width bytes on height lines. False, with a warning, otherwise.
bool prepare(Job& job, const Picture& source, Picture& destination, const SourceArea& region, int sampleBytes,
             const int lineBytes[3], const int lineDivisor[3])
{
    // An empty area returns false without a warning. When the result is false the job may be
    // partly filled, so no rows may be converted from it.
    if (region.width <= 0 || region.height <= 0 || region.top < 0)
        return false;
    const FrameSize area(region.width, region.height);
    job.width = region.width;
    job.height = region.height;
    job.top = region.top;
    for (int p = 0; p < 3; ++p) {
        // A negative entry marks a plane the source doesn't have; packed formats pass -1 for
        // planes 1 and 2.
        if (lineBytes[p] < 0)
            continue;
        const Plane& plane = source.plane(p);
        job.source[p] = plane.section().read();
        job.sourceStrides[p] = plane.fullBytesPerLine();
        qint64 lastLine = (qint64(job.top) + job.height - 1) / lineDivisor[p];
        job.sourceLines[p] = plane.fullBytesPerLine() > 0 ? int(job.source[p].length() / plane.fullBytesPerLine()) : 0;
        // The last line of an odd height has no chroma line of its own: it takes the one above.
        if (lineDivisor[p] > 1 && lastLine == job.sourceLines[p] && lastLine > 0)
            --lastLine;
        // The last line is required to hold just the bytes that are read from it, so a plane whose
        // final line lacks its padding is accepted. The stride is compared only when there is a
        // second line, as a single line never steps by it.
        if (!job.source[p] || lastLine * plane.fullBytesPerLine() + lineBytes[p] > job.source[p].length()
            || (job.height > 1 && plane.fullBytesPerLine() < lineBytes[p])) {
            qCWarning(lcPicture) << "convertTo444P: source plane" << p << "too small for" << area;
            return false;
        }
    }
    for (int p = 0; p < 3; ++p) {
        Plane& plane = destination.plane(p);
        Mem::Section section = plane.section();
        job.dest[p] = section.write();
        job.destStrides[p] = plane.fullBytesPerLine();
        // The destination needs a full-width row in each of the three planes, since the result is
        // 4:4:4 for every source format.
        const qint64 bytes = qint64(sampleBytes) * job.width;
        if (!job.dest[p] || (job.height - 1) * qint64(plane.fullBytesPerLine()) + bytes > job.dest[p].length()
            || (job.height > 1 && plane.fullBytesPerLine() < bytes)) {
            qCWarning(lcPicture) << "convertTo444P: destination plane" << p << "too small for" << area;
            return false;
        }
    }
    return true;
}

// Packed sources whose pixels each give three bytes: `pixel(line, x, ycbcr)`.
template <typename Pixel> void convertPackedRows(const Job& job, Pixel&& pixel)
{
    // Rows are read in source order: job.swap is not looked at, which is why packed formats end in
    // the line-swap warning of convertRowsTo444P(). The callback gets the start of the line and
    // finds pixel x itself.
    for (int i = 0; i < job.height; ++i) {
        const uchar* line = job.sourceLine(0, job.top + i);
        uchar* y = job.destLine(0, i);
        uchar* cb = job.destLine(1, i);
        uchar* cr = job.destLine(2, i);
        for (int x = 0; x < job.width; ++x) {
            uchar out[3];
            pixel(line, x, out);
            y[x] = out[0];
            cb[x] = out[1];
            cr[x] = out[2];
        }
    }
}

// 4:2:2 sources in pairs: where Y0, Cb, Y1 and Cr lie in a group of `step` bytes.
struct PairLayout
{
    // Offsets are bytes within a group of two pixels. Call sites fill the fields by position, in
    // the order step, Y0, Cb, Y1, Cr, so a format starting with Cb is written {4, 1, 0, 3, 2}.
    int step;
    int y0, cb, y1, cr;
};

// Both pixels of a pair get the same chroma, with no interpolation. The line pointer advances by a
// group for each pair, so after the loop it stands on the half group of an odd last pixel.
void convertPairRows(const Job& job, const PairLayout& l)
{
    for (int i = 0; i < job.height; ++i) {
        const uchar* line = job.sourceLine(0, job.top + i);
        uchar* y = job.destLine(0, i);
        uchar* cb = job.destLine(1, i);
        uchar* cr = job.destLine(2, i);
        int x = 0;
        for (; x + 1 < job.width; x += 2, line += l.step) {
            y[x] = line[l.y0];
            y[x + 1] = line[l.y1];
            cb[x] = cb[x + 1] = line[l.cb];
            cr[x] = cr[x + 1] = line[l.cr];
        }
        // An odd last pixel has only half a pair in its line: its luma and the chroma of its pair.
        if (x < job.width) {
            // With a width of 5 and two bytes a pixel the line holds 10 bytes, and the third group
            // has just its first two: one luma and Cb. Cr is therefore copied from pixel 3. A lone
            // pixel has no neighbour and gets the neutral 128.
            y[x] = line[l.y0];
            cb[x] = line[l.cb];
            cr[x] = x > 0 ? cr[x - 1] : 128;
        }
    }
}

// Planar sources: luma lines copied, chroma up-sampled by `factor` (1, 2 or 4) and repeated over
// `chromaRows` lines. Sample reads one sample as 8 bits.
template <typename Read>
void convertPlanarRows(const Job& job, int factor, int chromaRows, bool swapChroma, Read&& read)
{
    // Luma and chroma rows are chosen apart: luma follows the swap, and chroma follows it only
    // when swapChroma is set. The chroma line number is divided by chromaRows after the area's top
    // has been added, so it counts from the plane's first line.
    for (int i = 0; i < job.height; ++i) {
        const uchar* luma = job.sourceLine(0, job.sourceRow(i, job.height));
        uchar* y = job.destLine(0, i);
        for (int x = 0; x < job.width; ++x)
            y[x] = read(luma, x);
        const int chromaRow = swapChroma ? job.sourceRow(i, job.height) : job.top + i;
        for (int p = 1; p < 3; ++p) {
            const uchar* in = job.sourceLine(p, chromaRow / chromaRows);
            uchar* out = job.destLine(p, i);
            // Counts whole chroma samples, rounded down. prepare() was given the same rounded
            // width, so reading sample n stays out of bounds for the loops below.
            const int n = job.width / factor;
            if (factor == 1) {
                for (int x = 0; x < job.width; ++x)
                    out[x] = read(in, x);
                continue;
            }
            // Each sample is written at its own position and the gap to the next is filled by
            // linear steps. From 100 to 120, factor 2 gives 100, 110 and factor 4 gives 100, 105,
            // 110, 115. The loop stops one sample early because it reads j + 1.
            for (int j = 0; j + 1 < n; ++j) {
                const int c0 = read(in, j), c1 = read(in, j + 1);
                uchar* at = out + factor * j;
                if (factor == 2) {
                    at[0] = uchar(c0);
                    at[1] = uchar(c1 / 2 + c0 / 2);
                } else {
                    at[0] = uchar(c0);
                    at[1] = uchar(c0 / 4 + c0 / 2 + c1 / 4);
                    at[2] = uchar(c1 / 2 + c0 / 2);
                    at[3] = uchar(c0 / 4 + c1 / 2 + c1 / 4);
                }
            }
            // The last sample fills the rest of the line.
            const int lastValue = n > 0 ? read(in, n - 1) : 128;
            // With width 7 and factor 2 there are 3 samples, so pixels 4 to 6 take sample 2. A
            // line narrower than one group has no chroma sample at all and is filled with the
            // neutral 128.
            for (int x = qMax(n - 1, 0) * factor; x < job.width; ++x)
                out[x] = uchar(lastValue);
        }
    }
}

// Sample readers as types, so that the row loops inline them.
struct ByteSample
{
    uchar operator()(const uchar* line, int x) const { return line[x]; }
};

// Reads a little-endian word and keeps the upper eight of its ten bits: 512 becomes 128 and 940
// becomes 235. The mask drops whatever stands above bit 9. Working on bytes avoids any need for
// aligned lines.
struct TenBitSample
{
    uchar operator()(const uchar* line, int x) const
    {
        return uchar(((line[2 * x] | line[2 * x + 1] << 8) >> 2) & 255);
    }
};

// Packed pixels of Step bytes whose bytes A, B, C hold R, G, B (or Y, Cb, Cr without the matrix).
template <int Step, int A, int B, int C, bool Matrix> void convertByteRows(const Job& job)
{
    // The byte positions are template arguments, so each format gets its own loop with fixed
    // offsets. Four-byte RGB formats go to the row kernel instead, which takes the same positions
    // at run time.
    for (int i = 0; i < job.height; ++i) {
        const uchar* p = job.sourceLine(0, job.top + i);
        uchar* y = job.destLine(0, i);
        uchar* cb = job.destLine(1, i);
        uchar* cr = job.destLine(2, i);
        if (Step == 4 && Matrix) {
            rgb32RowToYuv444(p, job.width, A, B, C, y, cb, cr);
            continue;
        }
        for (int x = 0; x < job.width; ++x, p += Step) {
            if (Matrix) {
                ycbcrFromRgb(p[A], p[B], p[C], y[x], cb[x], cr[x]);
            } else {
                y[x] = p[A];
                cb[x] = p[B];
                cr[x] = p[C];
            }
        }
    }
}

// 4:2:0 chroma repeats over two rows without interpolation; 4:2:2 of 10 bits repeats over two
// pixels; so both take the plain repeat.
template <typename Read> void convertRepeatedChromaRows(const Job& job, int chromaRows, bool swapChroma, Read&& read)
{
    for (int i = 0; i < job.height; ++i) {
        const uchar* luma = job.sourceLine(0, job.sourceRow(i, job.height));
        uchar* y = job.destLine(0, i);
        for (int x = 0; x < job.width; ++x)
            y[x] = read(luma, x);
        const int chromaLine
            = qMin((swapChroma ? job.sourceRow(i, job.height) : job.top + i) / chromaRows, job.sourceLines[1] - 1);
        for (int p = 1; p < 3; ++p) {
            const uchar* in = job.sourceLine(p, chromaLine);
            uchar* out = job.destLine(p, i);
            for (int x = 0; x + 1 < job.width; x += 2)
                out[x] = out[x + 1] = read(in, x / 2);
            // An odd last pixel has no chroma sample of its own in the width passed to prepare(),
            // so it repeats the pixel before it. A width of 1 has no chroma at all and gets 128.
            if (job.width % 2 != 0)
                out[job.width - 1] = job.width > 1 ? out[job.width - 2] : 128;
        }
    }
}

// The rows of `region` into planar 8-bit 4:4:4; false when nothing was converted.
bool convertRowsTo444P(Picture& destination, const Picture& source, const SourceArea& region)
{
    // Picks the reader for the source format and lets prepare() check the planes before any row is
    // touched. The lambdas below pair those two steps, so a new format should be added through
    // them, with the byte count its reader really uses.
    const PixelPacking packing = source.pixelPacking();
    const bool swapAsked = source.physicalDominance() != 0 && destination.physicalDominance() != 0
        && source.physicalDominance() != destination.physicalDominance();
    const int w = region.width;
    const int one[3] = {1, 1, 1};
    bool converted = false;
    auto packedJob = [&](Job& job, qint64 lineBytes) {
        // Widths are computed in 64 bits and held to INT_MAX before the narrowing, so a huge width
        // can't wrap to a small or negative count; a negative one would make prepare() skip the
        // plane.
        const int bytes[3] = {int(qMin<qint64>(lineBytes, INT_MAX)), -1, -1};
        converted = prepare(job, source, destination, region, 1, bytes, one);
        return converted;
    };
    bool honoursSwap = false;
    // Planar sources honour the line swap.
    auto planar = [&](int lumaBytes, int chromaBytes, int chromaRows, void (*rows)(const Job&)) {
        Job job;
        const int bytes[3] = {lumaBytes, chromaBytes, chromaBytes};
        // The divisor tells prepare() how many luma rows share a chroma line, and must agree with
        // the chromaRows value used inside the row function passed along with it.
        const int divisors[3] = {1, chromaRows, chromaRows};
        job.swap = swapAsked;
        converted = prepare(job, source, destination, region, 1, bytes, divisors);
        if (converted)
            rows(job);
        honoursSwap = true;
    };
    // The row function is a plain pointer to one instance of convertByteRows(). Its step argument
    // has to equal the instance's Step, since the check uses one and the loop uses the other.
    auto byteRows = [&](int step, void (*rows)(const Job&)) {
        Job job;
        if (packedJob(job, qint64(step) * w))
            rows(job);
    };
    auto pairs = [&](const PairLayout& l, int pixelBytes) {
        Job job;
        if (packedJob(job, qint64(pixelBytes) * w))
            convertPairRows(job, l);
    };
    switch (packing) {
    case PixelPacking::rgb:
        byteRows(3, convertByteRows<3, 0, 1, 2, true>);
        break;
    case PixelPacking::bgr:
        byteRows(3, convertByteRows<3, 2, 1, 0, true>);
        break;
    case PixelPacking::rgba:
        byteRows(4, convertByteRows<4, 0, 1, 2, true>);
        break;
    case PixelPacking::argb:
        byteRows(4, convertByteRows<4, 1, 2, 3, true>);
        break;
    case PixelPacking::bgra:
        byteRows(4, convertByteRows<4, 2, 1, 0, true>);
        break;
    case PixelPacking::rgb16:
    case PixelPacking::rgb48_10:
    case PixelPacking::rgb48_12:
        // The high byte of each little-endian word.
        byteRows(6, convertByteRows<6, 1, 3, 5, true>);
        break;
    case PixelPacking::yuv444_12:
        byteRows(6, convertByteRows<6, 1, 3, 5, false>);
        break;
    case PixelPacking::rgbaja10: {
        Job job;
        if (!packedJob(job, qint64(4) * w))
            break;
        convertPackedRows(job, [](const uchar* line, int x, uchar* out) {
            const uchar* p = line + 4 * x;
            // The four bytes form a big-endian word with R in bits 31 to 22, G in 21 to 12 and B
            // in 11 to 2. The shifts by 24, 14 and 4 keep the upper eight bits of each.
            const quint32 v = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
            rgbToYcbcr(int(v >> 24), int((v >> 14) & 255), int((v >> 4) & 255), out);
        });
        break;
    }
    case PixelPacking::rgb555le: {
        Job job;
        if (!packedJob(job, qint64(2) * w))
            break;
        convertPackedRows(job, [](const uchar* line, int x, uchar* out) {
            // Each component has 5 bits and is moved up by 3, so the largest value, 31, becomes
            // 248. Bit 15 is ignored.
            const int v = line[2 * x] | line[2 * x + 1] << 8;
            rgbToYcbcr(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3, out);
        });
        break;
    }
    case PixelPacking::rgbpal8: {
        Job job;
        if (!packedJob(job, w))
            break;
        const QVector<ColorTableEntry>& entries = source.colorTable().entries();
        convertPackedRows(job, [&entries](const uchar* line, int x, uchar* out) {
            const int index = line[x];
            if (index >= entries.size()) {
                for (int k = 0; k < 3; ++k)
                    qWarning() << "no palette entry for:" << index;
                out[0] = out[1] = out[2] = 0;
                return;
            }
            // Palette entries already hold Y, Cb and Cr, so they are copied without the RGB
            // matrix.
            const ColorTableEntry& e = entries.at(index);
            out[0] = e.y;
            out[1] = e.cb;
            out[2] = e.cr;
        });
        break;
    }
    case PixelPacking::mono: {
        Job job;
        if (!packedJob(job, w / 8))
            break;
        for (int i = 0; i < job.height; ++i) {
            const uchar* line = job.sourceLine(0, job.top + i);
            for (int x = 0; x < (job.width / 8) * 8; ++x) {
                // The leftmost pixel is the highest bit of its byte. A set bit gives dark luma 16
                // and a clear one light luma 234: a byte of 128 makes pixel 0 dark and pixels 1 to
                // 7 light. Chroma is neutral throughout.
                job.destLine(0, i)[x] = (line[x / 8] >> (7 - x % 8)) & 1 ? 16 : 234;
                job.destLine(1, i)[x] = job.destLine(2, i)[x] = 128;
            }
        }
        break;
    }
    case PixelPacking::yuv422:
        pairs({4, 0, 1, 2, 3}, 2);
        break;
    case PixelPacking::uyvy422:
        pairs({4, 1, 0, 3, 2}, 2);
        break;
    case PixelPacking::yuv422_12:
        // The offsets are the high bytes of four little-endian words in the order Y0, Cb, Y1, Cr,
        // so the low bits are dropped.
        pairs({8, 1, 3, 5, 7}, 4);
        break;
    case PixelPacking::yuvmatrox422_10: {
        Job job;
        const qint64 blocks = (qint64(w) + 15) / 16;
        if (!packedJob(job, blocks * matroxBlockBytes))
            break;
        for (int i = 0; i < job.height; ++i) {
            const uchar* line = job.sourceLine(0, job.top + i);
            uchar* y = job.destLine(0, i);
            uchar* cb = job.destLine(1, i);
            uchar* cr = job.destLine(2, i);
            for (int x = 0; x < job.width; ++x) {
                // The same block layout convertFromYuv444p() writes. Pixel 17 is in block 1, first
                // pair, and being odd takes its luma from byte 2; both pixels of the pair read Cb
                // from byte 1 and Cr from byte 3.
                const uchar* pair = line + (x / 16) * matroxBlockBytes + 4 * ((x % 16) / 2);
                y[x] = pair[x % 2 == 0 ? 0 : 2];
                cb[x] = pair[1];
                cr[x] = pair[3];
            }
        }
        break;
    }
    case PixelPacking::uyvy10: {
        Job job;
        const qint64 groups = (qint64(w) + 5) / 6;
        if (!packedJob(job, groups * v210GroupBytes))
            break;
        // Bands share the job but only read its fields, and each writes the destination rows it
        // was given.
        const QVector<Band> bands = splitBands(bandCount(BandRule::B, job.width), job.height, false);
        runBands(bands, [&job](const Band& band) {
            for (int i = band.firstRow; i < band.firstRow + band.rows; ++i) {
                uchar* y = job.destLine(0, i);
                uchar* cb = job.destLine(1, i);
                uchar* cr = job.destLine(2, i);
                unpackV210Line(job.sourceLine(0, job.top + i), job.width,
                               [&](int x, quint16 ys, quint16 cbs, quint16 crs) {
                                   y[x] = uchar(ys >> 2);
                                   cb[x] = uchar(cbs >> 2);
                                   cr[x] = uchar(crs >> 2);
                               });
            }
        });
        break;
    }
    case PixelPacking::yuv411p:
        planar(w, w / 4, 1, [](const Job& job) { convertPlanarRows(job, 4, 1, true, ByteSample()); });
        break;
    case PixelPacking::yuv422p:
        planar(w, w / 2, 1, [](const Job& job) { convertPlanarRows(job, 2, 1, true, ByteSample()); });
        break;
    case PixelPacking::yuv420p:
        // Chroma is not swapped with the luma here. From an even top line, rows 0 and 1 read the
        // same chroma line whichever way round their luma goes.
        planar(w, w / 2, 2, [](const Job& job) { convertRepeatedChromaRows(job, 2, false, ByteSample()); });
        break;
    case PixelPacking::yuv422p10:
        // The chroma width is halved before it is doubled to bytes: at width 5 it is 4 bytes, two
        // samples, where a plain 5 would count half a sample.
        planar(2 * w, 2 * (w / 2), 1, [](const Job& job) { convertRepeatedChromaRows(job, 1, true, TenBitSample()); });
        break;
    case PixelPacking::yuv444p10:
        planar(2 * w, 2 * w, 1, [](const Job& job) { convertPlanarRows(job, 1, 1, true, TenBitSample()); });
        break;
    case PixelPacking::yuv444p12:
    case PixelPacking::rgb16p:
    case PixelPacking::rgb12p:
    case PixelPacking::argb16:
        scaleAndConvert(destination, source);
        // scaleAndConvert() takes the pictures themselves, so the region has no effect in this
        // case. argb16 is excluded here, so a requested swap still ends in the warning below.
        honoursSwap = packing != PixelPacking::argb16;
        converted = true;
        break;
    default:
        qCWarning(lcPicture).noquote() << "convertTo444P: can't convert from this frame format"
                                       << pixelPackingName(packing);
        return false;
    }
    // The swap can't be carried out at this point: the rows have already been written in source
    // order. The warning doesn't change the result.
    if (swapAsked && !honoursSwap)
        qCWarning(lcPicture) << "can't swap lines when converting from" << qint32(packing);
    return converted;
}

// The rows of `region` into planar 10-bit 4:4:4; false when nothing was converted.
bool convertRowsTo444P_10(Picture& destination, const Picture& source, const SourceArea& region)
{
    // Covers two ten-bit sources and keeps all ten bits, so destination planes are checked with
    // two bytes a sample. Any other format warns and returns false.
    const bool swapAsked = source.physicalDominance() != 0 && destination.physicalDominance() != 0
        && source.physicalDominance() != destination.physicalDominance();
    const int w = region.width;
    switch (source.pixelPacking()) {
    case PixelPacking::uyvy10: {
        Job job;
        const int bytes[3] = {int(((qint64(w) + 5) / 6) * v210GroupBytes), -1, -1};
        const int divisors[3] = {1, 1, 1};
        const bool converted = prepare(job, source, destination, region, 2, bytes, divisors);
        if (converted) {
            // Luma straight into its plane, each chroma sample then repeated over its pair.
            std::vector<quint16> chroma(2 * (size_t(job.width) / 2 + 1));
            quint16* cb = chroma.data();
            quint16* cr = cb + job.width / 2 + 1;
            std::vector<quint16> scratch;
            for (int i = 0; i < job.height; ++i) {
                // The luma row must be stored before the chroma loop starts, because wordsFor() is
                // given the same scratch again there. For the same reason each chroma row is
                // stored before the next is requested.
                quint16* y = wordsFor(job.destLine(0, i), job.width, scratch);
                v210RowToPlanar(job.sourceLine(0, job.top + i), job.width, y, cb, cr);
                storeWords(job.destLine(0, i), y, job.width);
                for (int p = 1; p < 3; ++p) {
                    quint16* out = wordsFor(job.destLine(p, i), job.width, scratch);
                    doubleWordsRow(p == 1 ? cb : cr, job.width, out);
                    storeWords(job.destLine(p, i), out, job.width);
                }
            }
        }
        if (swapAsked)
            qCWarning(lcPicture) << "can't swap lines when converting from" << qint32(source.pixelPacking());
        return converted;
    }
    case PixelPacking::yuv422p10: {
        Job job;
        job.swap = swapAsked;
        const int bytes[3] = {2 * w, 2 * (w / 2), 2 * (w / 2)};
        const int divisors[3] = {1, 1, 1};
        if (!prepare(job, source, destination, region, 2, bytes, divisors))
            return false;
        for (int i = 0; i < job.height; ++i) {
            const int from = job.sourceRow(i, job.height);
            // Source and destination use the same two-byte little-endian samples, so luma lines
            // are copied as bytes. `from` already includes the area's top and the swap, and chroma
            // follows the same line.
            std::memcpy(job.destLine(0, i), job.sourceLine(0, from), size_t(2 * job.width));
            for (int p = 1; p < 3; ++p) {
                const uchar* in = job.sourceLine(p, from);
                uchar* out = job.destLine(p, i);
                // The two loop conditions exclude each other. A width of 1 has no chroma sample to
                // read and gets 512, the ten-bit neutral value; wider lines take the second loop.
                for (int x = 0; x < job.width && job.width < 2; ++x)
                    qToLittleEndian<quint16>(512, out + 2 * x);
                for (int x = 0; x < job.width && job.width >= 2; ++x) {
                    // An odd last pixel repeats the pair before it.
                    const int pair = qMin(x / 2, qMax(job.width / 2 - 1, 0));
                    out[2 * x] = in[2 * pair];
                    out[2 * x + 1] = in[2 * pair + 1];
                }
            }
        }
        return true;
    }
    default:
        qCWarning(lcPicture).noquote() << "convertTo444P_10: can't convert from this frame format"
                                       << pixelPackingName(source.pixelPacking());
        return false;
    }
}

// YCbCr samples keep their levels and matrix; RGB ones become studio-range BT.601 YCbCr.
YcbcrRange levelsAfterConversion(const Picture& source)
{
    return holdsYcbcr(source.pixelPacking()) ? source.ycbcrRange() : YcbcrRange::Studio;
}
YcbcrMatrix matrixAfterConversion(const Picture& source)
{
    return holdsYcbcr(source.pixelPacking()) ? source.conversionMatrix() : YcbcrMatrix::Bt601;
}

// Converts the source's whole frame, or its display window. Conversions read lines from the frame's
// first column, so a window that leaves out columns is converted at the frame's full width into a
// picture of its own and its columns are copied out: subsampled chroma keeps its phase where the window
// starts inside a group, and its neighbours beyond the window's edges, as in the whole frame.
void convertFrameOrWindow(Picture& destination, const Picture& source, bool fullFrame, PixelPacking planes,
                          int sampleBytes, bool (*rows)(Picture&, const Picture&, const SourceArea&))
{
    const Geometry& window = source.geometry();
    const FrameSize frame = source.frameSize();
    if (fullFrame) {
        rows(destination, source, {frame.width(), frame.height(), 0});
        return;
    }
    const FrameSize shown = source.displaySize();
    // x1 is the column after the window's last, so it equals the frame width when no column is
    // left out. The rows can then go straight to the destination, starting at source line y0.
    if (window.x0() == 0 && window.x1() == frame.width()) {
        rows(destination, source, {shown.width(), shown.height(), window.y0()});
        return;
    }
    if (shown.isNull() || shown.width() <= 0 || shown.height() <= 0 || window.x0() < 0 || window.x1() > frame.width()) {
        qCWarning(lcPicture) << "convertTo444P: window" << window << "outside its frame";
        return;
    }
    // The temporary picture takes the destination's physical dominance so that `rows` sees the
    // same two values and makes the same choice about swapping lines as on the direct path. With a
    // different value the swap could be lost or added.
    OwnedPicture lines(planes, Dominance::Progressive, destination.physicalDominance(),
                       Geometry(frame.width(), shown.height()), ColorTable());
    if (lines.isNull())
        return;
    Picture linesPicture = lines.picture();
    if (!rows(linesPicture, source, {frame.width(), shown.height(), window.y0()}))
        return;
    // For ten-bit planes, x0 of 8 and a shown width of 704 skip 16 bytes and copy 1408. Lines need
    // no offset, as the temporary picture begins at the window's first line.
    const qint64 skipBytes = qint64(sampleBytes) * window.x0();
    const qint64 rowBytes = qint64(sampleBytes) * shown.width();
    for (int p = 0; p < 3; ++p) {
        const Plane& from = linesPicture.plane(p);
        Mem::Section section = destination.plane(p).section();
        const Mem::WriteAccess out = section.write();
        const qint64 stride = destination.plane(p).fullBytesPerLine();
        // On this path `rows` has checked only the temporary picture, so the real destination is
        // checked here before the copy.
        if (!out || (shown.height() - 1) * stride + rowBytes > out.length()
            || (shown.height() > 1 && stride < rowBytes)) {
            qCWarning(lcPicture) << "convertTo444P: destination plane" << p << "too small for" << shown;
            return;
        }
        const Mem::ReadAccess in = from.section().read();
        for (int i = 0; i < shown.height(); ++i)
            std::memcpy(out.data() + i * stride, in.constData() + i * qint64(from.fullBytesPerLine()) + skipBytes,
                        size_t(rowBytes));
    }
}

} // namespace To444

// The level and matrix tags are set before any row is converted. Most formats then go through the
// window handling; the four listed ones skip it and pass an empty area, which their branch doesn't
// use.
void convertTo444P(Picture& destination, const Picture& source, bool fullFrame)
{
    using namespace To444;
    destination.setYcbcrRange(levelsAfterConversion(source));
    destination.setYcbcrMatrix(matrixAfterConversion(source));
    switch (source.pixelPacking()) {
    case PixelPacking::yuv444p12:
    case PixelPacking::rgb16p:
    case PixelPacking::rgb12p:
    case PixelPacking::argb16:
        // These go through the picture converter, with the pictures as they are.
        convertRowsTo444P(destination, source, {});
        return;
    default:
        convertFrameOrWindow(destination, source, fullFrame, PixelPacking::yuv444p, 1, convertRowsTo444P);
    }
}

// The plane format, the sample size and the row function passed here belong together: a sample
// size that didn't match the planes would make the column copy start at the wrong byte.
void convertTo444P_10(Picture& destination, const Picture& source, bool fullFrame)
{
    destination.setYcbcrRange(To444::levelsAfterConversion(source));
    destination.setYcbcrMatrix(To444::matrixAfterConversion(source));
    To444::convertFrameOrWindow(destination, source, fullFrame, PixelPacking::yuv444p10, 2,
                                To444::convertRowsTo444P_10);
}

// Chroma is taken from the first pixel of each pair, and the second gives only its luma. Pairs are
// counted over the whole picture, not line by line, so both buffers must be tight: 3x2 pixels make
// 3 pairs, the middle one spanning two lines. An odd total leaves its last pixel out, and a
// negative size writes nothing.
void rgbPairsToYuv422(const FrameSize& size, const uchar* rgb, uchar* yuv)
{
    const qint64 pairs = qint64(qMax(size.width(), 0)) * qMax(size.height(), 0) / 2;
    for (qint64 k = 0; k < pairs; ++k, rgb += 6, yuv += 4) {
        uchar first[3], second[3];
        To444::rgbToYcbcr(rgb[0], rgb[1], rgb[2], first);
        To444::rgbToYcbcr(rgb[3], rgb[4], rgb[5], second);
        yuv[0] = first[0];
        yuv[1] = first[1];
        yuv[2] = second[0];
        yuv[3] = first[2];
    }
}

} // namespace Media
