#pragma once

#include "media/reader/container/DataStream.h"
#include "media/reader/mov/MovStream.h"

namespace Mov {
class CaptionTrack;
}

namespace Media {

// The closed captions of one QuickTime caption track, one sample per frame.
class MovDataStream : public DataStream, public MovStream
{
public:
    MovDataStream(QIODevice* device, Mov::CaptionTrack* track);

    int frameCount() override;
    int pos() override { return int(qMin<qint64>(readIndex(), std::numeric_limits<int>::max())); }
    FrameDataList readFrameData() override;
    // A track that ends before the video does stands at its end for frames past it.
    bool seek(qint64 index) { return seekIndex(qMin(index, indexCount()), true); }

    Binary::Section sampleRange(qint64 index, qint64* count) override;
    qint64 indexCount() override;
    std::unique_ptr<AbstractPacket> transform(std::unique_ptr<AbstractPacket> packet) override { return packet; }
};

} // namespace Media
