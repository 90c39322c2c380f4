#pragma once

#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace Media::Kit {

// Writes a decoded picture into the planes of a frame descriptor in its layout (YV16, v210,
// W412 or packed YUYV). Planar YUV is copied, its chroma repeated or taken from every other sample where the
// layout's subsampling differs and its samples shifted to the layout's depth; other formats go
// through libswscale first, its context kept in `scaler`. The part of the picture that fits the
// descriptor is written. False for a descriptor it cannot fill.
bool copyPictureToFrame(const AVFrame* picture, const frame_tt* frame, SwsContext** scaler);
// Lines [first, end) of a planar 4:2:2 picture of 8 to 16 bits as copyPictureToFrame writes them into
// one packed YUYV plane of the picture's size at `output`, `stride` bytes a line: the part of a picture
// that is decoded already can be packed while the rest is decoded. False, writing nothing, for any
// other picture.
bool packPlanar422LinesToYuyv(const AVFrame* picture, uint8_t* output, ptrdiff_t stride, int first, int end);

} // namespace Media::Kit
