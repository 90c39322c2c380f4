#pragma once

#include <cstdint>

struct AVFrame;

namespace Media::Kit {

// The stand-in's own report of a decoded picture's colour description, as libavcodec read it from the
// bitstream (a real kit gives it in records of its own). A caller asks with the code below after a
// GET_PIC that answered 0, pointing at a KitPictureColour; a kit without it answers 1, and the caller
// goes by what the container states.
enum : uint32_t {
    KIT_GET_PICTURE_COLOUR = 0x7E000003,
};

struct KitPictureColour
{
    // A MatrixCoefficients code of ISO/IEC 23091-2 (1 BT.709, 5 and 6 BT.601, 9 BT.2020 non-constant
    // luminance); 2 where the bitstream states none.
    int32_t matrixCoefficients = 2;
    // 1 full range, 0 studio range, -1 not stated.
    int32_t fullRange = -1;
};

// The colour description of a picture libavcodec decoded.
KitPictureColour kitPictureColourOf(const AVFrame* picture);

} // namespace Media::Kit
