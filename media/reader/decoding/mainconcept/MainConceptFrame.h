#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <QtCore/QSharedPointer>

namespace Media {

// The output frame the kit decodes into: one 16-byte aligned buffer that is both a picture and a
// kit frame descriptor. Bit depth 8 is YV16 (three planes), 10 is v210 (one plane), 12 is W412
// (three planes of 16-bit samples).
class MainConceptFrame
{
public:
    // Raises "Invalid bitdepth" for a depth other than 8, 10 or 12. A frame size without a layout
    // (an odd width at 8 or 10 bits, an empty side) allocates nothing and gives a null picture.
    MainConceptFrame(PixelPacking packing, Dominance dominance, int physicalDominance, const Geometry& geometry,
                     int bitDepth, const ColorTable& palette);
    MainConceptFrame(const MainConceptFrame&) = delete;
    MainConceptFrame& operator=(const MainConceptFrame&) = delete;

    // A new block (from the picture pool) of size + 15 bytes and the section of `size` bytes at its first 16-byte
    // aligned address; the block is kept in `block`.
    static Mem::Section allocate(int size, Mem::BlockPtr& block);

    bool isValid() const { return !m_picture.isNull(); }
    frame_tt* descriptor() { return &m_descriptor; }
    const Picture& picture() const { return m_picture; }
    // An owned copy of the picture, so that the kit may overwrite this frame at once.
    QSharedPointer<OwnedPicture> toOwnedPicture() const;
    // The picture with its block, handed over without a copy; the frame takes new planes of the
    // same layout for the kit's next picture (an invalid frame when they cannot be had).
    QSharedPointer<OwnedPicture> takePicture();
    // A picture of this frame's packing, dominance and geometry over three planes of 8-bit 4:2:2
    // that the kit decoded into `block` (planes and strides as the kit gives them); the frame's own
    // planes stay as they are. Null unless this is an 8-bit frame and the planes lie inside the block.
    QSharedPointer<OwnedPicture> pictureIn(const Mem::BlockPtr& block, uint8_t* const planes[3],
                                           const int32_t strides[3]) const;

private:
    void allocatePlanes();

    PixelPacking m_packing = PixelPacking::invalid;
    Dominance m_dominance = Dominance::Progressive;
    int m_physicalDominance = 0;
    Geometry m_geometry;
    int m_bitDepth = 8;
    ColorTable m_palette;
    Mem::BlockPtr m_block;
    Mem::Section m_section;
    Picture m_picture;
    frame_tt m_descriptor{};
};

} // namespace Media
