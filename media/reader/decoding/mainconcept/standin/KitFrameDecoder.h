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
    // Null when libavcodec has no such decoder. The frame size, when given, is the whole picture's:
    // Motion JPEG whose JPEGs are half as high is then taken as two fields to weave.
    static KitFrameDecoder* create(AVCodecID codecId, int width = 0, int height = 0);
    ~KitFrameDecoder();
    KitFrameDecoder(const KitFrameDecoder&) = delete;
    KitFrameDecoder& operator=(const KitFrameDecoder&) = delete;

    // Decodes the frame into `width` x `height` pixels of the layout `fourCc` at `output`, lines
    // `stride` bytes apart: 0 on success, FieldAlone when a decoder made with a frame size gave one
    // field of half its height (it takes fields for what they are only on its first frame), else a
    // negative libavcodec error.
    static constexpr int FieldAlone = 1;
    int decode(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width, int32_t height,
               uint32_t fourCc);

private:
    KitFrameDecoder() = default;

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_picture = nullptr;
    SwsContext* m_scaler = nullptr;
    // The frame height the decoder was made for; 0 when none was given.
    int m_frameHeight = 0;
};

} // namespace Media::Kit
