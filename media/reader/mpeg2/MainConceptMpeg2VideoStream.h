#pragma once

#include "media/encoding/Encoding.h"
#include "media/format/AspectRatio.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2Stream.h"
#include "media/values/Rational.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

struct mp2demux_stream_format_tt;

namespace Media {

// The video stream of an MPEG-2 program. It learns the groups of pictures as samples pass by
// (which frames each covers, whether it began with a GOP start) and seeks by them. Times are the
// demultiplexer's presentation times in 27 MHz ticks; a frame's index is its time from the first
// frame, rounded to whole frames.
class MainConceptMpeg2VideoStream : public MainConceptMpeg2Stream, public VideoStream
{
public:
    struct GopInfo
    {
        bool header = false;
        int start = 0;
        int min = -1;
        int max = -1;
    };

    MainConceptMpeg2VideoStream(MainConceptMpeg2Container* container, int streamIndex);
    ~MainConceptMpeg2VideoStream() override;

    // Takes the first time, frame rate, frame count, coding and size from the demultiplexer's
    // description; false, with a warning, for a rate or coding that cannot be read.
    bool setUp(const mp2demux_stream_format_tt& format);
    // Why the last setUp() refused the stream, as the end of a sentence about it ("its frame rate
    // 20/1 is not one that is read"); empty after a success.
    QString setUpFailure() const;

    Mem::Section getPacketByIndex(int index) override { return packetByIndex(index); }
    Mem::Section getData() override { return currentData(); }
    void consume(int bytes) override { consumeBytes(bytes); }
    bool readFailed() override { return stepFailed(); }
    void* codecContext() override { return nullptr; }

    int frameCount() override;
    qint64 displayDelta(int) override { return 0; }
    // Seeks back to the start of the file once the decoder has its set-up.
    void decoderInitialized() override;

    // A stream cut inside a group of pictures (its first picture starts no group, so the
    // demultiplexer cannot seek to it): frame 0 becomes the first picture that starts a group, as the
    // pictures before it refer to ones the cut lost. Called once the first packet is read; true when
    // frame 0 moved (the stream is then at its new frame 0).
    bool startAtFirstGroupIfCut();
    // The first frame a seek may name: below 0 when pictures of the first group are shown before
    // frame 0 (decoded on the way to it).
    int lowestFrame() const;
    // Positions the container at the group of pictures that holds `frame`.
    bool seekPosForPos(int frame);
    // After a seek that reached `reached` rather than the time asked for: reads on, keeping nothing,
    // until the samples before `frame` are passed.
    bool dropFrames(qint64 reached, int frame);
    std::optional<int> gopStartToDecode(int frame);
    int gopStartAtOrAfter(int frame);
    Encoding encoding() const;
    // The shape of the picture the stream's first sequence header states (MPEG-1 and MPEG-2); null
    // before a packet brought one, for H.264 and where the header states none.
    AspectRatio displayAspectRatio() const;
    Rational frameRate() const;
    void setDominance(int dominance);

    // Ticks per frame, the frame index of a time, and the time to seek to for a frame.
    qint64 ticksPerFrame() const;
    qint64 indexOfTime(qint64 time) const;
    qint64 seekTime(int frame) const;
    // The group of pictures that holds `frame`, as far as the stream has seen it.
    std::optional<GopInfo> findGop(int frame) const;

protected:
    void noteSample(qint64 time, bool gopStart) override;
    AbstractPacket* takeInPacket(AbstractPacket* packet) override;
    void onReset() override;
    void onDiscard() override;

private:
    bool ensureGopInfo(int frame);
    // After a GOP question: back to the packet the stream was to give next.
    void restorePosition(const std::optional<int>& position);
    void forgetGopInProgress();

    class MainConceptMpeg2VideoStreamPrivate;
    std::unique_ptr<MainConceptMpeg2VideoStreamPrivate> d;
};

} // namespace Media
