#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/IndexedMxfStream.h"

#include <memory>

namespace Media {

// The video of an MXF file: one picture component read edit unit by edit unit. Where the index
// calls a predicted picture a key frame, the picture's own header decides.
class MxfVideoStream : public IndexedMxfStream, public VideoStream
{
public:
    MxfVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding);
    ~MxfVideoStream() override;

    Mem::Section getPacketByIndex(int index) override { return packetByIndex(index); }
    Mem::Section getData() override { return data(); }
    void consume(int bytes) override { IndexedMxfStream::consume(bytes); }
    void* codecContext() override { return nullptr; }
    int frameCount() override { return IndexedMxfStream::frameCount(); }
    qint64 displayDelta(int pos) override { return displayOffset(pos); }
    // Where the index tells the display order: the frame the packet getData() hands out shows.
    std::optional<qint64> displayFrameOfCurrentPacket() override;
    bool readsApartFromOtherStreams() const override { return true; }

    const Encoding& encoding() const;

protected:
    bool essenceAllowsKeyFrame(int editUnit) override;
    // MPEG-2 whose one sequence header comes with the first picture (mpeg2enc's): the header,
    // before a later group of pictures that decoding starts at.
    QByteArray bytesBeforeFirstPacket(int editUnit) override;

private:
    class MxfVideoStreamPrivate;
    std::unique_ptr<MxfVideoStreamPrivate> d;
};

} // namespace Media
