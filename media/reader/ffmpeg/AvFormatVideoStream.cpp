#include "media/reader/ffmpeg/AvFormatVideoStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"

#include <QtCore/QtGlobal>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <limits>

namespace Media {

struct AvFormatBsfFree
{
    void operator()(AVBSFContext* context) const { av_bsf_free(&context); }
};

namespace {

// Held packets are what the raw essence of a frame is read from once the decoder has moved past
// it. 60 packets cover the deepest decoder delay we meet (frame threads plus reordering); it is
// the look-back kept where a decoder's delay is not known.
constexpr int HeldPackets = 60;
// Large packets (DV's 144 KB and up) are held only up to 2 MiB beyond that look-back: holding 60
// of them costs megabytes of memory that readers going forward never read again.
constexpr int HeldPacketBytes = 2 << 20;
// A DV decoder turns each packet into its picture before it takes the next one, so it asks for
// the packet just consumed; one more covers a packet it has started. A decoder that reports its
// delay gets the same two past it.
constexpr int DvLookBack = 2;

// The filter that turns a stream's length-prefixed NAL units into a byte stream, or none where its
// packets are one already (a configuration record starts with version 1; a byte stream's extra
// data, if any, with a start code).
std::unique_ptr<AVBSFContext, AvFormatBsfFree> byteStreamFilterFor(const AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    const char* name = codec->codec_id == AV_CODEC_ID_H264 ? "h264_mp4toannexb"
        : codec->codec_id == AV_CODEC_ID_HEVC              ? "hevc_mp4toannexb"
                                                           : nullptr;
    if (!name || codec->extradata_size < 7 || codec->extradata[0] != 1)
        return nullptr;
    const AVBitStreamFilter* filter = av_bsf_get_by_name(name);
    AVBSFContext* context = nullptr;
    if (!filter || av_bsf_alloc(filter, &context) < 0)
        return nullptr;
    std::unique_ptr<AVBSFContext, AvFormatBsfFree> owned(context);
    context->time_base_in = stream->time_base;
    if (avcodec_parameters_copy(context->par_in, codec) < 0 || av_bsf_init(context) < 0) {
        qCWarning(lcReader) << "AvFormatVideoStream: cannot start" << name << "for stream" << stream->index;
        return nullptr;
    }
    return owned;
}

} // namespace

class AvFormatVideoStream::AvFormatVideoStreamPrivate
{
public:
    std::unique_ptr<AVBSFContext, AvFormatBsfFree> byteStream;
};

AvFormatVideoStream::AvFormatVideoStream(AvFormatContainer* container, AVStream* stream)
    : AvFormatStream(container, stream)
    , d(std::make_unique<AvFormatVideoStreamPrivate>())
{
    d->byteStream = byteStreamFilterFor(stream);
    buffer().setPacketLimit(HeldPackets);
    // Pictures of megabytes each (intra-only HD and larger) are held by bytes, not by count.
    buffer().setByteLimit(64 << 20);
    const bool dv = stream->codecpar->codec_id == AV_CODEC_ID_DVVIDEO;
    buffer().setByteTarget(HeldPacketBytes, dv ? DvLookBack : HeldPackets);
}

AvFormatVideoStream::~AvFormatVideoStream() = default;

bool AvFormatVideoStream::toByteStream(AVPacket* packet)
{
    // An empty packet would tell the filter the stream ended.
    if (!d->byteStream || packet->size <= 0)
        return true;
    // One packet in, one out: the filter takes the packet's reference and hands the converted one
    // back in the same record.
    int result = av_bsf_send_packet(d->byteStream.get(), packet);
    if (result >= 0)
        result = av_bsf_receive_packet(d->byteStream.get(), packet);
    if (result < 0) {
        qCWarning(lcReader) << "AvFormatVideoStream: packet not turned into a byte stream in stream"
                            << avStream()->index << "error" << result;
        av_packet_unref(packet);
        av_bsf_flush(d->byteStream.get());
        return false;
    }
    return true;
}

std::optional<qint64> AvFormatVideoStream::displayFrameOfCurrentPacket()
{
    const auto* packet = dynamic_cast<const AvFormatPacket*>(buffer().packet(buffer().current()));
    if (!packet || !packet->avPacket() || packet->avPacket()->pts == AV_NOPTS_VALUE
        || container()->videoStream(0) != this)
        return std::nullopt;
    const qint64 frame = container()->frameOfPacket(packet->avPacket());
    return frame >= 0 ? std::optional<qint64>(frame) : std::nullopt;
}

void AvFormatVideoStream::restartByteStream()
{
    if (d->byteStream)
        av_bsf_flush(d->byteStream.get());
}

void AvFormatVideoStream::setDecoderDelay(int packets)
{
    if (packets < 0 || packets > HeldPackets - DvLookBack)
        return;
    buffer().setByteTarget(HeldPacketBytes, packets + DvLookBack);
}

Mem::Section AvFormatVideoStream::getPacketByIndex(int index)
{
    return packetByIndex(index);
}

Mem::Section AvFormatVideoStream::getData()
{
    return nextData();
}

void AvFormatVideoStream::consume(int bytes)
{
    consumeBytes(bytes);
}

void* AvFormatVideoStream::codecContext()
{
    return codecParameters();
}

int AvFormatVideoStream::frameCount()
{
    const AVStream* stream = avStream();
    const AVRational rate = stream->r_frame_rate;
    const bool rateKnown = rate.num > 0 && rate.den > 0;
    const bool hasDuration = stream->duration != AV_NOPTS_VALUE && stream->duration >= 0;
    qint64 frames = -1;
    if (!rateKnown || av_cmp_q(stream->time_base, av_inv_q(rate)) == 0) {
        if (hasDuration)
            frames = stream->duration;
    } else {
        const AVFormatContext* context = container()->formatContext();
        qint64 end = AV_NOPTS_VALUE;
        if (hasDuration)
            end = av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
        else if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
            end = context->duration + (context->start_time != AV_NOPTS_VALUE ? context->start_time : 0);
        if (end != AV_NOPTS_VALUE) {
            const qint64 start = stream->start_time != AV_NOPTS_VALUE
                ? av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q)
                : 0;
            frames = av_rescale_q_rnd(qMax<qint64>(0, end - start), AV_TIME_BASE_Q, av_inv_q(rate),
                                      AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        }
    }
    if (frames < 0 && avformat_index_get_entries_count(stream) > 0)
        frames = avformat_index_get_entries_count(stream);
    if (frames < 0)
        return 0;
    return int(qMin<qint64>(frames, std::numeric_limits<int>::max()));
}

qint64 AvFormatVideoStream::displayDelta(int)
{
    qCWarning(lcReader) << "TODO AvFormatVideoStream::displayDelta";
    return 0;
}

} // namespace Media
