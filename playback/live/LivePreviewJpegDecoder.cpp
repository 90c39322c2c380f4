/*
 * Decodes single Motion JPEG packets with libavcodec, at full size or reduced by a power of two,
 * into a planar 4:2:2 picture or a bgra one. Both ways start with decodeFrame, which leaves the
 * result in a frame kept by the decoder. decode copies its samples into the planes; decodeToBgra
 * converts 4:2:2 and 4:2:0 rows straight from it and takes other layouts through a planar picture.
 * Context, packet, frame and scaler are reused between calls without a lock of their own, so calls
 * on one decoder must not overlap.
 */
#include "playback/live/LivePreviewJpegDecoder.h"

#include "core/async/FfmpegGlobalInitLock.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/ScalingKernels.h"
#include "media/reader/decoding/ffmpeg/AvPixelFormats.h"
#include "playback/PlaybackLogging.h"

#include <QtCore/QMutexLocker>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

using Playback::lcLive;

namespace Playback {

namespace {

// One row of 8-bit 4:2:x samples (width / 2 chroma samples, or one for the last pixel of an odd row:
// its own, as the planar picture would hold it) into B G R A. JPEG's YCbCr is BT.601's.
void livePreviewRowToBgra(const uchar* y, const uchar* cb, const uchar* cr, int width, Media::YcbcrRange levels,
                          uchar* out)
{
    // The row converter gets whole pixel pairs, and an odd last pixel is done by hand. With width
    // 5, evenWidth is 4: the last pixel uses y[4] and chroma sample 2, and is written at byte 16.
    const int evenWidth = width & ~1;
    const Media::YcbcrCoding coding{Media::YcbcrMatrix::Bt601, levels};
    Media::yuv42xRowToBgra(y, cb, cr, evenWidth, Media::ChromaUpsampling::Repeated, out, coding);
    if (evenWidth < width) {
        uchar rgb[3];
        Media::ycbcrToRgb(coding, y[evenWidth], cb[evenWidth / 2], cr[evenWidth / 2], rgb);
        uchar* last = out + 4 * qint64(evenWidth);
        // ycbcrToRgb gives R, G, B; the output wants B first, with opaque alpha.
        last[0] = rgb[2];
        last[1] = rgb[1];
        last[2] = rgb[0];
        last[3] = 255;
    }
}

} // namespace

class LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate
{
public:
    ~LivePreviewJpegDecoderPrivate() { close(); }

    // A decoder at `reduction`, made anew when the reduction changes (libavcodec takes it only on
    // opening).
    bool open(int reduction, QString& why);
    void close();
    // The decoded picture's samples copied into the planes of `destination`.
    bool pack(const Media::Picture& destination, QString& why) const;
    // pack() into `destination` when it is planar 4:2:2 with room for the decoded picture.
    bool packChecked(const Media::Picture& destination, QString& why) const;
    // A 4:2:2 or 4:2:0 decoded picture converted into the bgra `destination`; false, touching nothing,
    // for any other layout.
    bool convertToBgra(const Media::Picture& destination);
    // The decoded picture's rows as `row` gives them in B G R A into `destination`, scaled when it has
    // another size.
    bool writeBgra(const Media::Picture& destination, const Media::BgraBilinearScaler::RowSource& row);
    // Sends `data` and receives its picture into `frame`; checks it has the reduced size of
    // `width` x `height`.
    bool decodeFrame(const QByteArray& data, int width, int height, int reduction, QString& why);
    // The levels of the decoded picture's samples: full for JPEG's own (the yuvj layouts, or a
    // picture that says so), studio otherwise.
    Media::YcbcrRange frameRange() const;

    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    // Holds a picture from a successful decodeFrame until decode or decodeToBgra unreferences it.
    AVFrame* frame = nullptr;
    // The reduction the context was opened with, or -1 without an open decoder.
    int reduction = -1;
    // Kept apart from the frame, since lastRange is asked after the frame has been unreferenced.
    Media::YcbcrRange range = Media::YcbcrRange::Studio;
    Media::BgraBilinearScaler scaler;
};

Media::YcbcrRange LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::frameRange() const
{
    return Media::ycbcrRangeOfAvPicture(frame->format, frame->color_range, Media::YcbcrRange::Studio);
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::open(int wanted, QString& why)
{
    // Packets of one reduction in a row reuse the open decoder.
    if (context && reduction == wanted)
        return true;
    close();
    QMutexLocker locker(ffmpegGlobalInitLock());
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    context = codec ? avcodec_alloc_context3(codec) : nullptr;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (context) {
        // Makes the decoder report damaged data as an error instead of returning a picture with
        // flaws. Both this and lowres must be set before avcodec_open2.
        context->err_recognition |= AV_EF_EXPLODE;
        context->lowres = wanted;
    }
    if (!context || !packet || !frame || avcodec_open2(context, codec, nullptr) < 0) {
        // close() takes the same lock to free the context, so it must be released first. close()
        // also frees whatever was allocated before the failure.
        locker.unlock();
        close();
        why = QStringLiteral("no Motion JPEG decoder");
        return false;
    }
    // Set once the opening has succeeded, so that after a failure the next call tries again.
    reduction = wanted;
    return true;
}

void LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::close()
{
    // The FFmpeg free functions accept null and set the pointer to null, so close() may run twice
    // or after a partly failed open().
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (context) {
        QMutexLocker locker(ffmpegGlobalInitLock());
        avcodec_free_context(&context);
    }
    reduction = -1;
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::pack(const Media::Picture& destination, QString& why) const
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    // 8-bit planar YCbCr of any chroma subsampling, or grey.
    const bool grey = format && format->nb_components == 1 && format->comp[0].depth == 8
        && !(format->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_RGB));
    // The copy below takes one byte per sample from three separate planes in the order Y, Cb, Cr.
    // The depth, plane and step tests make sure of that, which rules out interleaved chroma and
    // deeper samples.
    const bool ycbcr = format && format->nb_components == 3 && (format->flags & AV_PIX_FMT_FLAG_PLANAR)
        && !(format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_FLOAT)) && format->comp[0].depth == 8
        && format->comp[1].depth == 8 && format->comp[2].depth == 8 && format->comp[0].plane == 0
        && format->comp[1].plane == 1 && format->comp[2].plane == 2 && format->comp[0].step == 1
        && format->comp[1].step == 1 && format->comp[2].step == 1;
    if (!grey && !ycbcr) {
        why = QStringLiteral("pictures of the layout %1 are not shown")
                  .arg(QLatin1String(format ? format->name : "unknown"));
        return false;
    }
    Mem::Section sections[3]
        = {destination.plane(0).section(), destination.plane(1).section(), destination.plane(2).section()};
    // The accesses stay alive for the whole copy, as the pointers used below come from them.
    const Mem::WriteAccess access[3] = {sections[0].write(), sections[1].write(), sections[2].write()};
    if (!access[0] || !access[1] || !access[2]) {
        why = QStringLiteral("no picture could be written");
        return false;
    }
    const int width = frame->width;
    const int chromaWidth = width / 2;
    const int strides[3] = {destination.plane(0).fullBytesPerLine(), destination.plane(1).fullBytesPerLine(),
                            destination.plane(2).fullBytesPerLine()};
    const int chromaX = ycbcr ? format->log2_chroma_w : 0;
    const int chromaY = ycbcr ? format->log2_chroma_h : 0;
    // Copied line by line because the strides of the frame and the destination may differ. The
    // offsets are computed in 64 bits so that a large picture does not overflow an int.
    for (int row = 0; row < frame->height; ++row) {
        std::memcpy(access[0].data() + qint64(row) * strides[0], frame->data[0] + qint64(row) * frame->linesize[0],
                    size_t(width));
        uchar* outCb = access[1].data() + qint64(row) * strides[1];
        uchar* outCr = access[2].data() + qint64(row) * strides[2];
        if (!ycbcr) {
            // Grey has no chroma planes; 128 is the neutral value of 8-bit chroma.
            std::memset(outCb, 128, size_t(chromaWidth));
            std::memset(outCr, 128, size_t(chromaWidth));
            continue;
        }
        const uint8_t* cb = frame->data[1] + qint64(row >> chromaY) * frame->linesize[1];
        const uint8_t* cr = frame->data[2] + qint64(row >> chromaY) * frame->linesize[2];
        if (chromaX == 1) {
            // 4:2:2 and 4:2:0: one chroma pair per two pixels, as it is.
            std::memcpy(outCb, cb, size_t(chromaWidth));
            std::memcpy(outCr, cr, size_t(chromaWidth));
        } else {
            // Maps the chroma column of the destination to the one of the source by way of pixel 2
            // * x. For x = 3, that is pixel 6: 4:4:4 (shift 0) takes sample 6, skipping every
            // other one, and 4:1:1 (shift 2) takes sample 1, used for two columns.
            for (int x = 0; x < chromaWidth; ++x) {
                outCb[x] = cb[(2 * x) >> chromaX];
                outCr[x] = cr[(2 * x) >> chromaX];
            }
        }
    }
    return true;
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::packChecked(const Media::Picture& destination,
                                                                        QString& why) const
{
    // pack() writes without checking bounds, so the planes are measured here against the decoded
    // size. They may be larger; the rest of them is left as it was.
    bool fits = destination.pixelPacking() == Media::PixelPacking::yuv422p && destination.planeCount() == 3;
    for (int i = 0; fits && i < 3; ++i) {
        const Media::Plane& plane = destination.plane(i);
        const int samples = i == 0 ? frame->width : frame->width / 2;
        fits = plane.lineCount() >= frame->height && plane.bytesPerLine() >= samples;
    }
    if (!fits) {
        why = QStringLiteral("the decoded %1 x %2 picture does not fit the planes given")
                  .arg(frame->width)
                  .arg(frame->height);
        return false;
    }
    return pack(destination, why);
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::convertToBgra(const Media::Picture& destination)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    // Accepts 8-bit planar YCbCr with chroma halved across and at most halved down, the layouts
    // livePreviewRowToBgra can read directly.
    const bool chromaPairs = format && format->nb_components == 3 && (format->flags & AV_PIX_FMT_FLAG_PLANAR)
        && !(format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_FLOAT)) && format->log2_chroma_w == 1
        && format->log2_chroma_h <= 1 && format->comp[0].depth == 8 && format->comp[1].depth == 8
        && format->comp[2].depth == 8 && format->comp[0].plane == 0 && format->comp[1].plane == 1
        && format->comp[2].plane == 2 && format->comp[0].step == 1 && format->comp[1].step == 1
        && format->comp[2].step == 1;
    if (!chromaPairs)
        return false;
    const int chromaY = format->log2_chroma_h;
    const Media::YcbcrRange levels = frameRange();
    // Produces one output line on demand, so the same function serves a plain copy and the scaler.
    // A 4:2:0 chroma line is used for two picture lines.
    const auto row = [&](int line, uchar* out) {
        livePreviewRowToBgra(frame->data[0] + qint64(line) * frame->linesize[0],
                             frame->data[1] + qint64(line >> chromaY) * frame->linesize[1],
                             frame->data[2] + qint64(line >> chromaY) * frame->linesize[2], frame->width, levels, out);
    };
    return writeBgra(destination, row);
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::writeBgra(const Media::Picture& destination,
                                                                      const Media::BgraBilinearScaler::RowSource& row)
{
    Mem::Section section = destination.plane(0).section();
    const Mem::WriteAccess access = section.write();
    if (!access)
        return false;
    const int stride = destination.plane(0).fullBytesPerLine();
    const QSize decoded(frame->width, frame->height);
    const QSize wanted(destination.frameSize().width(), destination.frameSize().height());
    // The scaler fetches the decoded lines through row itself; at equal size the lines are written
    // straight into the destination, with no buffer between.
    if (wanted != decoded)
        return scaler.scale(decoded, row, wanted, access.data(), stride);
    for (int line = 0; line < frame->height; ++line)
        row(line, access.data() + qint64(line) * stride);
    return true;
}

bool LivePreviewJpegDecoder::LivePreviewJpegDecoderPrivate::decodeFrame(const QByteArray& data, int width, int height,
                                                                        int reduction, QString& why)
{
    // Checked before open(), so that a bad argument leaves the current decoder open.
    if (reduction < 0 || reduction > maxReduction || data.isEmpty()) {
        why = QStringLiteral("nothing to decode");
        return false;
    }
    if (!open(reduction, why))
        return false;
    // av_new_packet adds the zeroed padding that libavcodec may read past the end of the data,
    // which a QByteArray does not promise; hence the copy.
    if (av_new_packet(packet, data.size()) < 0) {
        why = QStringLiteral("no memory for the packet");
        return false;
    }
    std::memcpy(packet->data, data.constData(), size_t(data.size()));
    int result = avcodec_send_packet(context, packet);
    // The decoder holds its own reference to what it needs, so the packet can be emptied at once,
    // whether sending succeeded or not.
    av_packet_unref(packet);
    if (result >= 0)
        result = avcodec_receive_frame(context, frame);
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        why = QStringLiteral("the Motion JPEG packet did not decode: %1").arg(QString::fromLatin1(text));
        // A decoder that failed may hold a half-read frame: the next packet starts afresh.
        close();
        return false;
    }
    // The callers' planes and scaling were chosen for the expected size, so a packet of another
    // size is refused. The decoder itself stays open, as the packet did decode.
    const QSize expected = reducedSize(width, height, reduction);
    if (frame->width != expected.width() || frame->height != expected.height()) {
        why = QStringLiteral("the Motion JPEG packet holds %1 x %2 pixels where %3 x %4 were expected")
                  .arg(frame->width)
                  .arg(frame->height)
                  .arg(expected.width())
                  .arg(expected.height());
        av_frame_unref(frame);
        return false;
    }
    // Updated after a decode that passed the checks; a failed one leaves the range of the picture
    // before it.
    range = frameRange();
    return true;
}

LivePreviewJpegDecoder::LivePreviewJpegDecoder()
    : d(new LivePreviewJpegDecoderPrivate)
{}

LivePreviewJpegDecoder::~LivePreviewJpegDecoder() = default;

QSize LivePreviewJpegDecoder::reducedSize(int width, int height, int reduction)
{
    // Rounds up, as libavcodec does with lowres: a height of 270 at reduction 2 gives 68, not 67.
    return QSize(AV_CEIL_RSHIFT(width, reduction), AV_CEIL_RSHIFT(height, reduction));
}

int LivePreviewJpegDecoder::reductionFor(int width, int height, const QSize& shown)
{
    // Without a known shown size the picture is decoded in full.
    if (shown.isEmpty() || width <= 0 || height <= 0)
        return 0;
    // Fitted into `shown`, the picture is drawn at min(W / w, H / h) of its size; a picture reduced by
    // 2^k has enough pixels while 2^-k is not below that scale.
    for (int k = maxReduction; k > 0; --k) {
        // The largest reduction that still has enough pixels wins. One side suffices because the
        // tighter side sets the scale: for 1920 x 1080 shown in 480 x 270, k = 2 passes, as 480 <<
        // 2 is 1920, while k = 3 would need 3840.
        const bool enough = (qint64(shown.width()) << k) <= width || (qint64(shown.height()) << k) <= height;
        // An odd width would split the last chroma pair: 1366 halved is 683, so that reduction is
        // passed over for a smaller one.
        if (enough && reducedSize(width, height, k).width() % 2 == 0)
            return k;
    }
    return 0;
}

bool LivePreviewJpegDecoder::decode(const QByteArray& data, int width, int height, int reduction,
                                    const Media::Picture& destination, QString& why)
{
    if (!d->decodeFrame(data, width, height, reduction, why))
        return false;
    const bool packed = d->packChecked(destination, why);
    // Gives the picture buffer back whether the copy succeeded or not; the frame itself is reused.
    av_frame_unref(d->frame);
    return packed;
}

bool LivePreviewJpegDecoder::decodeToBgra(const QByteArray& data, int width, int height, int reduction,
                                          const Media::Picture& planar, const Media::Picture& destination, QString& why)
{
    if (!d->decodeFrame(data, width, height, reduction, why))
        return false;
    const Media::Plane& plane = destination.plane(0);
    const Media::FrameSize size = destination.frameSize();
    // writeBgra does not check the room it has, so packing, stride and line count are tested
    // before anything is written.
    const bool fits = destination.pixelPacking() == Media::PixelPacking::bgra && size.width() > 0 && size.height() > 0
        && plane.fullBytesPerLine() >= 4 * size.width() && plane.lineCount() >= size.height();
    const bool scaled = size != Media::FrameSize(d->frame->width, d->frame->height);
    // The direct way needs no planar picture. It also returns false when the destination could not
    // be written or scaled, and the planar way is then tried as well.
    bool converted = fits && d->convertToBgra(destination);
    if (fits && !converted) {
        // Other layouts take the planar road.
        Media::Picture target = destination;
        Media::Picture source = planar;
        // The conversion reads range and matrix from the picture, so they are set on a copy of the
        // planar one to match the decoded samples: the range found in the frame, and BT.601 for
        // JPEG.
        source.setYcbcrRange(d->range);
        source.setYcbcrMatrix(Media::YcbcrMatrix::Bt601);
        converted = d->packChecked(planar, why);
        // At equal size the whole picture is converted in one call; otherwise the planar rows are
        // fed to the scaler through writeBgra.
        if (converted && !scaled) {
            converted = Media::convertYuv42xToBgra(target, source);
        } else if (converted) {
            const Media::Plane planes[3] = {planar.plane(0), planar.plane(1), planar.plane(2)};
            const Mem::ReadAccess access[3]
                = {planes[0].section().read(), planes[1].section().read(), planes[2].section().read()};
            // pack() copies sample values unchanged, so the planar rows have the levels of the
            // decoded frame.
            const Media::YcbcrRange levels = d->range;
            // The planar picture is 4:2:2, so luma and chroma use the same line number, without
            // the shift needed for the frame's own 4:2:0.
            const auto row = [&](int line, uchar* out) {
                livePreviewRowToBgra(access[0].constData() + qint64(line) * planes[0].fullBytesPerLine(),
                                     access[1].constData() + qint64(line) * planes[1].fullBytesPerLine(),
                                     access[2].constData() + qint64(line) * planes[2].fullBytesPerLine(),
                                     d->frame->width, levels, out);
            };
            // The read accesses are tested before writeBgra calls row, which uses their pointers.
            converted = access[0] && access[1] && access[2] && d->writeBgra(destination, row);
        }
    }
    // A more exact reason already given by packChecked is kept; the general one fills in when
    // there is none.
    if (!fits)
        why = QStringLiteral("the decoded picture does not fit the picture given");
    else if (!converted && why.isEmpty())
        why = QStringLiteral("the decoded picture could not be converted");
    av_frame_unref(d->frame);
    return converted;
}

Media::YcbcrRange LivePreviewJpegDecoder::lastRange() const
{
    // Studio until a first picture has been decoded.
    return d->range;
}

} // namespace Playback
