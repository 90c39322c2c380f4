#pragma once

#include "media/encoding/Encoding.h"
#include "media/picture/ColorTable.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mov/MovStream.h"
#include "media/reader/mov/PacketTransformer.h"
#include "media/time/FrameRate.h"

namespace Mov {
class VideoTrack;
}

namespace Media {

// The video of one QuickTime/MP4 video track: its encoding from the sample description, its rate,
// and its samples, H.264 and HEVC ones turned into byte streams.
class MovVideoStream : public VideoStream, public MovStream
{
public:
    MovVideoStream(QIODevice* device, Mov::VideoTrack* track);
    ~MovVideoStream() override;

    Mem::Section getPacketByIndex(int index) override { return packetAt(index); }
    Mem::Section getData() override { return fetchData(); }
    void consume(int bytes) override { consumeBytes(bytes); }
    void* codecContext() override { return nullptr; }
    bool seek(qint64 index) { return seekIndex(index); }

    int frameCount() override;
    qint64 displayDelta(int pos) override;
    std::optional<qint64> displayFrameOfCurrentPacket() override;
    bool readsApartFromOtherStreams() const override { return true; }

    Binary::Section sampleRange(qint64 index, qint64* count) override;
    qint64 indexCount() override;
    // The samples a cut keeps before its edit come before frame 0.
    qint64 firstIndex() override;
    std::unique_ptr<AbstractPacket> transform(std::unique_ptr<AbstractPacket> packet) override;

    // Resolves the encoding and installs the packet transformer; false refuses the stream, with
    // what is wrong with the track in `*reason` (a phrase, without the file's name).
    bool initialize(QString* reason);
    void setAcceptAnyMpeg4Part2(bool accept) { m_acceptAnyMpeg4Part2 = accept; }
    bool acceptAnyMpeg4Part2() const { return m_acceptAnyMpeg4Part2; }
    void setBitDepth(int bits) { m_bitDepth = bits; }

    Mov::VideoTrack* videoTrack() const;
    Encoding encoding() const { return m_encoding; }
    ColorTable colorTable() const;
    // The media time scale over the frame duration, normalised to the broadcast rates.
    FrameRate frameRate() const;
    FrameRate averageFrameRate() const;
    qint64 timeForFrame(qint64 frame) const;
    qint64 frameForTime(qint64 time) const;

    // T/d in lowest terms, the near-broadcast ratios taken as the broadcast rates they stand for.
    static FrameRate normalisedRate(qint64 timeScale, qint64 duration);
    // A rate from a mean frames per second; `broadcastWindows` takes 23.95..23.99 and the like as
    // the broadcast rates.
    static FrameRate rateFromAverage(double fps, bool broadcastWindows);

private:
    Encoding m_encoding;
    std::unique_ptr<PacketTransformer> m_transformer;
    bool m_acceptAnyMpeg4Part2 = false;
    int m_bitDepth = 8;
};

} // namespace Media
