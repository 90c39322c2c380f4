#pragma once

#include "core/mem/Allocator.h"
#include "media/picture/FrameLayout.h"
#include "media/picture/Picture.h"

#include <QtCore/QSharedPointer>

#include <memory>

namespace Media {

// A picture that owns the block behind its planes; copies share the block.
class OwnedPicture
{
public:
    OwnedPicture() = default;
    // Planes sized by the packing's rules in one block. The null picture, with a warning, when the
    // packing has no size rules or the size does not fit in a block.
    OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                 const ColorTable& colorTable);
    // Planes at the offsets and strides of a decoder's layout, the start aligned as it asks.
    OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                 const FrameLayout& layout, const ColorTable& colorTable);
    // An owned copy of the visible samples of `picture`, in memory from the picture pool.
    explicit OwnedPicture(const Picture& picture);
    // Takes `picture`, whose planes lie in `block`, as it is: no copy.
    OwnedPicture(const Mem::BlockPtr& block, const Picture& picture);

    static QSharedPointer<OwnedPicture> createShared(const Picture& picture);
    // As the first constructor, in memory from the picture pool: for pictures made anew for every
    // frame at one size, each of which would otherwise fault in its memory a page at a time.
    static OwnedPicture pooled(PixelPacking packing, Dominance dominance, int physicalDominance,
                               const Geometry& geometry, const ColorTable& colorTable);

    // A view sharing the block.
    Picture picture() const { return m_picture; }
    // Marks the picture with the levels, or the stated matrix, of its samples; the samples stay.
    void setYcbcrRange(YcbcrRange range);
    void setYcbcrMatrix(YcbcrMatrix matrix);
    // Plane 0, 1 or 2; any other index is a programming error that stops the program.
    Plane plane(int index) const;
    const Mem::BlockPtr& block() const { return m_block; }
    bool isNull() const { return m_picture.isNull(); }

private:
    OwnedPicture(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                 const ColorTable& colorTable, const std::shared_ptr<Mem::Allocator>& allocator);

    Mem::BlockPtr m_block;
    Picture m_picture;
};

} // namespace Media
