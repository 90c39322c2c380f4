#pragma once

#include "media/reader/container/DataStream.h"
#include "media/reader/mxf/IndexedMxfStream.h"

namespace Media {

// The SMPTE 436 ANC data of an MXF file: one data element per edit unit, each turned into the
// ancillary packets of its frame (data kind 300, "mxfData").
class MxfDataStream : public IndexedMxfStream, public DataStream
{
public:
    static constexpr int mxfDataKind = 300;

    MxfDataStream(Mxf::PacketReader* reader, int component);

    int frameCount() override { return IndexedMxfStream::frameCount(); }
    int pos() override { return position(); }
    // The 8-bit packets of the next frame's element; an empty list at the end or on a bad read.
    FrameDataList readFrameData() override;

    // The 8-bit packets of one ANC data element, up to its first bad packet; 10-bit packets and
    // packets whose sample count does not fit their payload are passed over with a warning.
    static FrameDataList parseAncElement(const QByteArray& element);
};

} // namespace Media
