#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Media::Kit {

// A libavcodec decoder of intra-only frames (DV, Motion JPEG) that decodes one whole frame per
// call straight into a caller's packed picture, the way the kit's plain-function decoders work.
class KitFrameDecoder
{
public:
    // Null when libavcodec has no such decoder.
    static KitFrameDecoder* create(AVCodecID codecId);
    ~KitFrameDecoder();
    KitFrameDecoder(const KitFrameDecoder&) = delete;
    KitFrameDecoder& operator=(const KitFrameDecoder&) = delete;

    // Decodes the frame into `width` x `height` pixels of the layout `fourCc` at `output`, lines
    // `stride` bytes apart: 0 on success, else a negative libavcodec error.
    int decode(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width, int32_t height,
               uint32_t fourCc);

private:
    KitFrameDecoder() = default;

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_picture = nullptr;
    SwsContext* m_scaler = nullptr;
};

} // namespace Media::Kit
