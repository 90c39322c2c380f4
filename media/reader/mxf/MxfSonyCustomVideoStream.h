#pragma once

#include "media/reader/mxf/MxfVideoStream.h"

namespace Media {

// The video of a Sony custom file, whose packets are chunks of frames: seeks land on the chunk
// that holds a frame, and decoding starts at that chunk's first frame.
class MxfSonyCustomVideoStream : public MxfVideoStream
{
public:
    MxfSonyCustomVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding);

    bool seek(int frame) override;
    std::optional<int> gopStartToDecode(int frame) override;
    int framesPerPacket() const { return m_framesPerPacket; }

private:
    int m_framesPerPacket;
};

} // namespace Media
