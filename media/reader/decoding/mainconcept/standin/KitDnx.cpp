#include "core/async/FfmpegGlobalInitLock.h"
#include "media/convert/PixelRows.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureCopy.h"
#include "media/reader/decoding/mainconcept/standin/dnxhr.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/intreadwrite.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace Media::Kit {

namespace {

// A VC-3 frame header is 640 bytes; the fields read here lie within its first 48.
constexpr uint32_t dnxHeaderBytes = 0x280;

QMutex& dnxStateLock()
{
    static QMutex lock;
    return lock;
}

bool& dnxInitialized()
{
    static bool initialized = false;
    return initialized;
}

struct DnxFrameHeader
{
    uint32_t compressionId = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0;
    bool interlaced = false;
};

// The header prefixes of DNxHD (4:2:2 and 4:4:4) and of DNxHR, whose prefix carries its data offset.
bool readDnxHeader(const uint8_t* data, uint32_t size, DnxFrameHeader& header)
{
    if (!data || size < dnxHeaderBytes)
        return false;
    // The prefix is the first five bytes; the sixth varies.
    const uint64_t prefix = uint64_t(AV_RB32(data)) << 16 | uint64_t(data[4]) << 8;
    const uint64_t dataOffset = prefix >> 16;
    const bool hr = (prefix & 0xFFFF0000FFFFULL) == 0x0300 && dataOffset >= 0x280 && dataOffset <= 0x2170
        && (dataOffset & 3) == 0;
    if (prefix != 0x000002800100ULL && prefix != 0x000002800200ULL && !hr)
        return false;
    header.interlaced = data[5] & 2;
    header.height = AV_RB16(data + 0x18);
    header.width = AV_RB16(data + 0x1A);
    switch (data[0x21] >> 5) {
    case 1:
        header.bitDepth = 8;
        break;
    case 2:
        header.bitDepth = 10;
        break;
    case 3:
        header.bitDepth = 12;
        break;
    default:
        header.bitDepth = 0;
        break;
    }
    header.compressionId = AV_RB32(data + 0x28);
    return header.width > 0 && header.height > 0;
}

// libavcodec's slice jobs, as AVCodecContext::execute2 runs them.
using SliceJob = int (*)(AVCodecContext*, void*, int, int);
using SliceRunner = int (*)(AVCodecContext*, SliceJob, void*, int*, int);

// Lines of the picture one of libavcodec's DNx slice jobs decodes: a row of 16-line macroblocks, of a
// frame or of each field.
constexpr int dnxMacroblockLines = 16;
// The longest line of a picture decoded into the output itself: DNxHR's 8192 pixels.
constexpr int maxLentLineBytes = 8192 * 2;

struct KitDnxDecoder
{
    uint32_t compressionId = 0;
    uint32_t componentOrder = DNX_COMPONENT_ORDER_YUYV;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    // The padded copy of a compressed frame that libavcodec reads, kept for the next frame.
    AVBufferRef* input = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    bool decoded = false;
    KitPictureColour lastColour;

    // The packed 4:2:2 picture is written by the slice jobs, each packing the rows it has just decoded
    // while the others still decode: packed after the decode, the picture kept one core busy and the
    // other idle for a tenth of the frame's time. libavcodec's DNx decoder runs one job per row of
    // macroblocks (each field's rows in a pass of their own), handing the jobs the picture it asked a
    // buffer for. A decode whose jobs did not cover every line once is packed whole afterwards, or,
    // where it was decoded into the output itself (lendOutput), refused.
    SliceRunner codecSliceRunner = nullptr;
    SliceJob rowJob = nullptr;
    // The picture libavcodec took a buffer for last, which the slice jobs of this frame fill.
    const AVFrame* bufferPicture = nullptr;
    uint8_t* bandOutput = nullptr;
    uint32_t bandOutputSize = 0;
    // Buffers taken and passes run for the frame; a frame that took another buffer midway (a field of
    // another size) is packed whole.
    int buffers = 0;
    int passes = 0;
    int passesWanted = 0;
    // Lines each job of the packing pass packs: a row of macroblocks of the frame, or of both fields.
    int bandLines = 0;
    std::atomic<int> linesPacked{0};

    ~KitDnxDecoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_buffer_unref(&input);
        QMutexLocker locker(ffmpegGlobalInitLock());
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }

    int32_t writeRgb(uint8_t* output, uint32_t outputSize)
    {
        const int width = picture->width;
        const int height = picture->height;
        if (uint64_t(width) * height * 3 > outputSize)
            return DNX_BUFFER_TOO_SMALL;
        scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(picture->format), width, height,
                                      AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!scaler)
            return DNX_DECODE_FAILED;
        // The frame's own matrix and range, as libavfilter's scaler takes them.
        const int matrix = picture->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(picture->colorspace);
        sws_setColorspaceDetails(scaler, sws_getCoefficients(matrix), picture->color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        uint8_t* planes[4] = {output, nullptr, nullptr, nullptr};
        int strides[4] = {width * 3, 0, 0, 0};
        return sws_scale(scaler, picture->data, picture->linesize, 0, height, planes, strides) > 0 ? DNX_NO_ERROR
                                                                                                   : DNX_DECODE_FAILED;
    }

    static int getBuffer(AVCodecContext* context, AVFrame* frame, int flags)
    {
        auto* self = static_cast<KitDnxDecoder*>(context->opaque);
        self->bufferPicture = frame;
        if (++self->buffers == 1 && self->lendOutput(context, frame))
            return 0;
        return avcodec_default_get_buffer2(context, frame, flags);
    }

    // Lends the output to libavcodec as the planes of an 8-bit 4:2:2 picture whose every line holds
    // its Y, Cb and Cr lines side by side: as many bytes as the packed line that replaces it. Each
    // line is then packed where it was decoded, and the picture costs the memory traffic of one
    // picture, not of a planar one and a packed one. Only where no line of the decode is longer
    // than the packed one (no macroblock sticks out on the right), the planes keep libavcodec's
    // alignment and the output holds the lines of the last row of macroblocks.
    bool lendOutput(AVCodecContext* context, AVFrame* frame)
    {
        const int width = frame->width;
        const int height = frame->height;
        if (!bandOutput || frame->format != AV_PIX_FMT_YUV422P || width <= 0 || height <= 0
            || width > maxLentLineBytes / 2)
            return false;
        int codedWidth = width;
        int codedHeight = height;
        int lineAlignment[AV_NUM_DATA_POINTERS] = {};
        avcodec_align_dimensions2(context, &codedWidth, &codedHeight, lineAlignment);
        const int stride = width * 2;
        const size_t alignment = av_cpu_max_align();
        if (codedWidth != width || width % dnxMacroblockLines != 0 || uintptr_t(bandOutput) % alignment != 0
            || size_t(width) % alignment != 0 || size_t(width / 2) % alignment != 0
            || uint64_t(stride) * uint64_t(codedHeight) > bandOutputSize)
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            if (lineAlignment[plane] > 0 && stride % lineAlignment[plane] != 0)
                return false;
        }
        frame->buf[0] = av_buffer_create(bandOutput, bandOutputSize, &keepLentOutput, nullptr, 0);
        if (!frame->buf[0])
            return false;
        frame->data[0] = bandOutput;
        frame->data[1] = bandOutput + width;
        frame->data[2] = bandOutput + width + width / 2;
        for (int plane = 0; plane < 3; ++plane)
            frame->linesize[plane] = stride;
        frame->extended_data = frame->data;
        return true;
    }

    // The output stays the caller's.
    static void keepLentOutput(void*, uint8_t*) {}

    // Lines [first, end) of the lent output, each from its planar form to its packed one.
    static void packLentLines(const AVFrame* frame, int first, int end)
    {
        const int width = frame->width;
        const ptrdiff_t stride = frame->linesize[0];
        alignas(64) uint8_t planar[maxLentLineBytes];
        for (int y = first; y < end; ++y) {
            uint8_t* line = frame->data[0] + y * stride;
            std::memcpy(planar, line, size_t(width) * 2);
            planarRowToYuyv(planar, planar + width, planar + width + width / 2, width, line);
        }
    }

    // The decoder's execute2: the pass that completes the frame's rows runs packRow in place of the
    // codec's job. An interlaced frame is decoded a field a pass, so only the second pass finds a row
    // of both fields decoded.
    static int runSlices(AVCodecContext* context, SliceJob job, void* argument, int* results, int count)
    {
        auto* self = static_cast<KitDnxDecoder*>(context->opaque);
        const auto* frame = static_cast<const AVFrame*>(argument);
        const int pass = ++self->passes;
        const bool ours = self->bandOutput && frame && frame == self->bufferPicture;
        const bool interlaced = ours && frame->interlaced_frame;
        if (!ours || pass != (interlaced ? 2 : 1) || frame->width <= 0 || frame->height <= 0
            || uint64_t(frame->width) * frame->height * 2 > self->bandOutputSize)
            return self->codecSliceRunner(context, job, argument, results, count);
        self->rowJob = job;
        self->passesWanted = pass;
        self->bandLines = interlaced ? 2 * dnxMacroblockLines : dnxMacroblockLines;
        return self->codecSliceRunner(context, &packRow, argument, results, count);
    }

    static int packRow(AVCodecContext* context, void* argument, int row, int thread)
    {
        auto* self = static_cast<KitDnxDecoder*>(context->opaque);
        const int result = self->rowJob(context, argument, row, thread);
        const auto* frame = static_cast<const AVFrame*>(argument);
        const int first = row * self->bandLines;
        const int end = std::min(first + self->bandLines, frame->height);
        if (first >= end)
            return result;
        if (frame->data[0] == self->bandOutput)
            packLentLines(frame, first, end);
        else if (!packPlanar422LinesToYuyv(frame, self->bandOutput, ptrdiff_t(frame->width) * 2, first, end))
            return result;
        self->linesPacked.fetch_add(end - first, std::memory_order_relaxed);
        return result;
    }

    int32_t writeYuyv(uint8_t* output, uint32_t outputSize)
    {
        const int width = picture->width;
        const int height = picture->height;
        if (uint64_t(width) * height * 2 > outputSize)
            return DNX_BUFFER_TOO_SMALL;
        frame_tt frame{};
        frame.width = uint32_t(width);
        frame.height = uint32_t(height);
        frame.four_cc = FOURCC_YUYV;
        frame.plane[0] = output;
        frame.stride[0] = width * 2;
        return copyPictureToFrame(picture, &frame, &scaler) ? DNX_NO_ERROR : DNX_DECODE_FAILED;
    }

    // The frame's one copy: into `input` with libavcodec's zeroed padding after it, referenced by
    // `packet`. The buffer is reused once libavcodec has let go of it, so a stream of frames is not
    // an allocation each.
    bool fillInput(const uint8_t* data, uint32_t size)
    {
        if (size > uint32_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
            return false;
        const size_t needed = size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE;
        if (!input || !av_buffer_is_writable(input) || input->size < needed) {
            av_buffer_unref(&input);
            input = av_buffer_alloc(needed);
            if (!input)
                return false;
        }
        std::memcpy(input->data, data, size);
        std::memset(input->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        packet->buf = av_buffer_ref(input);
        if (!packet->buf)
            return false;
        packet->data = input->data;
        packet->size = int(size);
        return true;
    }

    int32_t decode(const uint8_t* data, uint32_t size, uint8_t* output, uint32_t outputSize)
    {
        DnxFrameHeader header;
        if (!readDnxHeader(data, size, header))
            return DNX_INVALID_FRAME;
        if (header.compressionId != compressionId)
            return DNX_COMPRESSION_MISMATCH;
        if (!fillInput(data, size))
            return DNX_OUT_OF_MEMORY;
        const bool packInBands = componentOrder == DNX_COMPONENT_ORDER_YUYV && codecSliceRunner;
        bandOutput = packInBands ? output : nullptr;
        bandOutputSize = outputSize;
        bufferPicture = nullptr;
        buffers = 0;
        passes = 0;
        passesWanted = 0;
        linesPacked.store(0, std::memory_order_relaxed);
        int result = avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        if (result >= 0)
            result = avcodec_receive_frame(context, picture);
        bandOutput = nullptr;
        bufferPicture = nullptr;
        if (result < 0)
            return DNX_DECODE_FAILED;
        decoded = true;
        lastColour = kitPictureColourOf(picture);
        const bool packed = packInBands && buffers == 1 && passes == passesWanted
            && linesPacked.load(std::memory_order_relaxed) == picture->height;
        int32_t written = DNX_NO_ERROR;
        if (componentOrder == DNX_COMPONENT_ORDER_RGB)
            written = writeRgb(output, outputSize);
        else if (picture->data[0] == output && !packed && linesPacked.load(std::memory_order_relaxed) == 0)
            // No job packed a line (the codec ran its jobs otherwise): every line is still planar.
            packLentLines(picture, 0, picture->height);
        else if (picture->data[0] == output && !packed)
            // The lent output holds lines of both forms: no picture to hand out.
            written = DNX_DECODE_FAILED;
        else if (!packed)
            written = writeYuyv(output, outputSize);
        av_frame_unref(picture);
        return written;
    }
};

} // namespace

} // namespace Media::Kit

extern "C" {

int32_t DNX_Initialize()
{
    QMutexLocker locker(&Media::Kit::dnxStateLock());
    Media::Kit::dnxInitialized() = true;
    return DNX_NO_ERROR;
}

int32_t DNX_Finalize()
{
    QMutexLocker locker(&Media::Kit::dnxStateLock());
    if (!Media::Kit::dnxInitialized())
        return DNX_NOT_INITIALIZED;
    Media::Kit::dnxInitialized() = false;
    return DNX_NO_ERROR;
}

int32_t DNX_CreateDecoder(const DNX_CompressedParams_t* compressed, const DNX_UncompressedParams_t* uncompressed,
                          const DNX_DecodeOperationParams_t* operation, DNX_Decoder* handle)
{
    if (!compressed || !uncompressed || !operation || !handle || compressed->structSize != sizeof(*compressed)
        || uncompressed->structSize != sizeof(*uncompressed) || operation->structSize != sizeof(*operation))
        return DNX_INVALID_ARGUMENT;
    {
        QMutexLocker locker(&Media::Kit::dnxStateLock());
        if (!Media::Kit::dnxInitialized())
            return DNX_NOT_INITIALIZED;
    }
    auto* decoder = new (std::nothrow) Media::Kit::KitDnxDecoder;
    if (!decoder)
        return DNX_OUT_OF_MEMORY;
    decoder->compressionId = compressed->compressionID;
    decoder->componentOrder = uncompressed->componentOrder;
    QMutexLocker locker(ffmpegGlobalInitLock());
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DNXHD);
    decoder->context = codec ? avcodec_alloc_context3(codec) : nullptr;
    decoder->packet = av_packet_alloc();
    decoder->picture = av_frame_alloc();
    if (decoder->context) {
        // Slices only: each call hands back its own frame, which frame threads would hold back.
        decoder->context->thread_type = FF_THREAD_SLICE;
        decoder->context->thread_count = int(qBound(1u, operation->numThreads, 64u));
        decoder->context->err_recognition |= AV_EF_EXPLODE;
        decoder->context->opaque = decoder;
        decoder->context->get_buffer2 = &Media::Kit::KitDnxDecoder::getBuffer;
    }
    if (!decoder->context || !decoder->packet || !decoder->picture
        || avcodec_open2(decoder->context, codec, nullptr) < 0) {
        locker.unlock();
        delete decoder;
        return DNX_OUT_OF_MEMORY;
    }
    // Opening set the runner of the slice jobs (threaded or not); ours goes around it.
    decoder->codecSliceRunner = decoder->context->execute2;
    if (decoder->codecSliceRunner)
        decoder->context->execute2 = &Media::Kit::KitDnxDecoder::runSlices;
    *handle = decoder;
    return DNX_NO_ERROR;
}

int32_t DNX_DecodeFrame(DNX_Decoder handle, const void* compressedFrame, void* output, uint32_t compressedSize,
                        uint32_t outputSize)
{
    auto* decoder = static_cast<Media::Kit::KitDnxDecoder*>(handle);
    if (!decoder || !compressedFrame || !output)
        return DNX_INVALID_ARGUMENT;
    return decoder->decode(static_cast<const uint8_t*>(compressedFrame), compressedSize, static_cast<uint8_t*>(output),
                           outputSize);
}

int32_t DNX_GetInfoFromCompressedFrame(const void* compressedFrame, uint32_t size, DNX_CompressedParams_t* info,
                                       uint32_t* frameBytes, uint32_t* frameType)
{
    if (!info || info->structSize != sizeof(*info))
        return DNX_INVALID_ARGUMENT;
    Media::Kit::DnxFrameHeader header;
    if (!Media::Kit::readDnxHeader(static_cast<const uint8_t*>(compressedFrame), size, header))
        return DNX_INVALID_FRAME;
    info->compressionID = header.compressionId;
    info->width = header.width;
    info->height = header.height;
    info->bitDepth = header.bitDepth;
    info->infoWord = 1;
    if (frameBytes)
        *frameBytes = size;
    if (frameType)
        *frameType = header.interlaced ? 1 : 2;
    return DNX_NO_ERROR;
}

int32_t DNX_KitGetPictureColour(DNX_Decoder handle, Media::Kit::KitPictureColour* colour)
{
    const auto* decoder = static_cast<const Media::Kit::KitDnxDecoder*>(handle);
    if (!decoder || !colour)
        return DNX_INVALID_ARGUMENT;
    if (!decoder->decoded)
        return DNX_DECODE_FAILED;
    *colour = decoder->lastColour;
    return DNX_NO_ERROR;
}

int32_t DNX_DeleteDecoder(DNX_Decoder handle)
{
    delete static_cast<Media::Kit::KitDnxDecoder*>(handle);
    return DNX_NO_ERROR;
}

void DNX_GetErrorString(int32_t code, char* text)
{
    if (!text)
        return;
    const char* message = "unknown error";
    switch (code) {
    case DNX_NO_ERROR:
        message = "no error";
        break;
    case DNX_INVALID_ARGUMENT:
        message = "invalid argument";
        break;
    case DNX_NOT_INITIALIZED:
        message = "the SDK is not initialised";
        break;
    case DNX_OUT_OF_MEMORY:
        message = "out of memory";
        break;
    case DNX_INVALID_FRAME:
        message = "not a VC-3 frame";
        break;
    case DNX_BUFFER_TOO_SMALL:
        message = "output buffer too small";
        break;
    case DNX_UNSUPPORTED_COMPRESSION:
        message = "unsupported compression";
        break;
    case DNX_DECODE_FAILED:
        message = "decoding failed";
        break;
    case DNX_COMPRESSION_MISMATCH:
        message = "the frame's compression differs from the decoder's";
        break;
    default:
        break;
    }
    std::snprintf(text, 256, "%s (%d)", message, int(code));
}

} // extern "C"
