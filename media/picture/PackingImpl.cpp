/*
 * Works out how many bytes the lines, planes and frame of a picture take in each pixel packing.
 * PackingImpl::forPacking looks the packing up in a table built once and returns a handle that
 * passes its calls to the rules object found there. Planar rules divide the width and height for
 * each plane; packed rules multiply the width by a fraction of bytes per pixel and may pad the
 * line. The "full" sizes include that padding and differ from the others only for packed packings
 * with a line alignment.
 */
#include "media/picture/PackingImpl.h"

#include <QtCore/QDebug>

#include <array>
#include <initializer_list>

namespace Media {

namespace PackingTable {

// Whole bytes of `count` units of numerator/denominator bytes each, or -1 for a fraction.
qint64 wholeBytes(qint64 count, const Rational& bytesPerUnit)
{
    // The denominator is tested before it is used as a divisor. Four units of 5/4 bytes give 20 /
    // 4 = 5; three give 15 / 4, a fraction, and so -1.
    const qint64 product = count * bytesPerUnit.numerator();
    if (bytesPerUnit.denominator() <= 0 || product % bytesPerUnit.denominator() != 0)
        return -1;
    return product / bytesPerUnit.denominator();
}

// Holds one rules object per packing and an index of pointers to them. The pointers refer to
// members of the same object, so a copy of the table would still point into the original; table()
// hands out a reference for that reason.
struct Table
{
    NullPackingImpl null;
    // The arguments are the packing, its bytes per pixel and the line alignment, 0 for none. At
    // 5/4 bytes a width of 720 takes 900 bytes, while 722 would need 902.5 and is refused with a
    // warning.
    PackedPackingImpl yuv411{PixelPacking::yuv411, Rational(5, 4, false), 0};
    // The arguments are the packing, its bytes per sample and the horizontal and vertical
    // divisors, one of each per plane. Here the second and third planes have a quarter of the
    // width and the full height.
    PlanarPackingImpl yuv411p{PixelPacking::yuv411p, 1, {1, 4, 4}, {1, 1, 1}};
    PackedPackingImpl yuv420{PixelPacking::yuv420, Rational(5, 4, false), 0};
    PlanarPackingImpl yuv420p{PixelPacking::yuv420p, 1, {1, 2, 2}, {1, 2, 2}};
    PackedPackingImpl yuv422{PixelPacking::yuv422, 2, 0};
    // 16 pixels in 40 bytes: the denominator is the block size.
    PackedPackingImpl yuvmatrox422_10{PixelPacking::yuvmatrox422_10, Rational(40, 16, false), 128};
    PlanarPackingImpl yuv422p{PixelPacking::yuv422p, 1, {1, 2, 2}, {1, 1, 1}};
    PlanarPackingImpl yuv422p10{PixelPacking::yuv422p10, 2, {1, 2, 2}, {1, 1, 1}};
    PackedPackingImpl yuv444{PixelPacking::yuv444, 3, 0};
    PlanarPackingImpl yuv444p{PixelPacking::yuv444p, 1, {1, 1, 1}, {1, 1, 1}};
    PlanarPackingImpl yuv444p10{PixelPacking::yuv444p10, 2, {1, 1, 1}, {1, 1, 1}};
    PlanarPackingImpl yuv444p12{PixelPacking::yuv444p12, 2, {1, 1, 1}, {1, 1, 1}};
    PackedPackingImpl rgb{PixelPacking::rgb, 3, 0};
    PackedPackingImpl rgb555le{PixelPacking::rgb555le, 2, 0};
    PackedPackingImpl rgba{PixelPacking::rgba, 4, 0};
    PackedPackingImpl rgb_studio{PixelPacking::rgb_studio, 3, 0};
    PackedPackingImpl rgba_studio{PixelPacking::rgba_studio, 4, 0};
    PackedPackingImpl uyvy422{PixelPacking::uyvy422, 2, 0};
    // v210: 6 pixels in 16 bytes, lines padded to 128 bytes.
    PackedPackingImpl uyvy10{PixelPacking::uyvy10, Rational(16, 6, true), 128};
    PackedPackingImpl rgbaja10{PixelPacking::rgbaja10, 4, 0};
    PackedPackingImpl argb{PixelPacking::argb, 4, 0};
    PackedPackingImpl bgra{PixelPacking::bgra, 4, 0};
    PackedPackingImpl rgbpal8{PixelPacking::rgbpal8, 1, 0};
    // Eight pixels share a byte and there is no line alignment, so only widths divisible by 8 have
    // a size: 16 gives 2 bytes, 12 gives 0 and a warning.
    PackedPackingImpl mono{PixelPacking::mono, Rational(1, 8, false), 0};
    PackedPackingImpl bgr{PixelPacking::bgr, 3, 0};
    PackedPackingImpl argb16{PixelPacking::argb16, 8, 0};
    PackedPackingImpl rgb16{PixelPacking::rgb16, 6, 0};
    PlanarPackingImpl rgb16p{PixelPacking::rgb16p, 2, {1, 1, 1}, {1, 1, 1}};
    PlanarPackingImpl rgb12p{PixelPacking::rgb12p, 2, {1, 1, 1}, {1, 1, 1}};
    PackedPackingImpl yuv422_12{PixelPacking::yuv422_12, 4, 0};
    PackedPackingImpl yuv444_12{PixelPacking::yuv444_12, 6, 0};
    PackedPackingImpl yuv444_10{PixelPacking::yuv444_10, 6, 0};
    PackedPackingImpl yuv4444_fl32{PixelPacking::yuv4444_fl32, 16, 0};
    PackedPackingImpl rgb48_10{PixelPacking::rgb48_10, 6, 0};
    PackedPackingImpl rgb48_12{PixelPacking::rgb48_12, 6, 0};

    // Indexed by the packing's value; null for values without rules.
    std::array<const PackingImpl*, 39> byValue{};

    Table()
    {
        // A packing is found only if its object is listed here as well as declared above. The
        // index is not range-checked, so the array must stay longer than the highest packing value
        // listed.
        for (const PackingImpl* impl : std::initializer_list<const PackingImpl*>{
                 &null,     &yuv411,    &yuv411p,    &yuv420,      &yuv420p,   &yuv422,       &yuvmatrox422_10,
                 &yuv422p,  &yuv422p10, &yuv444,     &yuv444p,     &yuv444p10, &yuv444p12,    &rgb,
                 &rgb555le, &rgba,      &rgb_studio, &rgba_studio, &uyvy422,   &uyvy10,       &rgbaja10,
                 &argb,     &bgra,      &rgbpal8,    &mono,        &bgr,       &argb16,       &rgb16,
                 &rgb16p,   &rgb12p,    &yuv422_12,  &yuv444_12,   &yuv444_10, &yuv4444_fl32, &rgb48_10,
                 &rgb48_12})
            byValue[size_t(impl->pixelPacking())] = impl;
    }
};

const Table& table()
{
    // Built on the first call, and by one thread only even if several arrive together, so rules
    // can be asked for during static initialisation too.
    static const Table instance;
    return instance;
}

// Being marked as never returning lets the overrides of NullPackingImpl end with this call and no
// return value.
[[noreturn]] void nullPackingCalled(const char* operation)
{
    qFatal("NullPackingImpl::%s called", operation);
}

} // namespace PackingTable

Packing PackingImpl::forPacking(PixelPacking packing)
{
    const auto& byValue = PackingTable::table().byValue;
    const qint32 value = qint32(packing);
    // Both bounds are tested before indexing because the value can come from a file. An unknown
    // value still yields a handle that keeps the value itself, so a caller can name it in a
    // message.
    const PackingImpl* impl = value >= 0 && size_t(value) < byValue.size() ? byValue[size_t(value)] : nullptr;
    if (!impl)
        qWarning() << "PackingImpl: unknown PixelPacking" << value;
    return Packing(impl, packing);
}

PlanarPackingImpl::PlanarPackingImpl(PixelPacking packing, const Rational& bytesPerSample,
                                     const QVector<int>& horizontalDivisors, const QVector<int>& verticalDivisors)
    : PackingImpl(packing)
    , m_bytesPerSample(bytesPerSample)
    , m_horizontalDivisors(horizontalDivisors)
    , m_verticalDivisors(verticalDivisors)
{}

int PlanarPackingImpl::planeCount() const
{
    return m_horizontalDivisors.size();
}

int PlanarPackingImpl::bytesPerLine(int width, int plane) const
{
    // Ruling out a negative width here leaves a negative result below with one meaning, the
    // fraction reported by wholeBytes.
    if (plane < 0 || plane >= m_horizontalDivisors.size() || width < 0)
        return 0;
    // The width is divided first and rounds down: yuv422p10 at width 720 has 360 samples of 2
    // bytes in its second plane, so 720 bytes, and width 721 gives the same.
    const qint64 bytes = PackingTable::wholeBytes(width / m_horizontalDivisors.at(plane), m_bytesPerSample);
    if (bytes < 0) {
        qWarning() << "PlanarPackingImpl: doesn't work for this width";
        return 0;
    }
    return int(bytes);
}

qint64 PlanarPackingImpl::bytesForPlane(const FrameSize& size, int plane) const
{
    if (plane < 0 || plane >= m_verticalDivisors.size() || size.height() < 0)
        return 0;
    // The height rounds down as well: 1081 lines with a divisor of 2 count as 540. The
    // multiplication is done in 64 bits.
    return qint64(size.height() / m_verticalDivisors.at(plane)) * bytesPerLine(size.width(), plane);
}

qint64 PlanarPackingImpl::fullBytesForPlane(const FrameSize& size, int plane) const
{
    // Planar lines have no padding, so the full size is the size of the pixel data.
    return bytesForPlane(size, plane);
}

int PlanarPackingImpl::fullBytesPerLine(const FrameSize& size, int plane) const
{
    return bytesPerLine(size.width(), plane);
}

qint64 PlanarPackingImpl::fullBytesForFrame(const FrameSize& size) const
{
    // For yuv420p at 1920x1080 this adds 2073600, 518400 and 518400 to 3110400 bytes.
    qint64 total = 0;
    for (int i = 0; i < planeCount(); ++i)
        total += fullBytesForPlane(size, i);
    return total;
}

PackedPackingImpl::PackedPackingImpl(PixelPacking packing, const Rational& bytesPerPixel, int lineAlignment)
    : PackingImpl(packing)
    , m_bytesPerPixel(bytesPerPixel)
    , m_lineAlignment(lineAlignment)
{}

int PackedPackingImpl::bytesPerLine(int width, int) const
{
    if (width < 0)
        return 0;
    const qint64 product = qint64(width) * m_bytesPerPixel.numerator();
    const qint64 whole = product / m_bytesPerPixel.denominator();
    if (product % m_bytesPerPixel.denominator() == 0)
        return int(whole);
    // Only a packing with a line alignment accepts a fraction. It rounds up to a whole byte and
    // then to an even count: uyvy10 at width 1280 gives 20480 / 6 = 3413 and a remainder, so 3414.
    if (m_lineAlignment != 0)
        return int((whole + 1) + ((whole + 1) % 2));
    qWarning() << "PackedPackingImpl: doesn't work for this width";
    return 0;
}

qint64 PackedPackingImpl::bytesForPlane(const FrameSize& size, int plane) const
{
    return size.height() < 0 ? 0 : qint64(bytesPerLine(size.width(), plane)) * size.height();
}

int PackedPackingImpl::fullBytesPerLine(const FrameSize& size, int plane) const
{
    if (m_lineAlignment == 0)
        return bytesPerLine(size.width(), plane);
    if (size.width() < 0)
        return 0;
    const qint64 product = qint64(size.width()) * m_bytesPerPixel.numerator();
    const qint64 whole = product / m_bytesPerPixel.denominator();
    // A fractional product gets a further alignment even when its whole part is aligned.
    if (product % m_bytesPerPixel.denominator() == 0 && whole % m_lineAlignment == 0)
        return int(whole);
    // Moves up to the next multiple of the alignment. For uyvy10 at width 1280 the whole part 3413
    // lies 85 past a multiple of 128, so the line takes 3413 + 128 - 85 = 3456 bytes;
    // yuvmatrox422_10 at width 1920 goes from 4800 to 4864.
    return int(whole + m_lineAlignment - whole % m_lineAlignment);
}

qint64 PackedPackingImpl::fullBytesForPlane(const FrameSize& size, int plane) const
{
    return size.height() < 0 ? 0 : qint64(fullBytesPerLine(size, plane)) * size.height();
}

qint64 PackedPackingImpl::fullBytesForFrame(const FrameSize& size) const
{
    return fullBytesForPlane(size, 0);
}

bool PackedPackingImpl::isBlockPacked() const
{
    // A whole number of bytes per pixel leaves no remainder and lets a line be cut at any pixel;
    // 5/4, 40/16 or 1/8 do not.
    return m_bytesPerPixel.numerator() % m_bytesPerPixel.denominator() != 0;
}

int PackedPackingImpl::pixelsPerBlock(int) const
{
    // Other packings answer 1 even when isBlockPacked() is true, so the two must be asked
    // separately. The 16 returned here depends on the fraction staying 40/16: reduced to 5/2 it
    // would give 2.
    return pixelPacking() == PixelPacking::yuvmatrox422_10 ? m_bytesPerPixel.denominator() : 1;
}

// This object is in the table, so the handle for invalid counts as known; hasSizes() is the test
// that keeps callers away from the functions below.
NullPackingImpl::NullPackingImpl()
    : PackingImpl(PixelPacking::invalid)
{}

int NullPackingImpl::planeCount() const
{
    PackingTable::nullPackingCalled("planeCount");
}

qint64 NullPackingImpl::bytesForPlane(const FrameSize&, int) const
{
    PackingTable::nullPackingCalled("bytesForPlane");
}

int NullPackingImpl::bytesPerLine(int, int) const
{
    PackingTable::nullPackingCalled("bytesPerLine");
}

qint64 NullPackingImpl::fullBytesForPlane(const FrameSize&, int) const
{
    PackingTable::nullPackingCalled("fullBytesForPlane");
}

int NullPackingImpl::fullBytesPerLine(const FrameSize&, int) const
{
    PackingTable::nullPackingCalled("fullBytesPerLine");
}

qint64 NullPackingImpl::fullBytesForFrame(const FrameSize&) const
{
    PackingTable::nullPackingCalled("fullBytesForFrame");
}

bool NullPackingImpl::isBlockPacked() const
{
    PackingTable::nullPackingCalled("isBlockPacked");
}

int NullPackingImpl::pixelsPerBlock(int) const
{
    PackingTable::nullPackingCalled("pixelsPerBlock");
}

} // namespace Media
