/*
 * Builds pictures with known content and padded lines for tests, and gives raw access to their
 * lines. Plane sizes come from the packing's own rules, so one helper serves packed and planar
 * packings alike. The line helpers step by each plane's full stride, which keeps the padding out
 * of the tests' arithmetic.
 */
#pragma once

#include "media/picture/PackingImpl.h"
#include "media/picture/Picture.h"

#include <QtCore/QVector>

#include <random>

namespace PictureFixture {

// A picture whose lines are `padding` bytes longer than its pixel data, in blocks the fixture keeps
// alive, filled with random bytes (or `fill` when it is 0 or more).
struct PaddedPicture
{
    QVector<Mem::BlockPtr> blocks;
    Media::Picture picture;
};

// The same seed and sizes give the same bytes on each run, as the generator's sequence is fixed by
// the standard.
inline PaddedPicture makePicture(Media::PixelPacking packing, int width, int height, int padding, int seed = 1,
                                 int fill = -1, Media::Dominance dominance = Media::Dominance::Progressive,
                                 int physicalDominance = 0, const Media::ColorTable& table = Media::ColorTable())
{
    PaddedPicture result;
    const Media::Packing rules = Media::PackingImpl::forPacking(packing);
    const Media::Geometry geometry(width, height);
    std::mt19937 generator{quint32(seed)};
    Mem::Section sections[3];
    int strides[3] = {0, 0, 0};
    for (int p = 0; p < rules.planeCount(); ++p) {
        // The plane's height is its size divided by its line length: 518400 bytes in lines of 960
        // give 540. The lower bound of 1 avoids a division by zero.
        const int lines
            = int(rules.bytesForPlane(Media::FrameSize(width, height), p) / qMax(rules.bytesPerLine(width, p), 1));
        strides[p] = rules.fullBytesPerLine(Media::FrameSize(width, height), p) + padding;
        const Mem::BlockPtr block = Mem::Block::create(qint64(strides[p]) * qMax(lines, 1));
        uchar* data = block->data();
        for (int i = 0; i < block->size(); ++i)
            data[i] = uchar(fill >= 0 ? fill : int(generator() & 0xFF));
        result.blocks.append(block);
        // Trimmed to whole lines, because a plane derives its line count from the section's
        // length.
        sections[p] = Mem::Section(block).left(strides[p] * lines);
    }
    if (rules.planeCount() == 1)
        result.picture
            = Media::Picture(packing, dominance, physicalDominance, geometry, sections[0], strides[0], table);
    else
        result.picture = Media::Picture(packing, dominance, physicalDominance, geometry, sections[0], strides[0],
                                        sections[1], strides[1], sections[2], strides[2]);
    return result;
}

// Does no range check; the caller keeps the line below the plane's line count.
inline const uchar* lineOf(const Media::Picture& picture, int plane, int line)
{
    const Media::Plane& p = picture.plane(plane);
    return p.section().constData() + qint64(line) * p.fullBytesPerLine();
}

// The section is a local copy that still refers to the picture's memory, so writes reach the
// picture.
inline uchar* writableLineOf(Media::Picture& picture, int plane, int line)
{
    Media::Plane& p = picture.plane(plane);
    Mem::Section section = p.section();
    return section.data() + qint64(line) * p.fullBytesPerLine();
}

// Division rounding toward minus infinity, as the conversions' arithmetic shifts do.
inline int floorDiv(int a, int b)
{
    // Needs a positive b. For -7 and 2 it gives -((7 + 1) / 2) = -4, where plain division gives
    // -3.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Reads the low byte first, at any alignment: bytes 34 12 in hex give 0x1234.
inline quint16 wordAt(const uchar* at)
{
    return quint16(at[0] | at[1] << 8);
}

} // namespace PictureFixture
