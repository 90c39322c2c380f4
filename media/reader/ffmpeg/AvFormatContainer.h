#pragma once

#include "media/reader/container/Container.h"
#include "media/reader/packet/PacketPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace Media {

class AvFormatAudioStream;
class AvFormatPacket;
class AvFormatVideoStream;
class DvFrameReader;

// AVI, DV, Windows Media, Flash video and one MXF flavour, read through libavformat. Every video
// stream with an index or a duration and every audio stream of a known coding becomes a stream;
// packets of the others are dropped as the file is read.
class AvFormatContainer : public Container
{
public:
    explicit AvFormatContainer(MediaFileSet fileSet);
    ~AvFormatContainer() override;

    bool initialize() override;

    int videoStreamCount() override;
    int audioStreamCount() override;
    int dataStreamCount() override { return 0; }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int) override { return nullptr; }

    int frameCount() override;
    int pos() override { return m_lastSeekFrame; }
    // Positions every stream at `frame` of the first video stream: the next video packet is that
    // frame's, found by its timestamp.
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override { return m_encoding; }
    AudioEncoding audioEncoding() override { return m_audioEncoding; }
    // r_frame_rate of the first video stream, with the usual NTSC approximations made exact.
    FrameRate frameRate() override;

    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
    // The "timecode" tag libavformat reads from the file (a DV frame's subcode, a header's field).
    Timecode startTimecode() override;
    std::optional<AspectRatio> displayAspectRatio() override { return m_displayAspectRatio; }

    // From the key frames of the first video stream: every frame of an intra-only coding;
    // otherwise libavformat's index where it lists every packet (AVI), else the file is read once
    // through a context of its own, so the streams' reading is not moved. Absent before the
    // first key frame.
    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;

    // Reads the next packet of the file into the buffer of its stream; false at the end of the
    // file or on a read error (readFailed() then tells which).
    bool readPacket();
    // The last read stopped on an error rather than at the end of the file.
    bool readFailed() const { return m_readFailed; }
    AVFormatContext* formatContext() const { return m_context; }
    // Whether libavformat's parsers look into the packets it reads. AVI streams whose codecs come
    // out of them unchanged (same bytes, times, flags and positions) are read without them.
    bool packetsParsed() const;
    // The packets the streams' buffers free, filled again by the next reads.
    const std::shared_ptr<PacketPool<AvFormatPacket>>& packetPool() const { return m_packetPool; }
    // The frame a packet of the first video stream shows, in display order from the stream's start:
    // its presentation time where it has one, else its decode time; -1 without either.
    qint64 frameOfPacket(const AVPacket* packet) const;

    // The encoding of a codec the container has no dedicated lookup for.
    static Encoding encodingTypeFromAvCodecId(int codecId, const FrameSize& size, PixelPacking packing);
    // The container's audio encoding of a codec id; the empty encoding for others.
    static AudioEncoding audioEncodingFromAvCodecId(int codecId);

private:
    void buildStreams();
    void skipParsersWhereTheyChangeNothing();
    // fail(reason), but for a local file that is missing, unreadable or empty: the reader's look
    // at the file system names that better.
    bool refuseUnreadable(const QString& reason);
    Encoding chooseEncoding();
    Encoding dvEncoding(const FrameSize& size, PixelPacking packing);
    Encoding mpeg2Encoding(const FrameSize& size, PixelPacking packing);
    void releaseCustomIo();
    void closeContext();
    bool everyFrameIsKey() const;
    // What a pass over the first video stream's packets finds: its key frames in frame numbers,
    // ascending, and how many packets it holds (-1 when the pass was not made).
    struct KeyFrameScan
    {
        std::vector<int> keys;
        int packets = -1;
    };
    const KeyFrameScan& keyFrameScan();
    const std::vector<int>& keyFrames() { return keyFrameScan().keys; }
    std::vector<int> keyFramesFromIndex() const;
    KeyFrameScan keyFramesByReading() const;
    // Pictures shown in another order than decoded, in a file whose index does not list them all
    // (H.264 with B pictures in FLV): the duration writers give does not count them (flvmux's ends
    // at the last decode time, ffmpeg's a frame past the last picture), so they are counted; so
    // are ASF's, whose header gives only the file's play time.
    bool countsPicturesByReading() const;
    // Puts reading back at the file's first packet, for a seek to the first frame that landed past
    // it; false when the file cannot go there.
    bool seekToFirstPacket();
    // The first video stream's timestamp of a frame, and the frame of one of its packets (-1 when
    // the packet has no time).
    int64_t timestampOfFrame(qint64 frame) const;
    // A blank packet for av_read_frame, from the pool when it holds one; null without memory.
    std::unique_ptr<AvFormatPacket> takePacket();
    void giveBack(std::unique_ptr<AvFormatPacket> packet);
    AvFormatAudioStream* audioStreamOfIndex(int index) const;
    // av_read_frame and av_seek_frame, or their counterparts for raw DV.
    int readAvPacket(AVPacket* packet);
    int seekAv(int streamIndex, int64_t timestamp, int flags);
    qint64 frameOfTimestamp(int64_t timestamp) const;

    std::shared_ptr<PacketPool<AvFormatPacket>> m_packetPool;
    AVFormatContext* m_context = nullptr;
    std::vector<std::unique_ptr<AvFormatVideoStream>> m_videoStreams;
    std::vector<std::unique_ptr<AvFormatAudioStream>> m_audioStreams;
    Encoding m_encoding;
    AudioEncoding m_audioEncoding;
    int m_lastSeekFrame = 0;
    std::optional<AspectRatio> m_displayAspectRatio;
    bool m_customIo = false;
    int m_colourRange = 0;
    bool m_readFailed = false;
    // The file position of the first packet, read before any seek; -1 when unknown.
    int64_t m_firstPacketPosition = -1;
    bool m_seeked = false;
    // Key frames of the first video stream; found on first use.
    std::optional<KeyFrameScan> m_keyFrames;
    // Reads raw DV files frame by frame in place of av_read_frame; null for other files.
    std::unique_ptr<DvFrameReader> m_dvFrames;
};

} // namespace Media
