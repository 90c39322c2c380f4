/*
 * Feeds coded video packets to libavcodec one at a time and wraps each frame that comes back as a
 * Picture. A constructor prepares the codec context, and initialize() has to open it before
 * decodeSomeData() or flush() will work. Both of those end in takePicture(), which records the
 * plane blocks that frame() then hands out once. At the end of the stream, flush() is called
 * repeatedly, one picture per call, until haveFrame() stays false. The private object holds the
 * state they share, above all the single AVFrame whose buffers the blocks describe, so starting
 * the next decode or flush ends the life of the previous picture's samples.
 */
#include "media/reader/decoding/ffmpeg/AvCodecDecoder.h"

#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/DecoderLogging.h"
#include "media/reader/decoding/Mpeg2PictureInfo.h"
#include "media/reader/decoding/ffmpeg/AvPixelFormats.h"

#include <QtCore/QMutexLocker>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace Media {

namespace {

// A type without a case gives AV_CODEC_ID_NONE, which the constructor stores without failing;
// initialize() then finds no decoder for it and reports InitFailed.
AVCodecID avCodecForEncodingType(qint32 type)
{
    switch (type) {
    case Encoding::Dv:
        return AV_CODEC_ID_DVVIDEO;
    case Encoding::Imx:
    case Encoding::Xdcam:
        return AV_CODEC_ID_MPEG2VIDEO;
    case Encoding::DnxHd:
        return AV_CODEC_ID_DNXHD;
    case Encoding::ProRes:
        return AV_CODEC_ID_PRORES;
    case Encoding::Mpeg4:
    case Encoding::Mpeg4Proxy:
        return AV_CODEC_ID_MPEG4;
    case Encoding::Rle:
        return AV_CODEC_ID_QTRLE;
    case Encoding::Svq3:
        return AV_CODEC_ID_SVQ3;
    case Encoding::SpeedHq:
        return AV_CODEC_ID_SPEEDHQ;
    case Encoding::Png:
        return AV_CODEC_ID_PNG;
    default:
        qCWarning(lcDecoder) << "AvCodecDecoder: can't handle encoding type" << type;
        return AV_CODEC_ID_NONE;
    }
}

PixelPacking packingForPixelFormat(int format)
{
    const PixelPacking packing = packingOfAvPixelFormat(format);
    if (packing == PixelPacking::invalid)
        qCWarning(lcDecoder) << "AvCodecDecoder: can't handle pixel format" << format
                             << av_get_pix_fmt_name(AVPixelFormat(format));
    return packing;
}

// Decides how many planes takePicture() wraps and which Picture constructor frame() uses. A
// one-plane packing added to the pixel format table has to be listed here too, or it is treated as
// three planes.
bool isOnePlanePacking(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::yuv422:
    case PixelPacking::uyvy422:
    case PixelPacking::rgb:
    case PixelPacking::rgb555le:
    case PixelPacking::rgba:
    case PixelPacking::argb:
    case PixelPacking::bgra:
    case PixelPacking::rgbpal8:
    case PixelPacking::mono:
        return true;
    default:
        return false;
    }
}

// A proxy stream's padding chunk: its first and last bytes (up to eight of each) are all 0x7F.
bool isPaddingChunk(const Mem::ReadAccess& bytes)
{
    // For 20 bytes this looks at 0 to 7 and 12 to 19 and leaves 8 to 11 unread; for 3 bytes it
    // looks at all three from both ends. Length 0 would pass as padding, but decodeSomeData()
    // returns before that can happen.
    const int length = bytes.length();
    for (int i = 0; i < 8 && i < length; ++i) {
        if (bytes.constData()[i] != 0x7F || bytes.constData()[length - 1 - i] != 0x7F)
            return false;
    }
    return true;
}

} // namespace

class AvCodecDecoder::AvCodecDecoderPrivate
{
public:
    // Smallest picture decodeSomeData() accepts; a null size turns the check off.
    FrameSize expectedSize;
    AVCodecContext* context = nullptr;
    bool ownsContext = false;
    // Set once avcodec_open2 has succeeded; decoding, flushing and the codec reset after a seek
    // depend on it.
    bool opened = false;
    // A null packet was sent: libavcodec takes data again only after avcodec_flush_buffers.
    bool draining = false;
    // Holds the reference that keeps the current picture's buffers alive, also after frame() has
    // handed the picture out.
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // One block per plane over the memory of `frame`; an entry stays null where the plane is not
    // used.
    Mem::BlockPtr planeBlocks[3];
    // True from takePicture() until frame() is called or the picture is dropped.
    bool haveFrame = false;
    ColorTable colorTable;
    PixelPacking packing = PixelPacking::invalid;

    // The blocks are let go before the frame, because they describe memory that the frame's
    // reference keeps alive.
    void dropPicture()
    {
        haveFrame = false;
        for (Mem::BlockPtr& block : planeBlocks)
            block.reset();
        av_frame_unref(frame);
    }

    // Flushing the codec also discards pictures that were not yet drained, so a caller that wants
    // them must finish its flush() calls before sending another packet.
    void leaveDrain()
    {
        if (draining)
            avcodec_flush_buffers(context);
        draining = false;
    }

    // The levels and matrix of the frame's samples; the stream's (`unstated`) where the frame says
    // nothing. libavcodec's AVColorSpace values are the MatrixCoefficients codes.
    void markColour(Picture& picture, const VideoDecoder& decoder) const
    {
        // RGB, palette and similar packings carry no YCbCr levels or matrix, so they are left
        // unmarked.
        if (!holdsYcbcr(picture.pixelPacking()))
            return;
        picture.setYcbcrRange(ycbcrRangeOfAvPicture(frame->format, frame->color_range, decoder.statedYcbcrRange()));
        picture.setYcbcrMatrix(decoder.statedYcbcrMatrix(ycbcrMatrixFromCode(frame->colorspace)));
    }

    // The planes' sizes come from each plane's own line size: libavcodec aligns every plane's
    // lines on its own, so a chroma line is not always half a luma line.
    void takePicture()
    {
        haveFrame = true;
        packing = packingForPixelFormat(frame->format);
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        // Chroma line counts round up: at 4:2:0 the shift is 1, so 1080 lines give 540 and 1081
        // give 541. At 4:2:2 the shift is 0 and chroma keeps all the lines.
        const int chromaShift = format ? format->log2_chroma_h : 0;
        // A fourth plane, such as the alpha of yuva444p10, is not taken, nor is the palette
        // libavcodec puts in the second plane of pal8; palette colours come from colorTable.
        const int planes = isOnePlanePacking(packing) ? 1 : 3;
        for (int p = 0; p < planes; ++p) {
            const int lines = p == 0 ? frame->height : AV_CEIL_RSHIFT(frame->height, chromaShift);
            // A plane with no data or a line size that is not positive gets no block, since the
            // byte count is lines times line size: 540 lines of 992 bytes make 535680.
            if (frame->data[p] && frame->linesize[p] > 0)
                planeBlocks[p] = Mem::Block::fromData(frame->data[p], qint64(lines) * frame->linesize[p]);
        }
    }
};

// Null streamParameters leave the context at its defaults, with width and height 0, which
// initialize() turns away.
AvCodecDecoder::AvCodecDecoder(const Encoding& encoding, const AVCodecParameters* streamParameters,
                               const ColorTable& colorTable)
    : VideoDecoder(encoding)
    , d(std::make_unique<AvCodecDecoderPrivate>())
{
    d->expectedSize = encoding.frameSize();
    d->ownsContext = true;
    d->colorTable = colorTable;
    QMutexLocker locker(ffmpegGlobalInitLock());
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    d->context = avcodec_alloc_context3(nullptr);
    // On failure avcodec_free_context also sets the pointer to null, so the second warning follows
    // as well and initialize() fails on the missing context.
    if (d->context && streamParameters && avcodec_parameters_to_context(d->context, streamParameters) < 0) {
        qCWarning(lcDecoder) << "AvCodecDecoder - failed to take the stream's codec parameters";
        avcodec_free_context(&d->context);
    }
    if (!d->context)
        qCWarning(lcDecoder) << "AvCodecDecoder - failed to allocate ffmpeg context";
}

// No container parameters exist here, so codec, size, sample depth and tag are all derived from
// the encoding, and no extra data is set.
AvCodecDecoder::AvCodecDecoder(const Encoding& encoding, const ColorTable& colorTable)
    : VideoDecoder(encoding)
    , d(std::make_unique<AvCodecDecoderPrivate>())
{
    d->expectedSize = encoding.frameSize();
    d->ownsContext = true;
    d->colorTable = colorTable;
    QMutexLocker locker(ffmpegGlobalInitLock());
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    d->context = avcodec_alloc_context3(nullptr);
    if (!d->context) {
        qCWarning(lcDecoder) << "AvCodecDecoder - failed to allocate ffmpeg context";
        return;
    }
    AVCodecContext* context = d->context;
    context->codec_type = AVMEDIA_TYPE_VIDEO;
    context->width = d->expectedSize.width();
    context->height = d->expectedSize.height();
    context->codec_id = avCodecForEncodingType(encoding.type());
    // Lets the codec carry on past errors in proxy streams instead of giving up on the picture.
    if (encoding.type() == Encoding::Mpeg4Proxy)
        context->err_recognition |= AV_EF_IGNORE_ERR;
    // The RLE decoder picks its pixel layout from bits_per_coded_sample, so the value has to be in
    // place before initialize() opens the codec.
    if (encoding.type() == Encoding::Rle) {
        switch (encoding.pixelPacking()) {
        case PixelPacking::rgb:
            context->bits_per_coded_sample = 24;
            break;
        case PixelPacking::rgb555le:
            context->bits_per_coded_sample = 16;
            break;
        case PixelPacking::bgra:
            context->bits_per_coded_sample = 32;
            break;
        default:
            qCWarning(lcDecoder) << "AvCodecDecoder - unhandled pixel packing for RLE Encoding";
            break;
        }
        // A colour table overrides the depth chosen from the packing. Bit 0x20 is stripped only
        // when 2, 4 or 8 remains: depth 40 gives 40 & 0x1F = 8 and is passed as 8, while 8 has no
        // such bit and 32 leaves 0, so both pass unchanged.
        if (!colorTable.isEmpty()) {
            const int depth = colorTable.depth();
            const int bits = depth & 0x1F;
            context->bits_per_coded_sample = (depth & 0x20) && (bits == 2 || bits == 4 || bits == 8) ? bits : depth;
        }
    }
    // ProRes decodes 4444 profiles at 12 bits of precision, chosen by the tag.
    if (encoding.type() == Encoding::SpeedHq || encoding.type() == Encoding::ProRes)
        context->codec_tag = encoding.fourCC().toUInt32();
}

// The picture is dropped while the frame still exists; the lock then covers the release, as it
// covers the allocation in the constructors.
AvCodecDecoder::~AvCodecDecoder()
{
    d->dropPicture();
    QMutexLocker locker(ffmpegGlobalInitLock());
    av_frame_free(&d->frame);
    av_packet_free(&d->packet);
    if (d->ownsContext)
        avcodec_free_context(&d->context);
    else if (d->opened && d->context)
        avcodec_close(d->context);
}

int AvCodecDecoder::initialize()
{
    // Constructors cannot report failure, so whatever they could not allocate or fill in is caught
    // here.
    if (!d->context || !d->frame || !d->packet || d->context->width <= 0 || d->context->height <= 0) {
        qCWarning(lcDecoder) << "AvCodecDecoder context looks uninitialized";
        return InitFailed;
    }
    const AVCodec* codec = avcodec_find_decoder(d->context->codec_id);
    if (!codec) {
        qCWarning(lcDecoder) << "AvCodecDecoder: avcodec_find_decoder failed";
        return InitFailed;
    }
    // Slice threads, one per core (libavcodec's own count): a picture is decoded by every core and comes
    // out of the packet that holds it, where frame threads would hold each back by a packet per thread.
    // An intra codec such as ProRes HQ takes a core's whole time at 1080p25.
    d->context->thread_count = 0;
    // Both thread settings are read by avcodec_open2 and have no effect if changed after it.
    d->context->thread_type = FF_THREAD_SLICE;
    const int result = avcodec_open2(d->context, codec, nullptr);
    if (result != 0) {
        qCWarning(lcDecoder) << "AvCodecDecoder: avcodec_open failed" << result;
        return InitFailed;
    }
    d->opened = true;
    return InitReady;
}

int AvCodecDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped)
{
    consumed = 0;
    dropped = 0;
    if (!d->opened)
        return DecodeError;
    // Ends the life of the samples of any picture handed out earlier, even if this packet then
    // fails or gives no picture.
    d->dropPicture();
    d->leaveDrain();
    const Mem::ReadAccess bytes = packet.read();
    // An empty or unreadable section counts as taken with consumed at 0 and does not reach
    // libavcodec.
    if (!bytes || bytes.length() == 0)
        return DecodeTaken;
    // The copy is needed because libavcodec's bit readers may run past the end of the data;
    // av_new_packet adds the zeroed padding they require.
    if (av_new_packet(d->packet, bytes.length()) < 0)
        return DecodeError;
    std::memcpy(d->packet->data, bytes.constData(), size_t(bytes.length()));
    // libavcodec adds a PNG packet not marked as a key frame to the picture before it; every PNG
    // sample of a movie is a whole picture.
    if (d->context->codec_id == AV_CODEC_ID_PNG)
        d->packet->flags |= AV_PKT_FLAG_KEY;
    int sent = avcodec_send_packet(d->context, d->packet);
    int received = AVERROR(EAGAIN);
    if (sent == AVERROR(EAGAIN)) {
        // Output waits before the packet is taken: hand that picture out first.
        received = avcodec_receive_frame(d->context, d->frame);
        sent = avcodec_send_packet(d->context, d->packet);
    }
    // libavcodec keeps its own reference to a packet it accepted, so ours can go whatever the
    // result was.
    av_packet_unref(d->packet);
    if (sent < 0) {
        if (encoding().type() == Encoding::Mpeg4Proxy) {
            // Padding that the codec refuses is no error: it is reported as fully consumed so that
            // the caller moves on to the next packet.
            if (isPaddingChunk(bytes)) {
                consumed = bytes.length();
                return DecodePacketConsumed;
            }
            qCWarning(lcDecoder) << "AvCodecDecoder: non continuous padding chunk found.";
        } else {
            qCWarning(lcDecoder) << "AvCodecDecoder: the decoder refused a packet of" << bytes.length() << "bytes";
        }
        return DecodeError;
    }
    consumed = bytes.length();
    // If an older picture was already received above, it is the one returned, and this packet's
    // own output waits in the codec for a later call.
    if (received != 0)
        received = avcodec_receive_frame(d->context, d->frame);
    // The packet was accepted but no picture is due yet, as happens when the codec reorders
    // pictures.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
        return DecodeTaken;
    if (received < 0) {
        qCWarning(lcDecoder) << "AvCodecDecoder: decoding failed" << received;
        consumed = 0;
        return DecodeError;
    }
    // Only smaller frames are turned away: with 1920x1080 expected, 1920x1088 passes and 1440x1080
    // does not.
    if (!d->expectedSize.isNull()
        && (d->frame->width < d->expectedSize.width() || d->frame->height < d->expectedSize.height())) {
        qCWarning(lcDecoder) << "AvCodecDecoder: decode got an unexpectedly small frame" << d->frame->width
                             << d->frame->height << d->expectedSize;
        av_frame_unref(d->frame);
        return DecodeError;
    }
    d->takePicture();
    return DecodePictureReady;
}

int AvCodecDecoder::packetDelay() const
{
    // The delay is known only once the codec is open; -1 says so.
    if (!d->opened || !d->context)
        return -1;
    const AVCodecContext* context = d->context;
    // Frame threading with 8 threads would add 7. initialize() asks for slice threads, which add
    // nothing.
    const int threads
        = (context->active_thread_type & FF_THREAD_FRAME) && context->thread_count > 1 ? context->thread_count - 1 : 0;
    int reorder = qMax(0, context->has_b_frames);
    const AVCodecDescriptor* codec = avcodec_descriptor_get(context->codec_id);
    // An MPEG-2 stream reporting has_b_frames 0 gives 1, and an H.264 one reporting 2 gives 16.
    // ProRes lacks the reorder property, so its reported value stands.
    if (codec && (codec->props & AV_CODEC_PROP_REORDER)) {
        switch (context->codec_id) {
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
        case AV_CODEC_ID_VC1:
        case AV_CODEC_ID_WMV3:
            reorder = qMax(reorder, 1);
            break;
        default:
            reorder = qMax(reorder, 16);
            break;
        }
    }
    return threads + reorder;
}

bool AvCodecDecoder::flush()
{
    if (!d->opened)
        return false;
    d->dropPicture();
    // The null packet that starts draining is sent once; later calls go straight to receiving the
    // next picture.
    if (!d->draining) {
        const int sent = avcodec_send_packet(d->context, nullptr);
        if (sent < 0 && sent != AVERROR_EOF) {
            qCWarning(lcDecoder) << "AvCodecDecoder: error flushing";
            return false;
        }
        d->draining = true;
    }
    const int received = avcodec_receive_frame(d->context, d->frame);
    // Running out of pictures is not a failure: the result is true with haveFrame() false, which
    // is how a caller sees that draining is done.
    if (received == 0)
        d->takePicture();
    else if (received != AVERROR_EOF && received != AVERROR(EAGAIN)) {
        qCWarning(lcDecoder) << "AvCodecDecoder: error flushing";
        return false;
    }
    return true;
}

bool AvCodecDecoder::haveFrame()
{
    return d->haveFrame;
}

Picture AvCodecDecoder::frame()
{
    // A second call for the same picture gets a null Picture.
    if (!d->haveFrame)
        return Picture();
    // Only the flag is cleared; the frame and its blocks stay, since the Picture returned reads
    // from them.
    d->haveFrame = false;
    const Geometry geometry(d->frame->width, d->frame->height);
    const Encoding& output = outputEncoding();
    const Dominance dominance = output.dominance().value_or(Dominance::Undefined);
    const int physicalDominance = output.physicalDominance().value_or(0);
    if (isOnePlanePacking(d->packing)) {
        Picture picture(d->packing, dominance, physicalDominance, geometry, Mem::Section(d->planeBlocks[0]),
                        d->frame->linesize[0], d->colorTable);
        d->markColour(picture, *this);
        return picture;
    }
    Picture picture(d->packing, dominance, physicalDominance, geometry, Mem::Section(d->planeBlocks[0]),
                    d->frame->linesize[0], Mem::Section(d->planeBlocks[1]), d->frame->linesize[1],
                    Mem::Section(d->planeBlocks[2]), d->frame->linesize[2]);
    d->markColour(picture, *this);
    return picture;
}

void AvCodecDecoder::notifySeeked()
{
    // A picture decoded before the seek and not taken is no picture of the new position.
    d->dropPicture();
    if (d->opened) {
        // Drops the reference pictures and any queued output of the old position, and also takes
        // the codec out of draining.
        avcodec_flush_buffers(d->context);
        d->draining = false;
    }
}

int AvCodecDecoder::frameType(const Mem::Section& packet)
{
    // Reads the packet's headers without decoding, and works before initialize() because codec_id
    // is set by the constructors.
    if (!d->context || d->context->codec_id != AV_CODEC_ID_MPEG2VIDEO)
        return NoFrameType;
    const Mpeg2::PictureInfo info = Mpeg2::frameType(packet);
    return info.valid ? info.frameType : NoFrameType;
}

} // namespace Media
