#pragma once

#include "media/convert/Bands.h"
#include "media/convert/YcbcrFactors.h"
#include "media/format/FrameSize.h"

#include <QtCore/QtGlobal>

namespace Media {

// The three planes of a planar source and the rows of a planar destination, as band jobs see
// them: sizes in pixels, line strides in bytes per plane, start pointers.
struct TransferPlanarSrcParams
{
    FrameSize size;
    int strides[3] = {0, 0, 0};
    const uchar* planes[3] = {nullptr, nullptr, nullptr};
};

struct TransferPlanarDestParams
{
    FrameSize size;
    int strides[3] = {0, 0, 0};
    uchar* planes[3] = {nullptr, nullptr, nullptr};
};

// Chroma layout of a planar destination.
enum class ChromaLayout { Full, Half, HalfHalf }; // 4:4:4, 4:2:2, 4:2:0

// The 16.16 step from a source length to a destination length.
inline qint64 scaleStep(int source, int destination)
{
    return destination > 0 ? (qint64(source) << 16) / destination : 0;
}

// Nearest-neighbour scaling of 4:4:4 planes into 4:4:4, 4:2:2 or 4:2:0 planes, for the rows of one
// band (its first row even). Rows go in pairs from even and odd source rows, so fields stay apart.
// Sample is quint8 or quint16 (4:4:4 only for 16-bit).
template <typename Sample>
void scalePlanarNearest(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                        const Band& band);
// The area-averaging 4:2:2 or 4:2:0 kernels of a 1920-pixel source line: to 720 (8:3), 1440 (4:3,
// 4:2:2 only) or 1280 (3:2, 4:2:2 only).
void scalePlanarFixedRatio(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                           const Band& band);
// Runs the scaling kernel the sizes choose over bands of the destination rows (rule A).
void scalePlanar8(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout);
void scalePlanar16(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst);

// Decimation by 2, 4, 8 or 16 (codes 1 to 4): destination row r from source row F r, each sample
// the mean of the first `meanOf` samples of its group of F; subsampled chroma takes the source
// sample at the pair's first column. 8-bit: meanOf min(F, 4); 10-bit: min(F, 8) of the low 10 bits.
void decimatePlanar8(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, ChromaLayout layout,
                     int code);
void decimatePlanar10(const TransferPlanarSrcParams& src, const TransferPlanarDestParams& dst, int code);
// The destination size of a decimation code.
FrameSize decimatedSize(const FrameSize& size, int code);

// 4:4:4 to 3-byte RGB by row-pair nearest neighbour, each pixel as ycbcrToRgb converts it from YCbCr of
// `coding`. Full-range arithmetic: studio-range RGB, Y kept as it is and BT.601's chroma (the rgb_studio
// packing).
void yuv444ToRgb(const TransferPlanarSrcParams& src, const FrameSize& destSize, int destLineBytes, uchar* destination,
                 YcbcrCoding coding);
void yuv444ToRgbFullRange(const TransferPlanarSrcParams& src, const FrameSize& destSize, int destLineBytes,
                          uchar* destination);

// 1920 x 1080 4:4:4 to 1440 x 1080 uyvy422, as one run over tightly packed planes.
void scale1920To1440Uyvy(const uchar* y, const uchar* cb, const uchar* cr, uchar* destination);

// A third and two thirds of a byte value, as 85/256 and 85/128: the area kernels' weights.
inline int thirdOfSample(int v)
{
    return (21 * v + v / 4) >> 6;
}

inline int twoThirdsOfSample(int v)
{
    return (21 * v + v / 4) >> 5;
}

// BT.601 studio-range YCbCr to full-range R, G, B bytes.
inline void studioYcbcrToRgb(int y, int cb, int cr, uchar* rgb)
{
    ycbcrToRgb(ycbcrFactorTable[0], y, cb, cr, rgb);
}

// BT.601 full-range YCbCr (JPEG's levels) to R, G, B bytes, rounded to the nearest.
inline void fullYcbcrToRgb(int y, int cb, int cr, uchar* rgb)
{
    ycbcrToRgb(ycbcrFactorTable[1], y, cb, cr, rgb);
}

} // namespace Media
