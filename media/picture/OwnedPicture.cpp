/*
 * Allocates one memory block for all planes of a picture and describes it with a Picture whose
 * planes are sections of that block. The sizes come either from the packing's rules or from a
 * decoder's layout; copying a picture takes the first route with pooled memory and then copies the
 * samples in. Constructors report failure only by leaving the picture null, so callers check
 * isNull() before using the planes.
 */
#include "media/picture/OwnedPicture.h"

#include "core/mem/PoolAllocator.h"
#include "media/MediaLogging.h"
#include "media/picture/PackingImpl.h"

#include <QtCore/QDebug>

#include <climits>

namespace Media {

OwnedPicture::OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                           const ColorTable& colorTable)
    : OwnedPicture(packing, dominance, physicalDominance, geometry, colorTable, nullptr)
{}

OwnedPicture::OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                           const ColorTable& colorTable, const std::shared_ptr<Mem::Allocator>& allocator)
{
    // The hasSizes() test has to come before planeCount(): the rules of the invalid packing stop
    // the program when asked anything.
    const Packing rules = PackingImpl::forPacking(packing);
    const FrameSize size = geometry.frameSize();
    if (!rules.hasSizes() || size.isNull()) {
        // An owned copy of the null picture is the null picture.
        if (packing != PixelPacking::invalid)
            qCWarning(lcPicture).noquote()
                << "Media::OwnedPicture: no size rules for" << pixelPackingName(packing) << size;
        return;
    }
    switch (rules.planeCount()) {
    case 1: {
        m_block = Mem::Block::create(rules.fullBytesForPlane(size, 0), allocator);
        if (!m_block)
            return;
        // A packed line may be padded, so both the block and the stride use the full sizes, which
        // include the padding.
        m_picture = Picture(packing, dominance, physicalDominance, geometry, Mem::Section(m_block),
                            rules.fullBytesPerLine(size, 0), colorTable);
        break;
    }
    case 3: {
        const qint64 b0 = rules.bytesForPlane(size, 0);
        const qint64 b1 = rules.bytesForPlane(size, 1);
        const qint64 b2 = rules.bytesForPlane(size, 2);
        // Block::create refuses a total beyond what a section can address.
        m_block = Mem::Block::create(b0 + b1 + b2, allocator);
        if (!m_block)
            return;
        // The planes follow each other without gaps. For yuv420p at 1920x1080 they take 2073600,
        // 518400 and 518400 bytes, so they start at 0, 2073600 and 2592000. The sums stay in 64
        // bits until the block exists; after that each part fits an int.
        const Mem::Section whole(m_block);
        m_picture = Picture(packing, dominance, physicalDominance, geometry, whole.subSection(0, int(b0)),
                            rules.bytesPerLine(size.width(), 0), whole.subSection(int(b0), int(b1)),
                            rules.bytesPerLine(size.width(), 1), whole.subSection(int(b0 + b1), int(b2)),
                            rules.bytesPerLine(size.width(), 2));
        break;
    }
    default:
        qFatal("Media::OwnedPicture: unexpected plane count");
    }
}

// Only the total size, strides, plane offsets and alignment are read from the layout; its plane
// count and dimensions are not compared with the packing or the geometry. The colour table reaches
// the picture only when the packing has one plane.
OwnedPicture::OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                           const FrameLayout& layout, const ColorTable& colorTable)
{
    const Packing rules = PackingImpl::forPacking(packing);
    if (!rules.hasSizes() || layout.totalSize < 0) {
        qCWarning(lcPicture).noquote() << "Media::OwnedPicture: no size rules for" << pixelPackingName(packing);
        return;
    }
    m_block = Mem::Block::create(layout.totalSize);
    if (!m_block)
        return;
    Mem::Section working(m_block);
    const int alignment = layout.alignment;
    // The first block has exactly the layout's size and is kept when its start happens to be
    // aligned. Otherwise a second one with alignment - 1 spare bytes replaces it, enough to reach
    // an aligned address from wherever it starts.
    if (alignment > 0 && quintptr(m_block->data()) % quintptr(alignment) != 0) {
        m_block = Mem::Block::create(qint64(layout.totalSize) + alignment - 1);
        if (!m_block)
            return;
        // Computed from the new block's address, which may differ in alignment from the first.
        // With an alignment of 32, an address 20 past a multiple gives a skip of 12; the outer
        // remainder turns 32 into 0 when the new block is already aligned.
        const int skip = int((alignment - quintptr(m_block->data()) % quintptr(alignment)) % quintptr(alignment));
        // Only the layout's bytes: the slack after them would read as extra lines of the last plane.
        working = Mem::Section(m_block).mid(skip).left(layout.totalSize);
        qCWarning(lcPicture) << "Media::OwnedPicture:init: buffer start position aligned to" << alignment << "bytes";
    }
    switch (rules.planeCount()) {
    case 1:
        m_picture = Picture(packing, dominance, physicalDominance, geometry, working, layout.strides[0], colorTable);
        break;
    case 3: {
        // A plane ends where the next begins, so the offsets must ascend; the last plane takes the
        // rest. Offsets 0, 2088960 and 2611200 in a total of 3133440 bytes give the second and
        // third planes 522240 bytes each.
        const int* offsets = layout.planeOffsets;
        m_picture = Picture(packing, dominance, physicalDominance, geometry,
                            working.subSection(offsets[0], offsets[1] - offsets[0]), layout.strides[0],
                            working.subSection(offsets[1], offsets[2] - offsets[1]), layout.strides[1],
                            working.mid(offsets[2]), layout.strides[2]);
        break;
    }
    default:
        qFatal("Media::OwnedPicture: unexpected plane count");
    }
}

// Copies are made for every picture shown and come and go at the source's size: pooled memory spares
// each one a page fault per 4 KiB.
OwnedPicture::OwnedPicture(const Picture& picture)
    : OwnedPicture(picture.pixelPacking(), picture.dominance(), picture.physicalDominance(), picture.geometry(),
                   picture.colorTable(), Mem::picturePool())
{
    // Null here means that the source was null, its packing has no rules or the allocation failed.
    // The new strides come from the packing's rules and can differ from the source's, so the
    // planes cannot be taken over as one run of bytes.
    if (!m_picture.isNull())
        m_picture.copySamePackingFrom(picture);
}

OwnedPicture OwnedPicture::pooled(PixelPacking packing, Dominance dominance, int physicalDominance,
                                  const Geometry& geometry, const ColorTable& colorTable)
{
    return OwnedPicture(packing, dominance, physicalDominance, geometry, colorTable, Mem::picturePool());
}

// The two arguments are stored without being compared; the caller must pass the block that really
// holds the planes.
OwnedPicture::OwnedPicture(const Mem::BlockPtr& block, const Picture& picture)
    : m_block(block)
    , m_picture(picture)
{}

QSharedPointer<OwnedPicture> OwnedPicture::createShared(const Picture& picture)
{
    return QSharedPointer<OwnedPicture>::create(picture);
}

Plane OwnedPicture::plane(int index) const
{
    // The index is tested before the null picture, so a bad index stops the program even when
    // there are no planes to return.
    if (index < 0 || index > 2)
        qFatal("Media::OwnedPicture: unexpected plane");
    return m_picture.isNull() ? Plane() : m_picture.plane(index);
}

void OwnedPicture::setYcbcrRange(YcbcrRange range)
{
    // Unchanged, the picture's attributes stay shared with its copies.
    if (m_picture.ycbcrRange() != range)
        m_picture.setYcbcrRange(range);
}

void OwnedPicture::setYcbcrMatrix(YcbcrMatrix matrix)
{
    if (m_picture.ycbcrMatrix() != matrix)
        m_picture.setYcbcrMatrix(matrix);
}

} // namespace Media
