#pragma once

#include "media/format/FrameSize.h"
#include "media/format/PixelPacking.h"
#include "media/values/Rational.h"

#include <QtCore/QVector>

namespace Media {

class Packing;

// The size rules of one pixel packing: planes, bytes per line and per plane, line alignment and
// pixel blocks. One immutable object per packing lives for the whole process. Plane and frame byte
// counts are 64-bit: a large raster overflows an int.
class PackingImpl
{
public:
    virtual ~PackingImpl() = default;

    // The handle of a packing's rules. A value without rules (6, 26, 28 or outside the enumeration,
    // as a file may name) gives an unknown handle, whose sizes are all 0, with a warning.
    static Packing forPacking(PixelPacking packing);

    PixelPacking pixelPacking() const { return m_packing; }

    virtual int planeCount() const = 0;
    // Pixel data of one plane, without line alignment.
    virtual qint64 bytesForPlane(const FrameSize& size, int plane) const = 0;
    // Pixel data of one line of a plane; 0 (with a warning) when the width gives a fraction of a byte.
    virtual int bytesPerLine(int width, int plane) const = 0;
    virtual qint64 fullBytesForPlane(const FrameSize& size, int plane) const = 0;
    // From the start of one line to the start of the next.
    virtual int fullBytesPerLine(const FrameSize& size, int plane) const = 0;
    virtual qint64 fullBytesForFrame(const FrameSize& size) const = 0;
    // True when samples come in groups that a line cannot be cut inside.
    virtual bool isBlockPacked() const = 0;
    virtual int pixelsPerBlock(int plane) const = 0;

protected:
    explicit PackingImpl(PixelPacking packing)
        : m_packing(packing)
    {}

private:
    PixelPacking m_packing;
};

// Planes of whole samples, each plane's width and height divided by its divisors.
class PlanarPackingImpl : public PackingImpl
{
public:
    PlanarPackingImpl(PixelPacking packing, const Rational& bytesPerSample, const QVector<int>& horizontalDivisors,
                      const QVector<int>& verticalDivisors);

    int planeCount() const override;
    qint64 bytesForPlane(const FrameSize& size, int plane) const override;
    int bytesPerLine(int width, int plane) const override;
    qint64 fullBytesForPlane(const FrameSize& size, int plane) const override;
    int fullBytesPerLine(const FrameSize& size, int plane) const override;
    qint64 fullBytesForFrame(const FrameSize& size) const override;
    bool isBlockPacked() const override { return false; }
    int pixelsPerBlock(int) const override { return 1; }

private:
    Rational m_bytesPerSample;
    QVector<int> m_horizontalDivisors;
    QVector<int> m_verticalDivisors;
};

// One plane of pixels, lines optionally padded to a multiple of an alignment.
class PackedPackingImpl : public PackingImpl
{
public:
    // bytesPerPixel is kept as given (unreduced): its denominator is the block size.
    PackedPackingImpl(PixelPacking packing, const Rational& bytesPerPixel, int lineAlignment);

    int planeCount() const override { return 1; }
    qint64 bytesForPlane(const FrameSize& size, int plane) const override;
    int bytesPerLine(int width, int plane) const override;
    qint64 fullBytesForPlane(const FrameSize& size, int plane) const override;
    int fullBytesPerLine(const FrameSize& size, int plane) const override;
    qint64 fullBytesForFrame(const FrameSize& size) const override;
    bool isBlockPacked() const override;
    int pixelsPerBlock(int plane) const override;

private:
    Rational m_bytesPerPixel;
    int m_lineAlignment;
};

// The rules of `invalid`: asking any of them is a programming error that stops the program.
class NullPackingImpl : public PackingImpl
{
public:
    NullPackingImpl();

    int planeCount() const override;
    qint64 bytesForPlane(const FrameSize& size, int plane) const override;
    int bytesPerLine(int width, int plane) const override;
    qint64 fullBytesForPlane(const FrameSize& size, int plane) const override;
    int fullBytesPerLine(const FrameSize& size, int plane) const override;
    qint64 fullBytesForFrame(const FrameSize& size) const override;
    bool isBlockPacked() const override;
    int pixelsPerBlock(int plane) const override;
};

// A copyable handle to the shared rules of one packing; it never owns them.
class Packing
{
public:
    Packing() = default;
    explicit Packing(const PackingImpl* impl, PixelPacking packing)
        : m_impl(impl)
        , m_packing(packing)
    {}

    // False for a value without size rules; every size is then 0.
    bool isKnown() const { return m_impl != nullptr; }
    // True for a packing whose sizes can be asked: known and not invalid.
    bool hasSizes() const { return m_impl && m_packing != PixelPacking::invalid; }

    PixelPacking pixelPacking() const { return m_packing; }
    int planeCount() const { return m_impl ? m_impl->planeCount() : 0; }
    qint64 bytesForPlane(const FrameSize& size, int plane) const
    {
        return m_impl ? m_impl->bytesForPlane(size, plane) : 0;
    }
    int bytesPerLine(int width, int plane) const { return m_impl ? m_impl->bytesPerLine(width, plane) : 0; }
    int bytesPerLine(const FrameSize& size, int plane) const { return bytesPerLine(size.width(), plane); }
    qint64 fullBytesForPlane(const FrameSize& size, int plane) const
    {
        return m_impl ? m_impl->fullBytesForPlane(size, plane) : 0;
    }
    int fullBytesPerLine(const FrameSize& size, int plane) const
    {
        return m_impl ? m_impl->fullBytesPerLine(size, plane) : 0;
    }
    qint64 fullBytesForFrame(const FrameSize& size) const { return m_impl ? m_impl->fullBytesForFrame(size) : 0; }
    bool isBlockPacked() const { return m_impl && m_impl->isBlockPacked(); }
    int pixelsPerBlock(int plane) const { return m_impl ? m_impl->pixelsPerBlock(plane) : 1; }

private:
    const PackingImpl* m_impl = nullptr;
    PixelPacking m_packing = PixelPacking::invalid;
};

} // namespace Media
