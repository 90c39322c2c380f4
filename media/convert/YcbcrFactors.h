#pragma once

#include "media/format/YcbcrMatrix.h"

#include <QtCore/QtGlobal>

namespace Media {

// The fixed-point factors over 1024 that take YCbCr of one matrix and range to full-range R, G and B:
//   R = (luma (Y - black) + rCr (Cr - 128) + rounding) >> 10
//   G = (luma (Y - black) + gCb (Cb - 128) + gCr (Cr - 128) + rounding) >> 10
//   B = (luma (Y - black) + bCb (Cb - 128) + rounding) >> 10
// with an arithmetic shift, each then limited to 0..255. Studio levels scale Y by 255/219 and the chroma
// by 255/224 and truncate (BT.601's 1192, 1634, 400, 832 and 2066, studio white giving 254); full levels
// round to the nearest.
struct YcbcrFactors
{
    int luma, rCr, gCb, gCr, bCb, black, rounding;
};

// Rows by ycbcrFactorRow: BT.601, BT.709 and BT.2020 (non-constant luminance), each studio then full.
inline constexpr YcbcrFactors ycbcrFactorTable[] = {
    {1192, 1634, -400, -832, 2066, 16, 0}, {1024, 1436, -352, -731, 1815, 0, 512},
    {1192, 1836, -218, -546, 2163, 16, 0}, {1024, 1613, -192, -479, 1900, 0, 512},
    {1192, 1719, -192, -666, 2193, 16, 0}, {1024, 1510, -169, -585, 1927, 0, 512},
};
inline constexpr int ycbcrFactorRows = int(sizeof(ycbcrFactorTable) / sizeof(ycbcrFactorTable[0]));

// The table's row of a coding; an unknown matrix takes BT.601's (conversions are given a picture's
// conversionMatrix(), which is never unknown).
constexpr int ycbcrFactorRow(YcbcrCoding coding)
{
    const int full = coding.range == YcbcrRange::Full ? 1 : 0;
    switch (coding.matrix) {
    case YcbcrMatrix::Bt709:
        return 2 + full;
    case YcbcrMatrix::Bt2020Ncl:
        return 4 + full;
    default:
        return full;
    }
}

constexpr const YcbcrFactors& ycbcrFactors(YcbcrCoding coding)
{
    return ycbcrFactorTable[ycbcrFactorRow(coding)];
}

// One pixel by the factors, into R, G and B bytes.
inline void ycbcrToRgb(const YcbcrFactors& k, int y, int cb, int cr, uchar* rgb)
{
    const int luma = k.luma * (y - k.black) + k.rounding;
    const int r = (luma + k.rCr * (cr - 128)) >> 10;
    const int g = (luma + k.gCb * (cb - 128) + k.gCr * (cr - 128)) >> 10;
    const int b = (luma + k.bCb * (cb - 128)) >> 10;
    rgb[0] = uchar(r < 1 ? 0 : r > 255 ? 255 : r);
    rgb[1] = uchar(g < 1 ? 0 : g > 255 ? 255 : g);
    rgb[2] = uchar(b < 1 ? 0 : b > 255 ? 255 : b);
}

inline void ycbcrToRgb(YcbcrCoding coding, int y, int cb, int cr, uchar* rgb)
{
    ycbcrToRgb(ycbcrFactors(coding), y, cb, cr, rgb);
}

} // namespace Media
