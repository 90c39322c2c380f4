#pragma once

#include "media/format/PixelPacking.h"

namespace Media {

// The packing of an FFmpeg pixel format (an AVPixelFormat value) as our pictures lay it out; invalid
// for formats we do not read. One table for the FFmpeg container, which accepts a stream by it, and
// the FFmpeg decoder, which copies pictures by it, so that a stream one accepts the other decodes.
// The full-range JPEG formats lay out their planes as their limited-range twins do (the stream's
// colour range says full range); a format with alpha beside three planes keeps the three.
PixelPacking packingOfAvPixelFormat(int format);

} // namespace Media
