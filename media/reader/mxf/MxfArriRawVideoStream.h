#pragma once

#include "media/reader/mxf/MxfVideoStream.h"

namespace Media {

// The video of an ARRI RAW file: counted, seekable and grouped like any MXF video, but this
// platform has no decoder for its essence, so it hands out no packets.
class MxfArriRawVideoStream : public MxfVideoStream
{
public:
    using MxfVideoStream::MxfVideoStream;

    // Always empty, with a warning.
    Mem::Section data() override;
};

} // namespace Media
