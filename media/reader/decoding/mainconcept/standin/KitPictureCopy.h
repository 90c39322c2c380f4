#pragma once

#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

struct AVFrame;
struct SwsContext;

namespace Media::Kit {

// Writes a decoded picture into the planes of a frame descriptor in its layout (YV16, v210,
// W412 or packed YUYV). Planar YUV is copied, its chroma repeated or taken from every other sample where the
// layout's subsampling differs and its samples shifted to the layout's depth; other formats go
// through libswscale first, its context kept in `scaler`. The part of the picture that fits the
// descriptor is written. False for a descriptor it cannot fill.
bool copyPictureToFrame(const AVFrame* picture, const frame_tt* frame, SwsContext** scaler);

} // namespace Media::Kit
