#pragma once

#include "core/mem/Section.h"
#include "media/picture/OwnedPicture.h"

#include <cstdint>
#include <functional>

namespace Media {

// A kit decoder called with plain functions: (bytes, length, output, stride, width, height).
using PackedFrameDecodeCall = std::function<int32_t(const uint8_t*, uint32_t, uint8_t*, int32_t, int32_t, int32_t)>;

// Decodes the packet into plane 0 of a packed picture, at `size` cut to the picture's own frame
// size so that the kit never writes past its lines. The call's result, or -1 when the packet or
// the picture has no bytes.
int32_t decodeIntoPackedPicture(const Mem::Section& packet, const OwnedPicture& picture, const FrameSize& size,
                                const PackedFrameDecodeCall& decode);

} // namespace Media
