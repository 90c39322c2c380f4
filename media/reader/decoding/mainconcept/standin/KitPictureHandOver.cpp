#include "media/reader/decoding/mainconcept/standin/KitPictureHandOver.h"

#include "core/mem/PoolAllocator.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>
#include <new>

namespace Media::Kit {

namespace {

// libavcodec's widest vector alignment; line starts and strides keep it.
constexpr int pictureAlignment = 64;

struct PooledPictureBuffer
{
    Mem::BlockPtr block;
};

void releasePooledPictureBuffer(void* opaque, uint8_t*)
{
    delete static_cast<PooledPictureBuffer*>(opaque);
}

int alignUp(int value, int alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// H.264's 8-bit 4:2:0 pictures are decoded into the 4:2:2 layout with their chroma on every other
// line: handing one over then repeats the chroma lines into the lines between, instead of copying
// the whole picture into the frame's planes. libavcodec's H.264 decoder addresses its planes only
// through their line sizes, so the lines between are never read or written by it.
bool isLineDoubled(const AVCodecContext* context, const AVFrame* picture)
{
    return context->codec_id == AV_CODEC_ID_H264
        && (picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P);
}

} // namespace

int getPooledPictureBuffer(AVCodecContext* context, AVFrame* picture, int flags)
{
    const bool planar422 = picture->format == AV_PIX_FMT_YUV422P || picture->format == AV_PIX_FMT_YUVJ422P;
    const bool lineDoubled = isLineDoubled(context, picture);
    if (!context->codec || !(context->codec->capabilities & AV_CODEC_CAP_DR1) || (!planar422 && !lineDoubled)
        || picture->width <= 0 || picture->height <= 0)
        return avcodec_default_get_buffer2(context, picture, flags);
    // The decoder writes whole macroblocks past the visible picture: the sizes and line alignment
    // libavcodec asks of any buffer it is given.
    int width = picture->width;
    int height = picture->height;
    int lineAlignment[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(context, &width, &height, lineAlignment);
    for (int p = 0; p < 3; ++p) {
        if (lineAlignment[p] <= 0 || pictureAlignment % lineAlignment[p] != 0)
            return avcodec_default_get_buffer2(context, picture, flags);
    }
    const int lumaStride = alignUp(width, pictureAlignment);
    const int chromaStride = alignUp((width + 1) / 2, pictureAlignment);
    const qint64 lumaBytes = qint64(lumaStride) * height;
    // A 4:2:0 picture's chroma lines go on every other line of the 4:2:2 planes.
    const qint64 chromaBytes = qint64(chromaStride) * (lineDoubled ? 2 * ((height + 1) / 2) : height);
    // Room to align the start, and a line of slack after the last plane for vector reads.
    const qint64 total = pictureAlignment + lumaBytes + 2 * chromaBytes + lumaStride + pictureAlignment;
    if (total > INT32_MAX)
        return avcodec_default_get_buffer2(context, picture, flags);
    auto* buffer = new (std::nothrow) PooledPictureBuffer;
    if (!buffer)
        return AVERROR(ENOMEM);
    buffer->block = Mem::Block::create(total, Mem::picturePool());
    if (!buffer->block) {
        delete buffer;
        return AVERROR(ENOMEM);
    }
    uint8_t* base = buffer->block->data();
    uint8_t* start = base + (pictureAlignment - reinterpret_cast<quintptr>(base) % pictureAlignment) % pictureAlignment;
    picture->buf[0] = av_buffer_create(base, int(total), &releasePooledPictureBuffer, buffer, 0);
    if (!picture->buf[0]) {
        delete buffer;
        return AVERROR(ENOMEM);
    }
    picture->data[0] = start;
    picture->data[1] = start + lumaBytes;
    picture->data[2] = start + lumaBytes + chromaBytes;
    picture->linesize[0] = lumaStride;
    picture->linesize[1] = lineDoubled ? 2 * chromaStride : chromaStride;
    picture->linesize[2] = picture->linesize[1];
    picture->extended_data = picture->data;
    // Marks the picture as ours: no buffer of libavcodec's has this as its opaque value.
    picture->opaque = buffer;
    return 0;
}

Mem::BlockPtr pooledPictureBlock(const AVFrame* picture)
{
    if (!picture || !picture->buf[0] || picture->buf[1] || !picture->opaque
        || av_buffer_get_opaque(picture->buf[0]) != picture->opaque)
        return {};
    return static_cast<const PooledPictureBuffer*>(picture->opaque)->block;
}

bool handOverPooledPicture(const AVFrame* picture, HandedOverPicture* handedOver)
{
    Mem::BlockPtr block = pooledPictureBlock(picture);
    if (!block)
        return false;
    const bool lineDoubled = picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P;
    for (int p = 0; p < 3; ++p) {
        handedOver->planes[p] = picture->data[p];
        handedOver->strides[p] = p > 0 && lineDoubled ? picture->linesize[p] / 2 : picture->linesize[p];
    }
    if (lineDoubled) {
        // Line y of the 4:2:2 planes shows chroma line y / 2: each decoded line goes into the one below.
        const int chromaWidth = (picture->width + 1) / 2;
        for (int p = 1; p < 3; ++p) {
            const ptrdiff_t stride = handedOver->strides[p];
            for (int y = 1; y < picture->height; y += 2) {
                uint8_t* line = handedOver->planes[p] + y * stride;
                std::memcpy(line, line - stride, size_t(chromaWidth));
            }
        }
    }
    handedOver->block = std::move(block);
    return true;
}

} // namespace Media::Kit
