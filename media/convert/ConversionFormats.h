#pragma once

#include "media/format/FrameFormat.h"

namespace Media {

class Picture;

// The source and destination formats of a conversion, with their display rectangles placed where
// the conversion reads and writes: windows of unequal sizes are centred in their frames, extra
// lines of equal sizes are matched, and a field-order change moves the destination down a line.
class ConversionFormats
{
public:
    ConversionFormats(const Picture& source, const Picture& destination);

    const FrameFormat& destination() const { return m_destination; }
    const FrameFormat& source() const { return m_source; }

private:
    FrameFormat m_destination;
    FrameFormat m_source;
};

} // namespace Media
