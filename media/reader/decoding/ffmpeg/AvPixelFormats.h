#pragma once

#include "media/format/PixelPacking.h"
#include "media/format/YcbcrRange.h"

namespace Media {

// The packing of an FFmpeg pixel format (an AVPixelFormat value) as our pictures lay it out; invalid
// for formats we do not read. One table for the FFmpeg container, which accepts a stream by it, and
// the FFmpeg decoder, which copies pictures by it, so that a stream one accepts the other decodes.
// The full-range JPEG formats lay out their planes as their limited-range twins do (their levels
// come from ycbcrRangeOfAvPicture); a format with alpha beside three planes keeps the three.
PixelPacking packingOfAvPixelFormat(int format);

// The levels of the YCbCr samples of a picture libavcodec decoded, from its pixel format and colour
// range (AVPixelFormat and AVColorRange values): full for the JPEG layouts (yuvj) and a JPEG range,
// studio for an MPEG range, else `unstated` (the stream's, studio where it says nothing either, as
// libavcodec takes it).
YcbcrRange ycbcrRangeOfAvPicture(int format, int colorRange, YcbcrRange unstated);

} // namespace Media
