#pragma once

namespace Media {

// Where a decoder puts the planes of one picture in a single buffer: strides, byte offsets and sizes
// of up to four planes, the total size and the alignment of the buffer's start in bytes (0: any).
struct FrameLayout
{
    int width = 0;
    int height = 0;
    int planeCount = 0;
    int strides[4] = {0, 0, 0, 0};
    int planeOffsets[4] = {0, 0, 0, 0};
    int totalSize = 0;
    int planeHeights[4] = {0, 0, 0, 0};
    int planeWidths[4] = {0, 0, 0, 0};
    int alignment = 0;
};

} // namespace Media
