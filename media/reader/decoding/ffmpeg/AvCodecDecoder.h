#pragma once

#include "media/picture/ColorTable.h"
#include "media/reader/decoding/VideoDecoder.h"

#include <memory>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;

namespace Media {

// Video that libavcodec decodes directly: ProRes, MPEG-4, QuickTime RLE, SVQ3, SpeedHQ and the
// catch-all types, through the codec context of a stream of the FFmpeg container or through one of
// its own made from the encoding. Pictures are handed out over libavcodec's frame buffers, without
// a copy: they stay readable until the next decodeSomeData() or flush().
class AvCodecDecoder : public VideoDecoder
{
public:
    // With the codec parameters of a stream of the FFmpeg container (extra data included), copied into
    // a context of its own.
    AvCodecDecoder(const Encoding& encoding, const AVCodecParameters* streamParameters, const ColorTable& colorTable);
    // With a context of its own, configured from the encoding.
    AvCodecDecoder(const Encoding& encoding, const ColorTable& colorTable);
    ~AvCodecDecoder() override;

    // Opens the codec: 2, or 0 with a warning.
    int initialize() override;
    // 2 a picture is ready, 1 taken without one, 3 a padding packet of a proxy stream, 0 an error.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    // Takes the next picture libavcodec still holds; false when draining fails.
    bool flush() override;
    bool haveFrame() override;
    Picture frame() override;
    void notifySeeked() override;
    // The MPEG-2 picture type for MPEG-2 contexts, else 0.
    int frameType(const Mem::Section& packet) override;
    // Frame threads past the first, plus the reordering depth: what libavcodec reports, and for a
    // coding with B pictures at least what the coding allows (one picture for MPEG-1, -2 and -4
    // part 2 and VC-1, 16 for the others), since libavcodec may learn a deeper one later.
    int packetDelay() const override;

private:
    class AvCodecDecoderPrivate;
    std::unique_ptr<AvCodecDecoderPrivate> d;
};

} // namespace Media
