#pragma once

#include "media/reader/mxf/MxfDataStream.h"

namespace Media {

// A data component of an interleaved MXF file; the container owns the packet reader.
class Op1aDataStream : public MxfDataStream
{
public:
    using MxfDataStream::MxfDataStream;
};

} // namespace Media
