/*
 * Wraps one libavcodec decoder so that each call turns one compressed frame into a packed YUYV
 * picture in the caller's memory. The packet and picture made at creation are reused by every
 * decode and left empty between calls. Opening and freeing the context happen under the shared
 * FFmpeg lock.
 */
#include "media/reader/decoding/mainconcept/standin/KitFrameDecoder.h"

#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureCopy.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <QtCore/QMutexLocker>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <new>

namespace Media::Kit {

KitFrameDecoder* KitFrameDecoder::create(AVCodecID codecId, int width, int height)
{
    auto* decoder = new (std::nothrow) KitFrameDecoder;
    if (!decoder)
        return nullptr;
    QMutexLocker locker(ffmpegGlobalInitLock());
    const AVCodec* codec = avcodec_find_decoder(codecId);
    decoder->m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
    decoder->m_packet = av_packet_alloc();
    decoder->m_picture = av_frame_alloc();
    if (decoder->m_context) {
        decoder->m_context->err_recognition |= AV_EF_EXPLODE;
        decoder->m_context->width = decoder->m_context->coded_width = width;
        decoder->m_context->height = decoder->m_context->coded_height = height;
        decoder->m_frameHeight = height;
    }
    if (!decoder->m_context || !decoder->m_packet || !decoder->m_picture
        || avcodec_open2(decoder->m_context, codec, nullptr) < 0) {
        // The destructor takes this lock itself, so it is released first. Members that were not
        // made are null, which the free functions accept.
        locker.unlock();
        delete decoder;
        return nullptr;
    }
    return decoder;
}

KitFrameDecoder::~KitFrameDecoder()
{
    sws_freeContext(m_scaler);
    av_frame_free(&m_picture);
    QMutexLocker locker(ffmpegGlobalInitLock());
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

int KitFrameDecoder::decode(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width,
                            int32_t height, uint32_t fourCc)
{
    // YUYV takes two bytes a pixel, so 720 pixels need a stride of at least 1440. The size limit
    // keeps data plus padding within an int.
    if (!data || !output || size == 0 || size > uint32_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        || fourCc != FOURCC_YUYV || width <= 0 || height <= 0 || stride < 2 * width)
        return AVERROR(EINVAL);
    // The packet's own buffer ends in the zeroed padding libavcodec may read into; the caller's
    // need not.
    if (av_new_packet(m_packet, int(size)) < 0)
        return AVERROR(ENOMEM);
    std::memcpy(m_packet->data, data, size);
    int result = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (result >= 0)
        result = avcodec_receive_frame(m_context, m_picture);
    if (result < 0)
        return result;
    // Made for 1080 lines, a 540-line picture is one field. An m_frameHeight of 0 never matches,
    // as height is positive here.
    if (m_frameHeight == height && m_picture->height * 2 == height) {
        av_frame_unref(m_picture);
        return FieldAlone;
    }
    frame_tt frame{};
    frame.width = uint32_t(width);
    frame.height = uint32_t(height);
    frame.four_cc = fourCc;
    frame.plane[0] = output;
    frame.stride[0] = stride;
    const bool copied = copyPictureToFrame(m_picture, &frame, &m_scaler);
    av_frame_unref(m_picture);
    return copied ? 0 : AVERROR_INVALIDDATA;
}

} // namespace Media::Kit
