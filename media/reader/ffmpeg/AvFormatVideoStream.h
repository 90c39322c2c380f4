#pragma once

#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatStream.h"

namespace Media {

class AvFormatVideoStream : public AvFormatStream, public VideoStream
{
public:
    AvFormatVideoStream(AvFormatContainer* container, AVStream* stream);

    Mem::Section getPacketByIndex(int index) override;
    Mem::Section getData() override;
    void consume(int bytes) override;
    // The AVCodecParameters of the stream, which FFmpeg's decoder is opened from.
    void* codecContext() override;

    // The stream's duration where its time base is the frame period (AVI, DV). Where it is not
    // (ASF, FLV: milliseconds) the duration is the end time of the file, and the frames are the
    // frame periods from the stream's first timestamp to it. Else the index entries, else 0.
    int frameCount() override;
    qint64 displayDelta(int pos) override;
    void decoderInitialized() override {}
    // A delay the decoder knows replaces the look-back kept for an unknown one: the bound on held
    // bytes then keeps only the packets the decoder has taken past its next picture, plus two.
    void setDecoderDelay(int packets) override;
};

} // namespace Media
