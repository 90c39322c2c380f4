#pragma once

#include <cstdint>
#include <memory>

struct AVBufferPool;
struct AVDVProfile;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

namespace Media {

// The packets of a raw DV file (a run of fixed-size frames of DIF sequences), read from the I/O
// context of libavformat's DV demuxer once it has opened the file and found its streams.
// libavformat's demuxer reads each frame into a buffer of its own and av_read_frame then copies
// the whole frame into the packet; here each frame is read straight into the packet's buffer, from
// a pool. The packets are libavformat's: the picture, then the sound of each stereo pair of the
// frame, with the same bytes, times, flags, positions and errors. One difference: a frame cut short
// by the end of the file is an error here, where libavformat fills its missing part with bytes of
// the frame before.
class DvFrameReader
{
public:
    // A reader for `context` when it is libavformat's raw DV demuxer on a seekable file of any
    // profile but 720p (whose sound is split over pairs of frames), positioned at its first frame;
    // null for anything else, which av_read_frame reads as before.
    static std::unique_ptr<DvFrameReader> open(AVFormatContext* context);
    ~DvFrameReader();
    DvFrameReader(const DvFrameReader&) = delete;
    DvFrameReader& operator=(const DvFrameReader&) = delete;

    // As av_read_frame: 0 with the next packet in `packet` (which must be blank), AVERROR_EOF at
    // the end of the file, another negative code on an error, after which reading goes on with the
    // next frame.
    int read(AVPacket* packet);
    // As av_seek_frame on the video stream: the next packet is the picture of `frame`, clamped to
    // the last whole frame of the file. False when the file cannot be positioned.
    bool seek(int64_t frame);

private:
    DvFrameReader(AVIOContext* io, const AVDVProfile* profile, int64_t dataOffset);
    int readFrame(AVPacket* packet);
    bool takeAudio(AVPacket* packet);
    // The frame's sound into the stereo pairs' buffers; the bytes of each pair's packet, 0 for none.
    int extractAudio(const uint8_t* frame);

    AVIOContext* m_io;
    const AVDVProfile* m_profile;
    int64_t m_dataOffset;
    int m_videoIndex = 0;
    // The video stream's rate as the stream analysis found it, which the frames' durations follow.
    int m_rateNumerator = 0;
    int m_rateDenominator = 0;
    // The stream of each stereo pair; -1 where the file had no such stream when it was opened.
    int m_audioIndex[4] = {-1, -1, -1, -1};
    int64_t m_frames = 0;
    int64_t m_framePosition = 0;
    int m_pairs = 0;
    int m_audioSize[4] = {};
    // Kept across frames as libavformat keeps them: a frame whose sound cannot be read hands out
    // the sound of the frame before.
    uint8_t m_audio[4][8192] = {};
    AVBufferPool* m_videoPool = nullptr;
    int m_videoPoolSize = 0;
    AVBufferPool* m_audioPool = nullptr;
};

} // namespace Media
