#pragma once

#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatStream.h"

#include <memory>

struct AVPacket;

namespace Media {

class AvFormatVideoStream : public AvFormatStream, public VideoStream
{
public:
    AvFormatVideoStream(AvFormatContainer* container, AVStream* stream);
    ~AvFormatVideoStream() override;

    // H.264 and HEVC whose parameter sets sit in a configuration record (FLV's, and any other
    // stream libavformat gives length-prefixed NAL units) reach the decoders as a byte stream with
    // the parameter sets in band, as they read every other container's: `packet`, just read, is
    // converted in place. False, with a warning, when the conversion fails; the packet is then
    // empty.
    bool toByteStream(AVPacket* packet);
    // After a seek: the next key frame gets the parameter sets again.
    void restartByteStream();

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
    // From the current packet's presentation time where libavformat gives one (FLV's composition
    // times): a seek's run-up then leaves out the disposable pictures before its frame, as it does
    // in MOV.
    std::optional<qint64> displayFrameOfCurrentPacket() override;
    void decoderInitialized() override {}
    // A delay the decoder knows replaces the look-back kept for an unknown one: the bound on held
    // bytes then keeps only the packets the decoder has taken past its next picture, plus two.
    void setDecoderDelay(int packets) override;

private:
    class AvFormatVideoStreamPrivate;
    std::unique_ptr<AvFormatVideoStreamPrivate> d;
};

} // namespace Media
