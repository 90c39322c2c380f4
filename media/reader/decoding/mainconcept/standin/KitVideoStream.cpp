#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/mainconcept/standin/KitH264Sps.h"
#include "media/reader/decoding/mainconcept/standin/KitMpeg2PictureCutter.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureColour.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureCopy.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureHandOver.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureWhole.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"
#include "media/reader/decoding/mainconcept/standin/mchevcdec.h"

#include <QtCore/QMutexLocker>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace Media::Kit {

namespace {

using KitPrint = void (*)(void*, const char*, ...);
constexpr size_t warningPrintEntry = 8;
// MPEG-2 start codes.
constexpr uint8_t firstSliceCode = 0x01;
constexpr uint8_t lastSliceCode = 0xAF;
constexpr uint8_t groupCode = 0xB8;

// A libavcodec decoder for the kit's stream, opened; null when it cannot be. The caller holds the
// global init lock. With `errorsFatal`, a damaged picture is refused rather than concealed.
AVCodecContext* openDecoderContext(AVCodecID codecId, long threads, int threadTypes, bool errorsFatal)
{
    const AVCodec* codec = avcodec_find_decoder(codecId);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        return nullptr;
    context->thread_count = int(std::clamp<long>(threads, 0, 64));
    context->thread_type = threadTypes;
    if (errorsFatal)
        context->err_recognition |= AV_EF_EXPLODE;
    else
        context->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    context->get_buffer2 = &getPooledPictureBuffer;
#if FF_API_THREAD_SAFE_CALLBACKS
    // The callback is thread-safe; this FFmpeg still asks to be told so, or it warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    context->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// One video decoder of the kit: a buffer stream over a libavcodec decoder. Bytes arrive as a
// stream; a parser cuts them into coded pictures where libavcodec has one for the codec, else each
// call's bytes are one picture. Decoded pictures wait until GET_PIC copies them out; the state word
// reports them, and reading it clears the one-shot error and sequence-header events.
struct KitVideoStream
{
    bufstream_tt stream; // first, so that the kit's stream pointer is the object's
    void** callbacks = nullptr;
    AVCodecID codecId = AV_CODEC_ID_NONE;
    long threads = 0;
    int threadTypes = 0;
    AVCodecContext* context = nullptr;
    // H.264 decoded from a seek that landed on a picture other than an IDR one: an open group's
    // recovery point, or an I picture inside a group. The first pictures decoded from there may name
    // pictures from before it that were never decoded: the leading pictures of an open group name
    // their earlier references, and the memory operations of the first pictures after it (x264's
    // B-pyramid) name pictures of the group before. libavcodec with its errors made fatal refuses
    // those pictures, and on frame threads every picture after them too; without, it gives none of
    // the pictures it decoded before the first it could trust when they end the stream. A kit's
    // decoder takes such a start for the random access it is and, like its MPEG-2 decoder, gives a
    // picture for every coded picture (the reader counts pictures to reach a frame). So decoding from
    // such a point goes to a context that takes what is missing for lost and gives every picture, as
    // far as the next IDR picture, from which nothing earlier is named again. It is made on the first
    // such seek.
    AVCodecContext* randomAccessContext = nullptr;
    bool fromRandomAccess = false;
    // A seek was made: the next coded picture with a slice says which context decodes.
    bool seekMade = false;
    // The parameter sets seen, in order, for a context that takes over: a stream may carry them only
    // at its start.
    std::vector<std::vector<uint8_t>> parameterSets;
    bool parameterSetsOwed = false;
    AVCodecParserContext* parser = nullptr;
    // MPEG-2 is cut into coded pictures by our cutter rather than by libavcodec's parser, which costs
    // the decoder's own thread a copy and a byte-by-byte look at each picture while the slice threads wait.
    Mpeg2PictureCutter mpeg2Cutter;
    // The last bytes of an input being parsed, followed by the zero padding the parsers may read.
    std::vector<uint8_t> paddedInput;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::deque<AVFrame*> pictures;
    bool errorEvent = false;
    bool sequenceEvent = false;
    bool haveSps = false;
    bool haveSequenceInfo = false;
    bool draining = false;
    // A flush step offered a picture that GET_PIC has not taken yet; the next step drops it.
    bool offered = false;
    h264_sps_tt sps{};
    seq_info_tt sequenceInfo{};
    // HEVC: a picture came out since creation; the picture whose planes a native GET_PIC lent out,
    // kept until the next one; its type; the sequence record of its bit depths.
    bool firstPictureDecoded = false;
    AVFrame* lentPicture = nullptr;
    int32_t lastSliceType = 2;
    std::vector<uint8_t> hevcSequenceRecord;
    // The caller takes pooled 8-bit 4:2:2 pictures as they are (KIT_HAND_OVER_PICTURES); the one
    // the last GET_PIC handed over, until the caller takes it.
    bool handOverPictures = false;
    HandedOverPicture handedOver;
    // The colour description of the picture the last GET_PIC gave (KIT_GET_PICTURE_COLOUR).
    KitPictureColour lastColour;
    // Whether the picture the last GET_PIC gave is whole (KIT_GET_PICTURE_WHOLE).
    bool lastWhole = true;
    // MPEG-2: an I picture came out since the decoder was last flushed, and whether the first of
    // them was concealed with no picture before it (see noteConcealment).
    bool intraSinceFlush = false;
    bool concealedWithoutReference = false;

    ~KitVideoStream()
    {
        clearPictures();
        av_frame_free(&lentPicture);
        sws_freeContext(scaler);
        QMutexLocker locker(ffmpegGlobalInitLock());
        av_parser_close(parser);
        av_packet_free(&packet);
        avcodec_free_context(&randomAccessContext);
        avcodec_free_context(&context);
    }

    AVCodecContext* decoding() const { return fromRandomAccess ? randomAccessContext : context; }

    void warn(const char* text, int code)
    {
        if (!callbacks || !callbacks[warningPrintEntry])
            return;
        char message[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, message, sizeof(message));
        reinterpret_cast<KitPrint>(callbacks[warningPrintEntry])(callbacks[0], "%s: %s", text, message);
    }

    void clearPictures()
    {
        for (AVFrame* picture : pictures)
            av_frame_free(&picture);
        pictures.clear();
    }

    // MPEG-2: libavcodec conceals a damaged I picture from the picture before it, where it has one.
    // The first I picture after a flush has none, so it and the pictures that refer to it, up to the
    // next I picture, differ from those decoded from further back: they are not whole, and the
    // caller that jumped decodes them from the group before.
    void noteConcealment(AVFrame* picture)
    {
        if (picture->pict_type == AV_PICTURE_TYPE_I) {
            concealedWithoutReference = !intraSinceFlush && picture->decode_error_flags != 0;
            intraSinceFlush = true;
        }
        if (concealedWithoutReference)
            picture->flags |= AV_FRAME_FLAG_CORRUPT;
    }

    // Takes every picture the decoder has ready. Answers what ended it: EAGAIN or EOF when none is
    // left, else the error of a damaged picture, after which the next ones may still come.
    int receivePictures()
    {
        for (;;) {
            AVFrame* picture = av_frame_alloc();
            if (!picture)
                return AVERROR(ENOMEM);
            const int result = avcodec_receive_frame(decoding(), picture);
            if (result < 0) {
                av_frame_free(&picture);
                if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
                    warn("decoding failed", result);
                    errorEvent = true;
                }
                return result;
            }
            if (pictures.empty()) {
                haveSequenceInfo = true;
                sequenceInfo.progressive_sequence = picture->interlaced_frame ? 0 : 1;
                sequenceInfo.top_field_first = picture->top_field_first ? 1 : 0;
            }
            if (codecId == AV_CODEC_ID_MPEG2VIDEO)
                noteConcealment(picture);
            firstPictureDecoded = true;
            pictures.push_back(picture);
        }
    }

    // The kit's MPEG-2 decoder gives a picture for every coded picture, also for the B pictures
    // that open a group after a seek while their earlier reference was never decoded: the reader
    // counts pictures to reach a frame. libavcodec skips those pictures unless the group is closed,
    // and then decodes them against a grey reference, so the stand-in marks every group closed.
    // A coded picture from the parser holds at most one group header, among the headers before its
    // first slice (the parser ends a picture at any other start code after a slice): the scan stops
    // at the first slice, as libavcodec's own header parser does, instead of reading the whole picture.
    static void markGopsClosed(uint8_t* data, int size)
    {
        // Start codes: 00 00 01 then the code; a group of pictures header is B8, a 25-bit time code,
        // then closed_gop.
        for (int one = 2; one + 1 < size; ++one) {
            const void* found = std::memchr(data + one, 1, size_t(size - 1 - one));
            if (!found)
                return;
            one = int(static_cast<const uint8_t*>(found) - data);
            if (data[one - 2] != 0 || data[one - 1] != 0)
                continue;
            const uint8_t code = data[one + 1];
            if (code >= firstSliceCode && code <= lastSliceCode)
                return;
            if (code == groupCode && one + 5 < size)
                data[one + 5] |= 0x40;
        }
    }

    void keepParameterSet(const uint8_t* nal, size_t size)
    {
        // Parameter sets are a few dozen bytes; a stream that repeats them repeats the same bytes.
        constexpr size_t largestKept = 4096;
        constexpr size_t keptCount = 32;
        if (size == 0 || size > largestKept)
            return;
        std::vector<uint8_t> unit{0, 0, 0, 1};
        unit.insert(unit.end(), nal, nal + size);
        if (std::find(parameterSets.begin(), parameterSets.end(), unit) != parameterSets.end())
            return;
        if (parameterSets.size() >= keptCount)
            parameterSets.erase(parameterSets.begin());
        parameterSets.push_back(std::move(unit));
    }

    // Takes every picture the random-access context still holds, then leaves it for the strict one.
    void leaveRandomAccess()
    {
        avcodec_send_packet(randomAccessContext, nullptr);
        for (int result = receivePictures();
             result != AVERROR_EOF && result != AVERROR(EAGAIN) && result != AVERROR(ENOMEM);
             result = receivePictures()) {}
        avcodec_flush_buffers(randomAccessContext);
        fromRandomAccess = false;
        parameterSetsOwed = true;
    }

    // H.264: which context decodes the coded picture whose first slice has NAL unit type `slice`.
    void chooseContext(int slice)
    {
        const bool idr = slice == 5;
        if (seekMade) {
            // Both contexts are empty after a seek.
            seekMade = false;
            if (idr == fromRandomAccess) {
                fromRandomAccess = !idr;
                parameterSetsOwed = true;
            }
            if (fromRandomAccess && !randomAccessContext) {
                QMutexLocker locker(ffmpegGlobalInitLock());
                randomAccessContext = openDecoderContext(codecId, threads, threadTypes, false);
                fromRandomAccess = randomAccessContext != nullptr;
            }
        } else if (idr && fromRandomAccess) {
            leaveRandomAccess();
        }
    }

    void decodeCodedPicture(const uint8_t* data, int size)
    {
        if (size <= 0)
            return;
        size_t prefix = 0;
        if (codecId == AV_CODEC_ID_H264) {
            const int slice = h264FirstSliceType(
                data, size_t(size), [this](const uint8_t* nal, size_t nalSize) { keepParameterSet(nal, nalSize); });
            if (slice != 0)
                chooseContext(slice);
            if (parameterSetsOwed && slice != 0) {
                parameterSetsOwed = false;
                for (const std::vector<uint8_t>& unit : parameterSets)
                    prefix += unit.size();
            }
        }
        if (size_t(size) + prefix > size_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
            || av_new_packet(packet, int(size_t(size) + prefix)) < 0)
            return;
        if (prefix > 0) {
            uint8_t* at = packet->data;
            for (const std::vector<uint8_t>& unit : parameterSets)
                at = std::copy(unit.begin(), unit.end(), at);
        }
        std::memcpy(packet->data + prefix, data, size_t(size));
        sendPacket();
    }

    // Sends the packet, one coded picture, and takes the pictures the decoder has ready.
    void sendPacket()
    {
        if (codecId == AV_CODEC_ID_MPEG2VIDEO)
            markGopsClosed(packet->data, packet->size);
        const int result = avcodec_send_packet(decoding(), packet);
        av_packet_unref(packet);
        if (result < 0 && result != AVERROR(EAGAIN)) {
            warn("the picture was refused", result);
            errorEvent = true;
        }
        receivePictures();
    }

    void sendCutPicture()
    {
        if (mpeg2Cutter.lostPicture()) {
            warn("the picture was dropped", AVERROR(ENOMEM));
            errorEvent = true;
        }
        if (mpeg2Cutter.takePicture(packet))
            sendPacket();
    }

    // MPEG-2's bytes up to the end of a picture that the decoder gives at once, as copyBytes takes them.
    uint32_t copyMpeg2Bytes(const uint8_t* data, uint32_t size)
    {
        size_t taken = 0;
        while (taken < size && pictures.empty()) {
            taken += mpeg2Cutter.take(data + taken, size - taken);
            sendCutPicture();
        }
        return uint32_t(taken);
    }

    // A sequence parameter set is reported as soon as its bytes arrive, as a kit's own parser does:
    // a header sent alone must not wait in the parser for the picture after it.
    void noteSequenceParameterSet(const uint8_t* data, uint32_t size)
    {
        if (codecId != AV_CODEC_ID_H264)
            return;
        size_t nalSize = 0;
        const uint8_t* nal = findH264Sps(data, size_t(size), &nalSize);
        h264_sps_tt parsed;
        if (nal && parseH264Sps(nal, nalSize, &parsed)) {
            sps = parsed;
            haveSps = true;
            sequenceEvent = true;
        }
    }

    // Takes bytes until a picture is ready, so that the caller polls the state once per picture.
    uint32_t copyBytes(const uint8_t* data, uint32_t size)
    {
        if (!data || size == 0)
            return flushStep();
        if (draining)
            finishDrain();
        noteSequenceParameterSet(data, size);
        if (codecId == AV_CODEC_ID_MPEG2VIDEO)
            return copyMpeg2Bytes(data, size);
        if (!parser) {
            decodeCodedPicture(data, int(std::min<uint32_t>(size, INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)));
            return size;
        }
        uint32_t taken = 0;
        while (taken < size && pictures.empty()) {
            uint8_t* coded = nullptr;
            int codedSize = 0;
            // libavcodec's parsers read up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the input, and the
            // caller's packet need not have them: the bytes are parsed where they are while the caller's
            // own follow them, and only the last few from a zero-padded copy.
            const uint32_t left = size - taken;
            const uint8_t* input = data + taken;
            int step = 0;
            if (left > uint32_t(AV_INPUT_BUFFER_PADDING_SIZE)) {
                step = int(std::min<uint32_t>(left - AV_INPUT_BUFFER_PADDING_SIZE, 1 << 24));
            } else {
                step = int(left);
                paddedInput.assign(input, input + step);
                paddedInput.resize(size_t(step) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
                input = paddedInput.data();
            }
            const int used
                = av_parser_parse2(parser, context, &coded, &codedSize, input, step, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0)
                return taken;
            taken += uint32_t(used);
            decodeCodedPicture(coded, codedSize);
            if (used == 0 && codedSize == 0)
                break;
        }
        return taken;
    }

    // The first step sends what the parser holds and drains the decoder; every step offers the
    // oldest waiting picture (dropping one offered before and not taken) and answers how many wait.
    uint32_t flushStep()
    {
        if (draining && offered && !pictures.empty()) {
            av_frame_free(&pictures.front());
            pictures.pop_front();
        }
        offered = false;
        if (!draining) {
            draining = true;
            if (parser) {
                uint8_t* coded = nullptr;
                int codedSize = 0;
                av_parser_parse2(parser, context, &coded, &codedSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                decodeCodedPicture(coded, codedSize);
            }
            sendCutPicture();
            mpeg2Cutter.finish();
            sendCutPicture();
            avcodec_send_packet(decoding(), nullptr);
            // A damaged picture ends one receive, not the drain: the pictures behind it (one a frame
            // thread) still come.
            for (int result = receivePictures();
                 result != AVERROR_EOF && result != AVERROR(EAGAIN) && result != AVERROR(ENOMEM);
                 result = receivePictures()) {}
        }
        if (pictures.empty())
            finishDrain();
        offered = !pictures.empty();
        return uint32_t(pictures.size());
    }

    // Makes the decoder take data again after a drain; parameter sets it has seen stay.
    void finishDrain()
    {
        draining = false;
        offered = false;
        avcodec_flush_buffers(decoding());
        intraSinceFlush = false;
        concealedWithoutReference = false;
        mpeg2Cutter.reset();
        if (parser) {
            QMutexLocker locker(ffmpegGlobalInitLock());
            av_parser_close(parser);
            parser = av_parser_init(codecId);
        }
    }

    uint32_t state()
    {
        uint32_t word = 0;
        if (errorEvent)
            word |= PARSE_ERR_FLAG;
        if (sequenceEvent)
            word |= SEQ_HDR_FLAG;
        if (!pictures.empty())
            word |= PIC_FULL_MASK;
        if (codecId == AV_CODEC_ID_HEVC && firstPictureDecoded)
            word |= HEVCVD_FIRST_PICTURE & ~PIC_FULL_MASK;
        errorEvent = false;
        sequenceEvent = false;
        return word;
    }

    uint32_t getPicture(frame_tt* frame)
    {
        if (pictures.empty())
            return 1;
        AVFrame* picture = pictures.front();
        pictures.pop_front();
        offered = false;
        handedOver = HandedOverPicture();
        lastColour = kitPictureColourOf(picture);
        lastWhole = !(picture->flags & AV_FRAME_FLAG_CORRUPT);
        const bool copied = handOverPicture(picture, frame) || copyPictureToFrame(picture, frame, &scaler);
        av_frame_free(&picture);
        return copied ? 0 : 1;
    }

    // GET_PIC without the copy: a picture decoded into a pooled block, of the descriptor's size and
    // 8-bit 4:2:2 layout, waits for KIT_TAKE_HANDED_OVER_PICTURE instead.
    bool handOverPicture(const AVFrame* picture, const frame_tt* frame)
    {
        if (!handOverPictures || frame->four_cc != FOURCC_YV16 || picture->width != int64_t(frame->width)
            || picture->height != int64_t(frame->height))
            return false;
        return handOverPooledPicture(picture, &handedOver);
    }

    uint32_t takeHandedOverPicture(void* pointer, uint32_t size)
    {
        if (!pointer || size != sizeof(HandedOverPicture) || !handedOver.block)
            return 1;
        *static_cast<HandedOverPicture*>(pointer) = std::move(handedOver);
        handedOver = HandedOverPicture();
        return 0;
    }

    uint32_t pictureWhole(void* pointer, uint32_t size) const
    {
        if (!pointer || size != sizeof(int32_t))
            return 1;
        *static_cast<int32_t*>(pointer) = lastWhole ? 1 : 0;
        return 0;
    }

    uint32_t pictureColour(void* pointer, uint32_t size) const
    {
        if (!pointer || size != sizeof(KitPictureColour))
            return 1;
        *static_cast<KitPictureColour*>(pointer) = lastColour;
        return 0;
    }

    // SKIP_PIC: the next picture goes without being written anywhere.
    uint32_t skipPicture()
    {
        if (pictures.empty())
            return 1;
        av_frame_free(&pictures.front());
        pictures.pop_front();
        offered = false;
        return 0;
    }

    // DISCARD_PICTURES: a flush would decode what the parser and the decoder hold only for the
    // caller to drop it; the events of the state word go with it, as a flush's state reads clear them.
    uint32_t discardPictures()
    {
        clearPictures();
        finishDrain();
        seekMade = codecId == AV_CODEC_ID_H264;
        errorEvent = false;
        sequenceEvent = false;
        handedOver = HandedOverPicture();
        return 0;
    }

    // The HEVC planar layouts, converted by libswscale where the decoded format differs; the part of
    // the picture that fits the descriptor is written.
    bool copyPlanarPicture(const AVFrame* picture, const frame_tt* frame, AVPixelFormat format)
    {
        const int width = std::min<int>(picture->width, int(std::min<uint32_t>(frame->width, INT32_MAX)));
        const int height = std::min<int>(picture->height, int(std::min<uint32_t>(frame->height, INT32_MAX)));
        if (width <= 0 || height <= 0 || !frame->plane[0] || !frame->plane[1] || !frame->plane[2])
            return false;
        scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(picture->format), width, height, format,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!scaler)
            return false;
        uint8_t* planes[4] = {frame->plane[0], frame->plane[1], frame->plane[2], nullptr};
        const int strides[4] = {frame->stride[0], frame->stride[1], frame->stride[2], 0};
        return sws_scale(scaler, picture->data, picture->linesize, 0, height, planes, strides) > 0;
    }

    static uint32_t nativeFourCc(int format)
    {
        switch (format) {
        case AV_PIX_FMT_YUV420P:
            return FOURCC_I420;
        case AV_PIX_FMT_YUV422P:
            return FOURCC_I422;
        case AV_PIX_FMT_YUV444P:
            return FOURCC_I444;
        default:
            // Deeper samples: a code of no 8-bit layout, which the caller cannot take as it is.
            return FOURCC_X212;
        }
    }

    // GET_PIC of the HEVC decoder: a descriptor without FourCC borrows the decoder's own planes.
    uint32_t getHevcPicture(frame_tt* frame)
    {
        if (pictures.empty())
            return 1;
        AVFrame* picture = pictures.front();
        pictures.pop_front();
        offered = false;
        lastColour = kitPictureColourOf(picture);
        lastSliceType = picture->pict_type == AV_PICTURE_TYPE_B ? 0 : picture->pict_type == AV_PICTURE_TYPE_P ? 1 : 2;
        bool copied = false;
        if (frame->four_cc == 0) {
            av_frame_free(&lentPicture);
            lentPicture = picture;
            frame->width = uint32_t(picture->width);
            frame->height = uint32_t(picture->height);
            frame->four_cc = nativeFourCc(picture->format);
            for (int p = 0; p < 4; ++p) {
                frame->plane[p] = picture->data[p];
                frame->stride[p] = picture->linesize[p];
            }
            return 0;
        }
        switch (frame->four_cc) {
        case FOURCC_I420:
            copied = copyPlanarPicture(picture, frame, AV_PIX_FMT_YUV420P);
            break;
        case FOURCC_I422:
            copied = copyPlanarPicture(picture, frame, AV_PIX_FMT_YUV422P);
            break;
        case FOURCC_I444:
            copied = copyPlanarPicture(picture, frame, AV_PIX_FMT_YUV444P);
            break;
        default:
            copied = copyPictureToFrame(picture, frame, &scaler);
            break;
        }
        av_frame_free(&picture);
        return copied ? 0 : 1;
    }

    uint32_t hevcAuxInfo(uint32_t code, void* pointer, uint32_t size)
    {
        switch (code) {
        case HEVCVD_SET_MAX_TEMPORAL_LAYER:
        case HEVCVD_SET_PREVIEW_MODE:
        case HEVCVD_SET_ASYNC_INPUT_OUTPUT_MODE:
        case HEVCVD_SET_DEINTERLACING_MODE:
        case HEVCVD_SET_CPU_NUM:
        case HEVCVD_SET_SMP_MODE:
        case HEVCVD_OVERRIDE_NATIVE_COLORIMETRY:
        case HEVCVD_SET_OUTPUT_COLORIMETRY:
            return 0;
        case GET_PIC:
            return pointer && size == sizeof(frame_tt) ? getHevcPicture(static_cast<frame_tt*>(pointer)) : 1;
        case KIT_GET_PICTURE_COLOUR:
            return pictureColour(pointer, size);
        case SKIP_PIC:
            return skipPicture();
        case DISCARD_PICTURES:
            return discardPictures();
        case HEVCVD_GET_PIC_INFO:
            if (!pointer || size < 32)
                return 1;
            std::memset(pointer, 0, 32);
            std::memcpy(static_cast<uint8_t*>(pointer) + 8, &lastSliceType, sizeof(lastSliceType));
            return 0;
        case HEVCVD_GET_PIC_PARAMSET:
            if (!pointer || size != sizeof(void*) || !haveSequenceInfo)
                return 1;
            *static_cast<seq_info_tt**>(pointer) = &sequenceInfo;
            return 0;
        case HEVCVD_GET_CODED_SIZE:
            if (!pointer || size < 48 || context->width <= 0 || context->height <= 0)
                return 1;
            std::memset(pointer, 0, 48);
            std::memcpy(pointer, &context->width, sizeof(int32_t));
            std::memcpy(static_cast<uint8_t*>(pointer) + 4, &context->height, sizeof(int32_t));
            return 0;
        case HEVCVD_GET_NATIVE_FOURCC: {
            if (!pointer || size < 4 || context->pix_fmt == AV_PIX_FMT_NONE)
                return 1;
            const uint32_t fourCc = nativeFourCc(context->pix_fmt);
            std::memcpy(pointer, &fourCc, sizeof(fourCc));
            return 0;
        }
        case HEVCVD_GET_SEQ_PAR_SET: {
            const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(context->pix_fmt);
            if (!pointer || size != hevc_seq_par_set_size || !format || format->nb_components < 3)
                return 1;
            hevcSequenceRecord.assign(hevc_seq_par_set_size, 0);
            hevcSequenceRecord[hevc_luma_bit_depth_offset] = uint8_t(format->comp[0].depth);
            hevcSequenceRecord[hevc_chroma_bit_depth_offset] = uint8_t(format->comp[1].depth);
            *static_cast<uint8_t**>(pointer) = hevcSequenceRecord.data();
            return 0;
        }
        default:
            // No hardware, and no SEI list: the stand-in's libavcodec keeps the messages to itself.
            return 1;
        }
    }

    uint32_t auxInfo(uint32_t offset, uint32_t code, void* pointer, uint32_t size)
    {
        (void)offset;
        if (codecId == AV_CODEC_ID_HEVC && code != FLUSH_STATE && code != CLEAN_PARSE_STATE && code != PARSE_INIT
            && code != PARSE_OPTIONS && code != PARSE_SEQ_HDR && code != PARSE_FRAMES)
            return hevcAuxInfo(code, pointer, size);
        switch (code) {
        case PARSE_OPTIONS:
        case PARSE_INIT:
        case PARSE_SEQ_HDR:
        case PARSE_FRAMES:
            return 0;
        case FLUSH_STATE:
        case CLEAN_PARSE_STATE:
            return state();
        case GET_PIC:
            return pointer && size == sizeof(frame_tt) ? getPicture(static_cast<frame_tt*>(pointer)) : 1;
        case KIT_HAND_OVER_PICTURES:
            handOverPictures = true;
            return 0;
        case KIT_TAKE_HANDED_OVER_PICTURE:
            return takeHandedOverPicture(pointer, size);
        case KIT_GET_PICTURE_COLOUR:
            return pictureColour(pointer, size);
        case KIT_GET_PICTURE_WHOLE:
            return pictureWhole(pointer, size);
        case SKIP_PIC:
            return skipPicture();
        case DISCARD_PICTURES:
            return discardPictures();
        case GET_SEQ_INFO:
            if (!pointer || size != sizeof(seq_info_tt) || !haveSequenceInfo)
                return 1;
            *static_cast<seq_info_tt**>(pointer) = &sequenceInfo;
            return 0;
        case GET_SPS_POINTER:
            if (!pointer || size != sizeof(void*) || !haveSps)
                return 1;
            *static_cast<h264_sps_tt**>(pointer) = &sps;
            return 0;
        default:
            return 1;
        }
    }
};

KitVideoStream* kitStream(bufstream_tt* stream)
{
    return reinterpret_cast<KitVideoStream*>(stream);
}

uint32_t kitVideoCopyBytes(bufstream_tt* stream, uint8_t* data, uint32_t size)
{
    return kitStream(stream)->copyBytes(data, size);
}

uint32_t kitVideoAuxInfo(bufstream_tt* stream, uint32_t offset, uint32_t code, void* pointer, uint32_t size)
{
    return kitStream(stream)->auxInfo(offset, code, pointer, size);
}

void kitVideoDone(bufstream_tt*, int32_t)
{}

void kitVideoFree(bufstream_tt* stream)
{
    delete kitStream(stream);
}

// `threadTypes`: libavcodec's FF_THREAD_ kinds the decoder may use.
bufstream_tt* createKitVideoStream(void** callbacks, AVCodecID codecId, long threads, int threadTypes)
{
    auto* kit = new (std::nothrow) KitVideoStream;
    if (!kit)
        return nullptr;
    std::memset(&kit->stream, 0, sizeof(kit->stream));
    kit->stream.copybytes = &kitVideoCopyBytes;
    kit->stream.auxinfo = &kitVideoAuxInfo;
    kit->stream.done = &kitVideoDone;
    kit->stream.free = &kitVideoFree;
    kit->callbacks = callbacks;
    kit->codecId = codecId;
    kit->threads = threads;
    kit->threadTypes = threadTypes;
    {
        QMutexLocker locker(ffmpegGlobalInitLock());
        // The kit's MPEG-2 decoder conceals a damaged picture as ffmpeg does (a program stream cut
        // by mpgtx carries sound bytes inside its first pictures) and gives it.
        kit->context = openDecoderContext(codecId, threads, threadTypes, codecId != AV_CODEC_ID_MPEG2VIDEO);
        kit->packet = av_packet_alloc();
        if (!kit->context || !kit->packet) {
            locker.unlock();
            delete kit;
            return nullptr;
        }
        if (codecId != AV_CODEC_ID_MPEG2VIDEO)
            kit->parser = av_parser_init(codecId);
    }
    return &kit->stream;
}

} // namespace

} // namespace Media::Kit

extern "C" {

bufstream_tt* createDecoderAVC(void** callbacks, long threads, long)
{
    return Media::Kit::createKitVideoStream(callbacks, AV_CODEC_ID_H264, threads, FF_THREAD_FRAME | FF_THREAD_SLICE);
}

bufstream_tt* createDecoderMPEG2Video(void** callbacks, long threads, long)
{
    return Media::Kit::createKitVideoStream(callbacks, AV_CODEC_ID_MPEG2VIDEO, threads,
                                            FF_THREAD_FRAME | FF_THREAD_SLICE);
}

bufstream_tt* createDecoderJ2K(void** callbacks, long threads, long)
{
    return Media::Kit::createKitVideoStream(callbacks, AV_CODEC_ID_JPEG2000, threads,
                                            FF_THREAD_FRAME | FF_THREAD_SLICE);
}

// The kit's HEVC decoder gives each picture, and flags each damaged one, as its data arrives: its
// caller's set-up waits for the first picture, and a decode counts the damaged ones as it feeds.
// Frame threads, one per core, would hold both back by a picture per thread; slice threads do not.
bufstream_tt* createDecoderHEVC(void** callbacks, void**, const hevc_create_params_tt*)
{
    return Media::Kit::createKitVideoStream(callbacks, AV_CODEC_ID_HEVC, 0, FF_THREAD_SLICE);
}

} // extern "C"
