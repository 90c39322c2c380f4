/*
 * Resizes three-plane YCbCr pictures and converts 4:4:4 planes to RGB or packed 4:2:2 bytes, with
 * positions stepped in 16.16 fixed point. scalePlanar8 and scalePlanar16 split the destination
 * into row bands; each band runs the nearest-neighbour kernel or, for the ratios fixedRatioApplies
 * accepts, the area kernel. Both kernels and the RGB loop choose source rows through rowPair, so
 * they advance two destination rows at a time. Decimation and RGB conversion walk the whole
 * picture in one loop without bands. Nothing is kept between calls, and the parameter structs only
 * point at memory the caller holds.
 */
#include "media/convert/ScalingKernels.h"

#include "media/convert/PixelRows.h"

#include <cstring>
#include <type_traits>

namespace Media {

namespace ScalingRows {

// Strides count bytes, so the offset is added before the cast to Sample; for quint16 the plane
// start and stride must therefore suit 2-byte access. The 64-bit product keeps large pictures from
// overflowing int.
template <typename Sample> const Sample* sourceRow(const TransferPlanarSrcParams& src, int plane, int row)
{
    return reinterpret_cast<const Sample*>(src.planes[plane] + qint64(row) * src.strides[plane]);
}

template <typename Sample> Sample* destRow(const TransferPlanarDestParams& dst, int plane, int row)
{
    return reinterpret_cast<Sample*>(dst.planes[plane] + qint64(row) * dst.strides[plane]);
}

// The source rows of destination rows i (even) and i + 1: the even row at i x ystep with its lowest
// bit cleared and the odd row after it, kept inside the source.
void rowPair(qint64 ystep, int i, int sourceHeight, int& even, int& odd)
{
    // Going from 540 to 1080 rows the step is 0x8000: rows 0 and 1 read source rows 0 and 1, rows
    // 2 and 3 read them again, and rows 4 and 5 read 2 and 3. A one-row source gives row 0 for
    // both.
    even = int((ystep * i) >> 16) & ~1;
    even = qMin(even, qMax(sourceHeight - 1, 0));
    odd = qMin(even + 1, qMax(sourceHeight - 1, 0));
}

} // namespace ScalingRows

template <typename Sample>
void scalePlanarNearest(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                        const Band& band)
{
    using namespace ScalingRows;
    const int sw = src.size.width(), sh = src.size.height();
    const int dw = dst.size.width();
    const qint64 xstep = scaleStep(sw, dw);
    const qint64 ystep = scaleStep(sh, dst.size.height());
    // Whole columns per output, used for the second luma of a pair. It is 0 when enlarging, so
    // both lumas of the pair then repeat one source sample.
    const int intStep = int(xstep >> 16);
    const int last = band.firstRow + band.rows;
    // The even first row matters here: a band starting on an odd row would give that row an even
    // source row and mix the fields.
    for (int i = band.firstRow; i < last; i += 2) {
        int rows[2];
        rowPair(ystep, i, sh, rows[0], rows[1]);
        for (int half = 0; half < 2 && i + half < last; ++half) {
            const int row = i + half;
            const int from = rows[half];
            if (layout == ChromaLayout::Full) {
                for (int p = 0; p < 3; ++p) {
                    const Sample* in = sourceRow<Sample>(src, p, from);
                    Sample* out = destRow<Sample>(dst, p, row);
                    qint64 x = 0;
                    for (int j = 0; j < dw; ++j, x += xstep)
                        out[j] = in[x >> 16];
                }
                continue;
            }
            const Sample* y = sourceRow<Sample>(src, 0, from);
            Sample* outY = destRow<Sample>(dst, 0, row);
            qint64 x = 0;
            // The position advances by pairs and the second luma is an integer offset from the
            // first. From 1920 to 720 the step is about 2.67 and intStep is 2, so the first four
            // outputs read columns 0, 2, 5 and 7.
            for (int j = 0; j < dw; j += 2, x += 2 * xstep) {
                const int column = int(x >> 16);
                outY[j] = y[column];
                if (j + 1 < dw)
                    outY[j + 1] = y[qMin(column + intStep, sw - 1)];
            }
            // 4:2:0 chroma once per pair of rows, from the even source row; an odd height's last
            // row has no chroma row of its own.
            const int chromaRow = layout == ChromaLayout::HalfHalf ? row / 2 : row;
            // With a destination height of 5, row 4 would map to chroma row 2, but only chroma
            // rows 0 and 1 exist, so it is skipped.
            if (layout == ChromaLayout::HalfHalf && (half == 1 || chromaRow >= dst.size.height() / 2))
                continue;
            for (int p = 1; p < 3; ++p) {
                const Sample* in = sourceRow<Sample>(src, p, from);
                Sample* out = destRow<Sample>(dst, p, chromaRow);
                qint64 cx = 0;
                // The double step matches the luma loop's, so chroma sample m comes from the same
                // source column as luma 2m.
                for (int m = 0; m < dw / 2; ++m, cx += 2 * xstep)
                    out[m] = in[cx >> 16];
            }
        }
    }
}

// The template's body is visible only in this source file, so callers elsewhere link against these
// two instantiations; another sample type needs its own line here.
template void scalePlanarNearest<quint8>(const TransferPlanarSrcParams&, const TransferPlanarDestParams&, ChromaLayout,
                                         const Band&);
template void scalePlanarNearest<quint16>(const TransferPlanarSrcParams&, const TransferPlanarDestParams&, ChromaLayout,
                                          const Band&);

namespace ScalingRows {

// Eight outputs of a fixed-ratio group from the source line at h; the source width is 1920.
void fixedRatioGroup(const uchar* p, int destWidth, int sourceWidth, int ratio, int out[8])
{
    // Here p already points at the group's first sample and sourceWidth counts what is left of the
    // line from there. At 720 the last group starts at column 1898 with 22 samples left, so
    // indices 22 and 23 read sample 21 instead of running past the line.
    auto at = [&](int k) { return int(p[qMin(k, sourceWidth - 1)]); };
    int o[9];
    if (ratio == 720) {
        // Eight samples make three outputs, each the sum of 8/3 samples times 3/8, with samples 2
        // and 5 split between neighbours. Three rounds fill nine slots and the ninth is dropped.
        // Every division truncates: a flat 255 gives 3 x (255 + 255 + 169) >> 3 = 254.
        for (int s = 0; s < 3; ++s) {
            const int b = 8 * s;
            o[3 * s] = (3 * (at(b) + at(b + 1) + twoThirdsOfSample(at(b + 2)))) >> 3;
            o[3 * s + 1] = (3 * (at(b + 3) + at(b + 4) + thirdOfSample(at(b + 2)) + thirdOfSample(at(b + 5)))) >> 3;
            o[3 * s + 2] = (3 * (at(b + 6) + at(b + 7) + twoThirdsOfSample(at(b + 5)))) >> 3;
        }
    } else if (ratio == 1440) {
        for (int s = 0; s < 3; ++s) {
            const int b = 4 * s;
            const int l0 = at(b) + thirdOfSample(at(b + 1));
            const int l1 = twoThirdsOfSample(at(b + 1)) + twoThirdsOfSample(at(b + 2));
            const int l2 = thirdOfSample(at(b + 2)) + at(b + 3);
            o[3 * s] = (l0 >> 1) + (l0 >> 2);
            o[3 * s + 1] = 3 * l1 / 4;
            o[3 * s + 2] = 3 * l2 / 4;
        }
    } else {
        // Three samples make two outputs, the middle one shared by halves; the factor 21.25/32
        // stands for 2/3. A flat 255 gives l0 = 255 + 127 = 382 and an output of 253.
        for (int s = 0; s < 4; ++s) {
            const int b = 3 * s;
            const int l0 = at(b) + at(b + 1) / 2;
            const int l1 = at(b + 1) / 2 + at(b + 2);
            o[2 * s] = (21 * l0 + l0 / 4) >> 5;
            o[2 * s + 1] = (21 * l1 + l1 / 4) >> 5;
        }
    }
    Q_UNUSED(destWidth);
    for (int k = 0; k < 8; ++k)
        out[k] = o[k];
}

} // namespace ScalingRows

void scalePlanarFixedRatio(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                           const Band& band)
{
    using namespace ScalingRows;
    const int sw = src.size.width(), sh = src.size.height();
    const int dw = dst.size.width();
    const qint64 xstep = scaleStep(sw, dw);
    const qint64 ystep = scaleStep(sh, dst.size.height());
    // Source columns between chroma samples within a group: twice the step, rounded down to an
    // even number. For 720 that is 5 cut to 4, for 1280 it is 3 cut to 2.
    const int cstep = int(xstep >> 15) & ~1;
    const int last = band.firstRow + band.rows;
    // The chroma planes of odd widths hold width / 2 samples.
    const int chromaWidth = dw / 2;
    for (int i = band.firstRow; i < last; i += 2) {
        int rows[2];
        rowPair(ystep, i, sh, rows[0], rows[1]);
        for (int half = 0; half < 2 && i + half < last; ++half) {
            const int row = i + half;
            const uchar* y = sourceRow<uchar>(src, 0, rows[half]);
            uchar* outY = destRow<uchar>(dst, 0, row);
            const int chromaRow = layout == ChromaLayout::HalfHalf ? row / 2 : row;
            const bool chroma
                = !(layout == ChromaLayout::HalfHalf && (half == 1 || chromaRow >= dst.size.height() / 2));
            // This row function takes all three planes of the row at once, so neither the luma
            // groups nor the chroma loop below may run after it.
            if (dw == 1440 && layout == ChromaLayout::Half && sw == 1920) {
                area1920To1440Row(y, sourceRow<uchar>(src, 1, rows[half]), sourceRow<uchar>(src, 2, rows[half]), outY,
                                  destRow<uchar>(dst, 1, row), destRow<uchar>(dst, 2, row));
                continue;
            }
            // Each group's start is computed afresh from the step, so truncation does not build up
            // from group to group. At 720 group 1 starts at column 21 (8 x 2.67 truncated), at
            // 1280 exactly at 12.
            for (int g = 0; 8 * g < dw; ++g) {
                const int h = int((8 * g * xstep) >> 16);
                int out[8];
                fixedRatioGroup(y + h, dw, sw - h, dw, out);
                for (int k = 0; k < 8 && 8 * g + k < dw; ++k)
                    outY[8 * g + k] = uchar(out[k]);
                if (!chroma)
                    continue;
                for (int p = 1; p < 3; ++p) {
                    const uchar* in = sourceRow<uchar>(src, p, rows[half]);
                    uchar* out = destRow<uchar>(dst, p, chromaRow);
                    // Chroma is picked, not averaged: a 720 group reads columns h, h + 4, h + 8
                    // and h + 12. The bound on chromaWidth stops a partial last group from writing
                    // past the chroma row.
                    for (int n = 0; n < 4 && 4 * g + n < chromaWidth; ++n)
                        out[4 * g + n] = in[qMin(h + n * cstep, sw - 1)];
                }
            }
        }
    }
}

namespace ScalingRows {

bool fixedRatioApplies(int sourceWidth, int destWidth, ChromaLayout layout)
{
    // Everything refused here goes to the nearest-neighbour kernel, including all 4:4:4 output and
    // 4:2:0 at widths other than 720.
    if (sourceWidth != 1920)
        return false;
    if (layout == ChromaLayout::Half)
        return destWidth == 720 || destWidth == 1440 || destWidth == 1280;
    return layout == ChromaLayout::HalfHalf && destWidth == 720;
}

} // namespace ScalingRows

void scalePlanar8(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout)
{
    // Decided once for the whole picture, so all bands use the same kernel. The band job captures
    // by reference and must not outlive this call.
    const bool fixed = ScalingRows::fixedRatioApplies(src.size.width(), dst.size.width(), layout);
    const QVector<Band> bands = splitBands(bandCount(BandRule::A, dst.size.width()), dst.size.height(), true);
    runBands(bands, [&](const Band& band) {
        if (fixed)
            scalePlanarFixedRatio(src, dst, layout, band);
        else
            scalePlanarNearest<quint8>(src, dst, layout, band);
    });
}

void scalePlanar16(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst)
{
    const QVector<Band> bands = splitBands(bandCount(BandRule::A, dst.size.width()), dst.size.height(), true);
    runBands(bands, [&](const Band& band) { scalePlanarNearest<quint16>(src, dst, ChromaLayout::Full, band); });
}

FrameSize decimatedSize(const FrameSize& size, int code)
{
    // A code outside 1 to 4 leaves the size unchanged. The shift drops remainders: 1080 rows at
    // code 4 become 67, and source rows 1072 to 1079 are not used.
    if (code < 1 || code > 4 || size.isNull())
        return size;
    return FrameSize(size.width() >> code, size.height() >> code);
}

namespace ScalingRows {

// The extent comes from the source size and the code, never from dst.size, so the destination
// planes must have room for decimatedSize. The code must be 1 to 4, because source positions are
// factor times the destination's.
template <typename Sample>
void decimateRows(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                  int code, int meanOf, int mask)
{
    const int factor = 1 << code;
    const FrameSize size = decimatedSize(src.size, code);
    const int dw = size.width();
    int shift = 0;
    // Finds log2 of meanOf so the mean can be a shift, which is exact only for powers of two; both
    // callers pass such values. The mean truncates: 10, 11, 11, 11 sum to 43 and give 10.
    while ((1 << shift) < meanOf)
        ++shift;
    auto mean = [&](const Sample* at) {
        int sum = 0;
        for (int k = 0; k < meanOf; ++k)
            sum += at[k] & mask;
        return Sample(sum >> shift);
    };
    for (int r = 0; r < size.height(); ++r) {
        // Rows are picked, not averaged: at code 2, row 3 reads source row 12 and rows 13 to 15
        // are ignored.
        const int from = factor * r;
        for (int p = 0; p < 3; ++p) {
            const Sample* in = sourceRow<Sample>(src, p, from);
            if (p == 0 || layout == ChromaLayout::Full) {
                Sample* out = destRow<Sample>(dst, p, r);
                // The 16-bit instantiation discards this branch at compile time and so keeps its
                // mask. For bytes it serves codes 1 and 2; at codes 3 and 4 only 4 samples of 8 or
                // 16 are averaged, and the loop below does that.
                if constexpr (std::is_same_v<Sample, quint8>) {
                    // Whole groups averaged: the vector row.
                    if (meanOf == factor) {
                        meanRow8(in, dw, code, out);
                        continue;
                    }
                }
                for (int j = 0; j < dw; ++j)
                    out[j] = mean(in + j * factor);
                continue;
            }
            if (layout == ChromaLayout::HalfHalf && (r % 2 != 0 || r / 2 >= size.height() / 2))
                continue;
            Sample* out = destRow<Sample>(dst, p, layout == ChromaLayout::HalfHalf ? r / 2 : r);
            // At code 2, chroma sample 3 is source column 24, the first column of luma output 6.
            for (int m = 0; m < dw / 2; ++m)
                out[m] = Sample(in[2 * m * factor] & mask);
        }
    }
}

} // namespace ScalingRows

void decimatePlanar8(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                     int code)
{
    ScalingRows::decimateRows<quint8>(src, dst, layout, code, qMin(1 << code, 4), 0xFF);
}

void decimatePlanar10(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, int code)
{
    // The mask drops bits above the low ten before summing. At code 4 the mean covers the first 8
    // of every 16 samples.
    ScalingRows::decimateRows<quint16>(src, dst, ChromaLayout::Full, code, qMin(1 << code, 8), 0x3FF);
}

namespace ScalingRows {

// Calls pixel once per destination pixel with Y, Cb and Cr of one source position and a pointer to
// its three bytes. Bytes between the last pixel and destLineBytes are left untouched.
template <typename Pixel>
void yuv444ToRgbRows(const TransferPlanarSrcParams& src, const FrameSize& destSize, int destLineBytes,
                     uchar* destination, Pixel&& pixel)
{
    const int sh = src.size.height();
    const qint64 xstep = scaleStep(src.size.width(), destSize.width());
    const qint64 ystep = scaleStep(sh, destSize.height());
    for (int i = 0; i < destSize.height(); i += 2) {
        int rows[2];
        rowPair(ystep, i, sh, rows[0], rows[1]);
        for (int half = 0; half < 2 && i + half < destSize.height(); ++half) {
            const uchar* y = sourceRow<uchar>(src, 0, rows[half]);
            const uchar* cb = sourceRow<uchar>(src, 1, rows[half]);
            const uchar* cr = sourceRow<uchar>(src, 2, rows[half]);
            uchar* out = destination + qint64(i + half) * destLineBytes;
            // Equal widths give exactly one source column per pixel, so the position arithmetic
            // can be skipped.
            if (xstep == 0x10000) {
                for (int j = 0; j < destSize.width(); ++j, out += 3)
                    pixel(y[j], cb[j], cr[j], out);
                continue;
            }
            qint64 x = 0;
            for (int j = 0; j < destSize.width(); ++j, x += xstep, out += 3) {
                const int c = int(x >> 16);
                pixel(y[c], cb[c], cr[c], out);
            }
        }
    }
}

inline uchar clampRgb(int v)
{
    return uchar(v < 1 ? 0 : v > 255 ? 255 : v);
}

} // namespace ScalingRows

void yuv444ToRgb(const TransferPlanarSrcParams& src, const FrameSize& destSize, int destLineBytes, uchar* destination,
                 YcbcrCoding coding)
{
    const YcbcrFactors& k = ycbcrFactors(coding);
    ScalingRows::yuv444ToRgbRows(src, destSize, destLineBytes, destination,
                                 [&k](int y, int cb, int cr, uchar* rgb) { ycbcrToRgb(k, y, cb, cr, rgb); });
}

void yuv444ToRgbFullRange(const TransferPlanarSrcParams& src, const FrameSize& destSize, int destLineBytes,
                          uchar* destination)
{
    using ScalingRows::clampRgb;
    // The constants subtracted are the chroma factors times 128, such as 1404 x 128 = 179712, so
    // neutral chroma leaves R, G and B equal to Y. The shift rounds towards minus infinity: Cr 127
    // gives -1404 >> 10 = -2, while Cr 228 gives 137. Clamping is needed because the sums can
    // leave the byte range.
    ScalingRows::yuv444ToRgbRows(src, destSize, destLineBytes, destination, [](int y, int cb, int cr, uchar* rgb) {
        rgb[0] = clampRgb(y + ((1404 * cr - 179712) >> 10));
        rgb[1] = clampRgb(y - ((344 * cb + 715 * cr - 135552) >> 10));
        rgb[2] = clampRgb(y + ((1773 * cb - 226944) >> 10));
    });
}

void scale1920To1440Uyvy(const uchar* y, const uchar* cb, const uchar* cr, uchar* destination)
{
    // Eight source pixels become six, or 12 bytes, per step. There is no stride: a row is 240
    // steps, so source rows must follow each other at 1920 bytes and destination rows at 2880.
    for (int step = 0; step < 1920 * 1080 / 8; ++step, y += 8, cb += 8, cr += 8, destination += 12) {
        // Four lumas become three, each 4/3 samples times 3/4. The three forms of 3/4 truncate
        // differently: a flat 255 gives 253, 253 and 254.
        auto luma = [](int y0, int y1, int y2, int y3, uchar* out) {
            const int l0 = y0 + thirdOfSample(y1);
            out[0] = uchar((l0 >> 1) + (l0 >> 2));
            out[1] = uchar(((twoThirdsOfSample(y1) + twoThirdsOfSample(y2)) * 192) >> 8);
            out[2] = uchar(((thirdOfSample(y2) + y3) * 49152) >> 16);
        };
        uchar l[6];
        luma(y[0], y[1], y[2], y[3], l);
        luma(y[4], y[5], y[6], y[7], l + 3);
        const uchar bytes[12] = {cb[0], l[0], cr[0], l[1], cb[2], l[2], cr[4], l[3], cb[4], l[4], cr[6], l[5]};
        std::memcpy(destination, bytes, 12);
    }
}

} // namespace Media
