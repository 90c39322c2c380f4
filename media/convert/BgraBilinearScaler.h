#pragma once

#include <QtCore/QSize>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace Media {

// Scales 4-byte pixels (B G R A) bilinearly as a texture unit filters a texture drawn at another size
// (linear filtering, clamped to the edge): destination pixel (x, y) blends the four source pixels
// around s = (x + 0.5) sw / dw - 0.5, t = (y + 0.5) sh / dh - 0.5, each clamped to the source, with
// weights in 256ths rounded to the nearest; every channel within a level and a half of the exact
// blend. The source rows are asked for as the result needs them, in increasing order and each at
// most once a picture, so a caller that converts them on the way (from YCbCr) converts no row twice
// and none that the result skips. The tables and row buffers are kept from picture to picture.
class BgraBilinearScaler
{
public:
    // Fills `bgra` (the source's width in pixels) with source row `row`.
    using RowSource = std::function<void(int row, uchar* bgra)>;

    BgraBilinearScaler();
    ~BgraBilinearScaler();
    BgraBilinearScaler(const BgraBilinearScaler&) = delete;
    BgraBilinearScaler& operator=(const BgraBilinearScaler&) = delete;

    // Sides above this are refused.
    static constexpr int maxSide = 16384;

    // Scales the `source`-sized picture that `sourceRow` gives into `destination`'s pixels at `out`, their
    // lines `outStride` bytes apart (at least 4 destination widths). False, writing nothing, for an
    // empty or too large size or a short stride.
    bool scale(const QSize& source, const RowSource& sourceRow, const QSize& destination, uchar* out, int outStride);

private:
    class BgraBilinearScalerPrivate;
    std::unique_ptr<BgraBilinearScalerPrivate> d;
};

} // namespace Media
