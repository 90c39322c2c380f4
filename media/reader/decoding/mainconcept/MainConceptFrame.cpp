/*
 * Gives the kit planes to decode into and shows the same bytes as a picture, so nothing is copied
 * between the two. kitFrameLayout() turns bit depth and size into strides, offsets and a total;
 * allocatePlanes() gets the aligned buffer and points both m_descriptor and m_picture at it. A
 * finished picture leaves by toOwnedPicture(), which keeps these planes in use, or by
 * takePicture(), which gives the block away and allocates again.
 */
#include "media/reader/decoding/mainconcept/MainConceptFrame.h"

#include "core/mem/PoolAllocator.h"
#include "media/reader/decoding/mainconcept/MainConceptError.h"

#include <QtCore/QtGlobal>

namespace Media {

namespace {

struct KitFrameLayout
{
    uint32_t fourCC = 0;
    int planeCount = 0;
    qint64 strides[3] = {0, 0, 0};
    qint64 offsets[3] = {0, 0, 0};
    qint64 totalSize = 0;
};

// The layout of a frame size, or none (planeCount 0) when the size breaks its rule or is too big
// for one block.
KitFrameLayout kitFrameLayout(int bitDepth, qint64 w, qint64 h)
{
    KitFrameLayout layout;
    // At 8 and 10 bits two neighbouring pixels share their chroma samples, so an odd width has no
    // layout; 12 bits keeps full chroma and takes one.
    if (w <= 0 || h <= 0 || (bitDepth != 12 && w % 2 != 0))
        return layout;
    switch (bitDepth) {
    case 8:
        layout = {FOURCC_YV16, 3, {w, w / 2, w / 2}, {0, w * h, w * h + (w / 2) * h}, 2 * w * h};
        break;
    case 10: {
        // v210 lines are padded to whole groups of 128 bytes: for 1280 pixels the division gives
        // 3413 bytes and the stride becomes 3456.
        const qint64 stride = (8 * w / 3 + 127) / 128 * 128;
        layout = {FOURCC_V210, 1, {stride, 0, 0}, {0, 0, 0}, stride * h};
        break;
    }
    default:
        layout = {FOURCC_W412, 3, {2 * w, 2 * w, 2 * w}, {0, 2 * w * h, 4 * w * h}, 6 * w * h};
        break;
    }
    // Section offsets and sizes are int, and allocate() adds 15 bytes for the alignment; the
    // margin keeps both in range.
    if (layout.totalSize > INT_MAX - 16)
        layout.planeCount = 0;
    return layout;
}

} // namespace

MainConceptFrame::MainConceptFrame(PixelPacking packing, Dominance dominance, int physicalDominance,
                                   const Geometry& geometry, int bitDepth, const ColorTable& palette)
    : m_packing(packing)
    , m_dominance(dominance)
    , m_physicalDominance(physicalDominance)
    , m_geometry(geometry)
    , m_bitDepth(bitDepth)
    , m_palette(palette)
{
    // Checked before allocatePlanes(), because the layout switch would take an unknown depth for
    // 12 bits.
    if (bitDepth != 8 && bitDepth != 10 && bitDepth != 12)
        MAINCONCEPT_RAISE(QStringLiteral("Invalid bitdepth"));
    allocatePlanes();
}

void MainConceptFrame::allocatePlanes()
{
    // Cleared first, so that an early return below leaves a null picture and a zeroed descriptor,
    // not pointers into the block given up.
    m_block.reset();
    m_section = Mem::Section();
    m_picture = Picture();
    m_descriptor = frame_tt{};
    const FrameSize size = m_geometry.frameSize();
    const KitFrameLayout layout = kitFrameLayout(m_bitDepth, size.width(), size.height());
    if (layout.planeCount == 0)
        return;
    m_section = allocate(int(layout.totalSize), m_block);
    if (m_section.isNull())
        return;
    m_descriptor.width = uint32_t(size.width());
    m_descriptor.height = uint32_t(size.height());
    m_descriptor.four_cc = layout.fourCC;
    Mem::Section planes[3];
    for (int p = 0; p < layout.planeCount; ++p) {
        const qint64 planeSize = layout.strides[p] * size.height();
        planes[p] = m_section.subSection(int(layout.offsets[p]), int(planeSize));
        m_descriptor.plane[p] = planes[p].data();
        m_descriptor.stride[p] = int32_t(layout.strides[p]);
    }
    if (layout.planeCount == 1)
        m_picture = Picture(m_packing, m_dominance, m_physicalDominance, m_geometry, planes[0], int(layout.strides[0]),
                            m_palette);
    else
        m_picture = Picture(m_packing, m_dominance, m_physicalDominance, m_geometry, planes[0], int(layout.strides[0]),
                            planes[1], int(layout.strides[1]), planes[2], int(layout.strides[2]));
}

Mem::Section MainConceptFrame::allocate(int size, Mem::BlockPtr& block)
{
    block = Mem::Block::create(qint64(size) + 15, Mem::picturePool());
    if (!block)
        return {};
    // An address 5 past a multiple of 16 skips 11 bytes; the outer remainder makes an aligned one
    // skip 0 instead of 16.
    const quintptr start = reinterpret_cast<quintptr>(block->data());
    const int skip = int((16 - start % 16) % 16);
    return Mem::Section(block).subSection(skip, size);
}

QSharedPointer<OwnedPicture> MainConceptFrame::toOwnedPicture() const
{
    return OwnedPicture::createShared(m_picture);
}

QSharedPointer<OwnedPicture> MainConceptFrame::pictureIn(const Mem::BlockPtr& block, uint8_t* const planes[3],
                                                         const int32_t strides[3]) const
{
    if (!block || m_picture.isNull() || m_descriptor.four_cc != FOURCC_YV16)
        return {};
    const FrameSize size = m_geometry.frameSize();
    Mem::Section sections[3];
    for (int p = 0; p < 3; ++p) {
        const qint64 lineBytes = p == 0 ? size.width() : size.width() / 2;
        const qint64 offset = planes[p] - block->data();
        const qint64 bytes = qint64(strides[p]) * size.height();
        // The last line counts with its full stride too, so a plane whose final padding would pass
        // the end of the block is refused. A negative stride fails the width test.
        if (!planes[p] || strides[p] < lineBytes || offset < 0 || offset + bytes > block->size())
            return {};
        sections[p] = Mem::Section(block).subSection(int(offset), int(bytes));
    }
    const Picture picture(m_packing, m_dominance, m_physicalDominance, m_geometry, sections[0], strides[0], sections[1],
                          strides[1], sections[2], strides[2]);
    return QSharedPointer<OwnedPicture>::create(block, picture);
}

QSharedPointer<OwnedPicture> MainConceptFrame::takePicture()
{
    if (m_picture.isNull())
        return {};
    // The picture takes hold of the old block before allocatePlanes() resets m_block. The address
    // from descriptor() stays the same, but the planes in it are new afterwards.
    auto picture = QSharedPointer<OwnedPicture>::create(m_block, m_picture);
    allocatePlanes();
    return picture;
}

} // namespace Media
