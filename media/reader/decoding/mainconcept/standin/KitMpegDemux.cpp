#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/Mpeg2PictureInfo.h"
#include "media/reader/decoding/mainconcept/standin/KitTsPacketReader.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"

#include <QtCore/QMutexLocker>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Helpers of the demultiplexer stand-in; the kit's own records stay global, as a real kit has them.
namespace Media::Kit::MpegDemux {

using KitPrint = void (*)(void*, const char*, ...);
constexpr size_t demuxWarningPrintEntry = 8;
constexpr AVRational kitTicks{1, 27000000};
// A sync point this close after the time asked for is the one the caller meant: callers ask a
// little before a picture's time so that rounding cannot put it after.
constexpr int64_t syncPointSlackTicks = 2000;
// How far before the time asked for libavformat's seek starts, and how often it backs off further
// when it landed after it.
constexpr int64_t seekBackOffTicks = 27000000;
constexpr int seekBackOffTries = 4;
// Packets of other streams kept while a seek looks for its sync point; a file without one in reach
// cannot fill memory.
constexpr size_t maxPacketsBeforeSyncPoint = 4096;
constexpr int avioBufferBytes = 64 * 1024;
// libavformat keeps probing an SMPTE 302M stream ("BSSD") of a transport stream for other audio
// carried in it, holding back every packet of the file and probing the whole of that stream's data
// again at each of its packets until 2500 have come: reading a file with much 302M audio grew with
// the square of its size. A few packets show what such a stream carries. A program stream names no
// codings, and its video is probed as far as libavformat's own limits: a cut stream's first picture
// may take more than a few packets (mpgtx's 2 KB packets of a large intra picture).
constexpr int maxTsProbePackets = 10;
constexpr int64_t noPictureTicks = INT64_MIN;

// libavformat reading through a pair of read and seek functions, as both the demultiplexer and the
// import probe get them from their caller.
struct KitAvInput
{
    std::function<int(uint8_t*, int)> read;
    std::function<bool(int64_t)> seek;
    int64_t size = -1;
    AVFormatContext* context = nullptr;
    AVIOContext* io = nullptr;

    ~KitAvInput() { close(); }

    static int readPacket(void* opaque, uint8_t* buffer, int length)
    {
        auto* input = static_cast<KitAvInput*>(opaque);
        const int got = input->read(buffer, length);
        if (got < 0)
            return AVERROR(EIO);
        return got == 0 ? AVERROR_EOF : got;
    }

    static int64_t seekTo(void* opaque, int64_t offset, int whence)
    {
        auto* input = static_cast<KitAvInput*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return input->size >= 0 ? input->size : AVERROR(ENOSYS);
        case SEEK_SET:
            break;
        case SEEK_END:
            if (input->size < 0)
                return AVERROR(ENOSYS);
            offset += input->size;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (offset < 0 || !input->seek(offset))
            return AVERROR(EIO);
        return offset;
    }

    // Opens from the start of the file, wherever an earlier reader left it; `probeStreams` reads
    // on until every stream's parameters are known.
    bool open(bool probeStreams = true)
    {
        if (!seek(0))
            return false;
        auto* buffer = static_cast<unsigned char*>(av_malloc(avioBufferBytes));
        if (!buffer)
            return false;
        io = avio_alloc_context(buffer, avioBufferBytes, 0, this, &readPacket, nullptr, &seekTo);
        if (!io) {
            av_free(buffer);
            return false;
        }
        context = avformat_alloc_context();
        if (!context)
            return false;
        context->pb = io;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        const int defaultProbePackets = context->max_probe_packets;
        context->max_probe_packets = maxTsProbePackets;
        // Only the MPEG system layers and elementary streams: this component reads nothing else.
        context->format_whitelist = av_strdup("mpegts,mpeg,mpegvideo,h264");
        if (!context->format_whitelist) {
            avformat_free_context(context);
            context = nullptr;
            return false;
        }
        QMutexLocker locker(ffmpegGlobalInitLock());
        if (avformat_open_input(&context, nullptr, nullptr, nullptr) < 0)
            return false; // avformat_open_input frees the context on failure
        // A transport stream's streams are made while its header is read, with the few probe
        // packets; the other formats make theirs later, as their packets come.
        if (std::strcmp(context->iformat->name, "mpegts") != 0)
            context->max_probe_packets = defaultProbePackets;
        return !probeStreams || avformat_find_stream_info(context, nullptr) >= 0;
    }

    void close()
    {
        {
            QMutexLocker locker(ffmpegGlobalInitLock());
            avformat_close_input(&context);
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

int64_t kitTicksOf(int64_t time, AVRational timeBase)
{
    return av_rescale_q(time, timeBase, kitTicks);
}

// The kit's stream type of a libavformat stream.
uint32_t kitStreamTypeOf(const AVCodecParameters* codec)
{
    switch (codec->codec_id) {
    case AV_CODEC_ID_MPEG1VIDEO:
        return MP2DEMUX_MPEG1V;
    case AV_CODEC_ID_MPEG2VIDEO:
        return MP2DEMUX_MPEG2V;
    case AV_CODEC_ID_MPEG4:
        return MP2DEMUX_MPEG4V;
    case AV_CODEC_ID_H264:
        return MP2DEMUX_H264;
    case AV_CODEC_ID_HEVC:
        return MP2DEMUX_HEVC;
    case AV_CODEC_ID_VC1:
        return MP2DEMUX_VC1;
    case AV_CODEC_ID_DVVIDEO:
        return MP2DEMUX_DV;
    case AV_CODEC_ID_JPEG2000:
        return MP2DEMUX_J2K;
    case AV_CODEC_ID_DNXHD:
        return MP2DEMUX_VC3;
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        // The lower sampling frequencies are MPEG-2's own.
        return codec->sample_rate >= 32000 || codec->sample_rate == 0 ? MP2DEMUX_MPEG1A : MP2DEMUX_MPEG2A;
    case AV_CODEC_ID_AAC:
        return MP2DEMUX_AAC_ADTS;
    case AV_CODEC_ID_AAC_LATM:
        return MP2DEMUX_AAC_LATM;
    case AV_CODEC_ID_AC3:
        return MP2DEMUX_AC3;
    case AV_CODEC_ID_EAC3:
        return MP2DEMUX_AC3_DDPLUS;
    case AV_CODEC_ID_DTS:
        return MP2DEMUX_DTS;
    case AV_CODEC_ID_PCM_DVD:
        return MP2DEMUX_DVD_LPCM;
    case AV_CODEC_ID_PCM_BLURAY:
        return MP2DEMUX_HDMV_LPCM;
    case AV_CODEC_ID_S302M:
        return MP2DEMUX_AES3_302M;
    case AV_CODEC_ID_DVB_TELETEXT:
        return MP2DEMUX_DVB_TELETEXT;
    case AV_CODEC_ID_DVD_SUBTITLE:
        return MP2DEMUX_DVD_SUBTITLES;
    default:
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
            return MP2DEMUX_MIN_VIDEO;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO)
            return MP2DEMUX_MIN_AUDIO;
        return MP2DEMUX_PRIVATE_BINARY;
    }
}

uint16_t kitMpegAudioLayer(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MP1:
        return 1;
    case AV_CODEC_ID_MP2:
        return 2;
    case AV_CODEC_ID_MP3:
        return 3;
    default:
        return 0;
    }
}

// The temporal reference of the first MPEG-1 or MPEG-2 picture of a packet: its place in display
// order within its group of pictures; -1 when the packet holds no picture header.
int kitTemporalReference(const AVPacket* packet)
{
    const uint8_t* data = packet->data;
    for (int i = 0; i + 5 < packet->size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0)
            return (data[i + 4] << 2) | (data[i + 5] >> 6);
    }
    return -1;
}

// Where the pictures of an MPEG-1 or MPEG-2 video stream lie in time: program streams give a
// time only to the picture that starts a PES packet, and the temporal references give the others.
struct KitPictureClock
{
    bool mpegVideo = false;
    // A bare video stream has no system layer: libavformat's times are guesses from decode order,
    // and its pictures run from time 0 by their temporal references alone.
    bool elementary = false;
    int64_t ticksPerFrame = 0;
    bool haveAnchor = false;
    // The time of temporal reference 0 of the current group of pictures.
    int64_t anchor = 0;
    int maxReference = -1;
};

// A packet read, with its presentation time in ticks.
struct KitPacket
{
    AVPacket* packet = nullptr;
    int64_t ticks = 0;
    explicit KitPacket(AVPacket* taken, int64_t time = 0)
        : packet(taken)
        , ticks(time)
    {}
    KitPacket(KitPacket&& other) noexcept
        : packet(other.packet)
        , ticks(other.ticks)
    {
        other.packet = nullptr;
    }
    KitPacket& operator=(KitPacket&&) = delete;
    AVPacket* release() { return std::exchange(packet, nullptr); }
    ~KitPacket() { av_packet_free(&packet); }
};

} // namespace Media::Kit::MpegDemux

using namespace Media::Kit::MpegDemux;
using Media::Kit::TsPacketReader;

// One open file: its streams grouped by program, the buffer streams samples go to, and the packets
// a seek read ahead.
struct mp2demux_tt
{
    void** callbacks = nullptr;
    mp2demux_io_tt* io = nullptr;
    void* fileHandle = nullptr;
    bool fileOpen = false;
    KitAvInput input;
    // libavformat stream indices per program.
    std::vector<std::vector<int>> programs;
    std::vector<mp2demux_audio_format_tt> audioFormats;
    std::vector<mp2demux_video_format_tt> videoFormats;
    uint32_t parser = 0;
    // The buffer stream of each libavformat stream index; null for streams not added.
    std::vector<bufstream_tt*> sinks;
    std::vector<bool> sinkDone;
    std::deque<KitPacket> readAhead;
    AVPacket* spare = nullptr;
    std::vector<int64_t> lastTicks;
    std::vector<KitPictureClock> clocks;
    // Durations in ticks counted from the packets, where the timestamps cannot tell them.
    std::vector<int64_t> countedDurations;
    // Where each group of pictures of each video stream starts, where the file's timestamps cannot
    // be sought by: libavformat gives the first pictures after a seek no time.
    struct SyncPoint
    {
        int64_t position;
        int64_t ticks;
        int reference;
    };
    std::vector<std::vector<SyncPoint>> syncPoints;
    bool ended = false;
    // Reads the packets of a transport stream once libavformat has found its streams, instead of
    // av_read_frame, which allocates per packet and runs its parsers over every one.
    std::unique_ptr<TsPacketReader> tsReader;

    ~mp2demux_tt() { av_packet_free(&spare); }

    // Program streams carry a time only where a PES packet starts, and a bare video stream none, so
    // the end of a stream cannot be read from the last times in the file: count the pictures and
    // the sound's samples instead, once, and start again. A duration from the times lacks the last
    // packet's length and, at 44.1 kHz, falls between two samples.
    bool countDurations()
    {
        AVFormatContext* context = input.context;
        std::vector<int64_t> counts(context->nb_streams, 0);
        std::vector<int64_t> samples(context->nb_streams, 0);
        syncPoints.assign(context->nb_streams, {});
        for (;;) {
            bool failed = false;
            KitPacket packet = nextPacket(&failed);
            if (!packet.packet)
                break;
            const auto index = size_t(packet.packet->stream_index);
            if (index >= counts.size())
                continue;
            ++counts[index];
            samples[index] += samplesInPacket(context->streams[index], packet.packet);
            if (isGopStart(packet.packet) && packet.packet->pos >= 0 && clocks[index].mpegVideo)
                syncPoints[index].push_back(
                    SyncPoint{packet.packet->pos, packet.ticks, kitTemporalReference(packet.packet)});
        }
        setUpClocks();
        std::fill(lastTicks.begin(), lastTicks.end(), 0);
        countedDurations.assign(context->nb_streams, 0);
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            const AVRational rate = stream->r_frame_rate;
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
                countedDurations[i] = av_rescale_q(counts[i], av_inv_q(rate), kitTicks);
            else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && samples[i] > 0)
                countedDurations[i] = av_rescale(samples[i], kitTicks.den, stream->codecpar->sample_rate);
        }
        return avformat_seek_file(context, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0;
    }

    // The sample frames a packet of sound holds where its coding tells them by its size alone: one
    // frame of MPEG audio or AC-3 (libavformat's parser hands them out one by one; its frame size,
    // or else the length the parser gave the packet), or DVD LPCM's samples behind their 3-byte
    // header; 0 for other codings.
    static int64_t samplesInPacket(const AVStream* stream, const AVPacket* packet)
    {
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->sample_rate <= 0)
            return 0;
        switch (codec->codec_id) {
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
        case AV_CODEC_ID_AC3:
        case AV_CODEC_ID_EAC3:
            if (codec->frame_size > 0)
                return codec->frame_size;
            return packet->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0
                ? av_rescale_q(packet->duration, stream->time_base, AVRational{1, codec->sample_rate})
                : 0;
        case AV_CODEC_ID_PCM_DVD: {
            const int64_t bitsPerFrame = int64_t(codec->ch_layout.nb_channels) * codec->bits_per_raw_sample;
            return packet->size > 3 && bitsPerFrame > 0 ? (int64_t(packet->size) - 3) * 8 / bitsPerFrame : 0;
        }
        default:
            return 0;
        }
    }

    // Hands reading over to the own transport stream reader when libavformat read the file as one
    // and every stream is of a coding the reader frames as libavformat does.
    void setUpTsReader()
    {
        AVFormatContext* context = input.context;
        if (std::strcmp(context->iformat->name, "mpegts") != 0 || context->nb_streams == 0)
            return;
        // The reader starts at the file's start: an input that cannot go back stays with libavformat.
        if (!input.seek(0) || !input.seek(context->pb->pos))
            return;
        auto reader = std::make_unique<TsPacketReader>(input.read, input.seek,
                                                       [this](const std::string& text) { warn(text.c_str()); });
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            TsPacketReader::Framing framing;
            if (stream->id <= 0 || stream->id >= 0x1fff
                || !TsPacketReader::framingOf(stream->codecpar->codec_id, &framing))
                return;
            reader->addStream(stream->id, int(i), framing);
        }
        tsReader = std::move(reader);
    }

    // Keeps a packet read ahead past the next read, which the own reader's packets do not outlive;
    // false when its bytes cannot be copied.
    bool readAheadOf(KitPacket&& packet)
    {
        if (av_packet_make_refcounted(packet.packet) < 0)
            return false;
        readAhead.push_back(std::move(packet));
        return true;
    }

    void warn(const char* text)
    {
        if (callbacks && callbacks[demuxWarningPrintEntry])
            reinterpret_cast<KitPrint>(callbacks[demuxWarningPrintEntry])(callbacks[0], "%s", text);
    }

    int avIndex(int32_t program, int32_t stream) const
    {
        if (program < 0 || size_t(program) >= programs.size() || stream < 0
            || size_t(stream) >= programs[size_t(program)].size())
            return -1;
        return programs[size_t(program)][size_t(stream)];
    }

    void setUpClocks()
    {
        AVFormatContext* context = input.context;
        clocks.assign(context->nb_streams, KitPictureClock{});
        const bool elementary = std::strcmp(context->iformat->name, "mpegvideo") == 0;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            const AVCodecID id = stream->codecpar->codec_id;
            const AVRational rate = stream->r_frame_rate;
            if ((id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO) && rate.num > 0 && rate.den > 0) {
                clocks[i].mpegVideo = true;
                clocks[i].elementary = elementary;
                clocks[i].ticksPerFrame = av_rescale_q(1, av_inv_q(rate), kitTicks);
            }
        }
    }

    // The time of an MPEG picture from its temporal reference; noPictureTicks where that cannot tell it.
    int64_t pictureTicks(const AVPacket* packet, KitPictureClock& clock)
    {
        const int reference = kitTemporalReference(packet);
        if (reference < 0)
            return noPictureTicks;
        const AVStream* stream = input.context->streams[packet->stream_index];
        const bool hasTime = !clock.elementary && packet->pts != AV_NOPTS_VALUE;
        const int64_t time = hasTime ? kitTicksOf(packet->pts, stream->time_base) : 0;
        if (isGopStart(packet)) {
            if (hasTime) {
                clock.anchor = time - reference * clock.ticksPerFrame;
                clock.haveAnchor = true;
            } else if (clock.haveAnchor) {
                clock.anchor += (clock.maxReference + 1) * clock.ticksPerFrame;
            } else if (clock.elementary) {
                clock.anchor = 0;
                clock.haveAnchor = true;
            }
            clock.maxReference = -1;
        } else if (hasTime && !clock.haveAnchor) {
            clock.anchor = time - reference * clock.ticksPerFrame;
            clock.haveAnchor = true;
        }
        clock.maxReference = std::max(clock.maxReference, reference);
        if (hasTime)
            return time;
        return clock.haveAnchor ? clock.anchor + reference * clock.ticksPerFrame : noPictureTicks;
    }

    // The packet's presentation time in ticks; a packet without one follows its predecessor.
    int64_t ticksOfPacket(const AVPacket* packet)
    {
        const AVStream* stream = input.context->streams[packet->stream_index];
        int64_t& last = lastTicks[size_t(packet->stream_index)];
        if (size_t(packet->stream_index) < clocks.size() && clocks[size_t(packet->stream_index)].mpegVideo) {
            const int64_t time = pictureTicks(packet, clocks[size_t(packet->stream_index)]);
            if (time != noPictureTicks) {
                last = time;
                return time;
            }
        }
        int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (time != AV_NOPTS_VALUE)
            last = kitTicksOf(time, stream->time_base);
        else if (packet->duration > 0)
            last += kitTicksOf(packet->duration, stream->time_base);
        return last;
    }

    bool isGopStart(const AVPacket* packet) const { return (packet->flags & AV_PKT_FLAG_KEY) != 0; }

    void deliver(const KitPacket& read)
    {
        const AVPacket* packet = read.packet;
        const auto index = size_t(packet->stream_index);
        if (index >= sinks.size() || !sinks[index] || packet->size <= 0)
            return;
        bufstream_tt* sink = sinks[index];
        // The demultiplexer hands out an AES3 (SMPTE 302M) sample's audio without the 4-byte header
        // of the PES payload (size, channels, bits), as the 302M decoder takes it.
        uint8_t* data = packet->data;
        int length = packet->size;
        if (index < input.context->nb_streams
            && input.context->streams[index]->codecpar->codec_id == AV_CODEC_ID_S302M) {
            if (length <= 4)
                return;
            data += 4;
            length -= 4;
        }
        uint8_t info[40] = {};
        const uint32_t size = uint32_t(length);
        const uint32_t flags = isGopStart(packet) ? uint32_t(MP2DEMUX_SAMPLE_GOP_START) : 0u;
        const int64_t time = read.ticks;
        std::memcpy(info + 8, &size, sizeof size);
        std::memcpy(info + 12, &flags, sizeof flags);
        std::memcpy(info + 32, &time, sizeof time);
        sink->copybytes(sink, data, size);
        sink->auxinfo(sink, 0, ID_SAMPLE_INFO, info, sizeof info);
    }

    // The next packet of the file; none at its end (`failed` tells an error from the end).
    KitPacket nextPacket(bool* failed)
    {
        *failed = false;
        if (tsReader)
            return nextTsPacket(failed);
        AVPacket* packet = spare ? std::exchange(spare, nullptr) : av_packet_alloc();
        if (!packet) {
            *failed = true;
            return KitPacket(nullptr);
        }
        const int result = av_read_frame(input.context, packet);
        if (result < 0) {
            av_packet_free(&packet);
            *failed = result != AVERROR_EOF;
            return KitPacket(nullptr);
        }
        if (size_t(packet->stream_index) >= sinks.size()) {
            // A stream that appeared while reading: nobody added it.
            sinks.resize(size_t(packet->stream_index) + 1, nullptr);
            sinkDone.resize(sinks.size(), false);
            lastTicks.resize(sinks.size(), 0);
        }
        const int64_t time = ticksOfPacket(packet);
        return KitPacket(packet, time);
    }

    KitPacket nextTsPacket(bool* failed)
    {
        TsPacketReader::Packet read;
        const int result = tsReader->next(&read);
        if (result <= 0) {
            *failed = result < 0;
            return KitPacket(nullptr);
        }
        AVPacket* packet = spare ? std::exchange(spare, nullptr) : av_packet_alloc();
        if (!packet) {
            *failed = true;
            return KitPacket(nullptr);
        }
        // Not reference-counted: the reader's buffer holds the bytes until its next packet.
        packet->data = const_cast<uint8_t*>(read.data);
        packet->size = read.size;
        packet->stream_index = read.streamIndex;
        packet->pts = read.pts == TsPacketReader::noTime ? AV_NOPTS_VALUE : read.pts;
        packet->dts = read.dts == TsPacketReader::noTime ? AV_NOPTS_VALUE : read.dts;
        packet->duration = read.duration;
        packet->pos = read.position;
        packet->flags = read.key ? AV_PKT_FLAG_KEY : 0;
        return KitPacket(packet, ticksOfPacket(packet));
    }

    void finish()
    {
        if (ended)
            return;
        ended = true;
        for (size_t i = 0; i < sinks.size(); ++i) {
            if (sinks[i] && !sinkDone[i]) {
                sinkDone[i] = true;
                sinks[i]->done(sinks[i], 0);
            }
        }
    }

    int32_t step()
    {
        if (!readAhead.empty()) {
            KitPacket first = std::move(readAhead.front());
            readAhead.pop_front();
            deliver(first);
            return 1;
        }
        bool failed = false;
        KitPacket packet = nextPacket(&failed);
        if (!packet.packet) {
            if (failed) {
                warn("mp2DemuxStep: read error");
                return -1;
            }
            finish();
            return 0;
        }
        deliver(packet);
        // Read packets go to the buffer streams as copies: the next read reuses this one.
        av_packet_unref(packet.packet);
        spare = packet.release();
        return 1;
    }

    bool seekFile(int avStream, int64_t ticks)
    {
        readAhead.clear();
        if (tsReader) {
            // The own reader moved the input under libavformat's buffer: put it back where
            // libavformat's next read expects it, and read on from where libavformat's seek lands.
            if (!input.seek(input.context->pb->pos) || !seekFileWithAvFormat(avStream, ticks))
                return false;
            tsReader->restart(avio_tell(input.context->pb));
            return true;
        }
        return seekFileWithAvFormat(avStream, ticks);
    }

    bool seekFileWithAvFormat(int avStream, int64_t ticks)
    {
        const auto index = size_t(avStream);
        if (index < syncPoints.size() && !syncPoints[index].empty()) {
            // The last group start at or before the time, or the first one.
            auto point = std::upper_bound(syncPoints[index].begin(), syncPoints[index].end(), ticks,
                                          [](int64_t time, const SyncPoint& p) { return time < p.ticks; });
            if (point != syncPoints[index].begin())
                --point;
            KitPictureClock& clock = clocks[index];
            // A group start that shares its PES packet with the picture before it has no place of its
            // own (a cut's first group, whose first packet swallowed the ones after it): before the
            // first group with a place, reading starts from the file's start, as the count did.
            if (point->ticks > ticks) {
                if (avformat_seek_file(input.context, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0)
                    return false;
                clock.haveAnchor = false;
                clock.anchor = 0;
                clock.maxReference = -1;
                return true;
            }
            if (av_seek_frame(input.context, -1, point->position, AVSEEK_FLAG_BYTE) < 0)
                return false;
            clock.anchor = point->ticks - std::max(point->reference, 0) * clock.ticksPerFrame;
            clock.haveAnchor = true;
            clock.maxReference = -1;
            return true;
        }
        const AVStream* stream = input.context->streams[avStream];
        const int64_t target = av_rescale_q(std::max<int64_t>(ticks, 0), kitTicks, stream->time_base);
        if (ticks <= 0 || av_seek_frame(input.context, avStream, target, AVSEEK_FLAG_BACKWARD) < 0) {
            if (avformat_seek_file(input.context, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0)
                return false;
        }
        return true;
    }

    // Of the packets read before the sync point at `ticks` of stream `avStream`, keeps those of other
    // streams that play from that time on.
    void keepOtherStreamsFrom(int avStream, int64_t ticks)
    {
        std::deque<KitPacket> kept;
        for (KitPacket& read : readAhead) {
            if (read.packet->stream_index != avStream && read.ticks >= ticks)
                kept.push_back(std::move(read));
        }
        readAhead.swap(kept);
    }

    // Positions reading at the last sync point of the stream at or before the time asked for (or a
    // little after it, see syncPointSlackTicks); the packets read on the way from that sync point
    // wait in readAhead. Gives the time of the sync point, or -1.
    int64_t seekToSyncPoint(int avStream, int64_t ticks)
    {
        const AVStream* stream = input.context->streams[avStream];
        const int64_t limit = ticks + syncPointSlackTicks;
        const int64_t streamStart
            = stream->start_time != AV_NOPTS_VALUE ? kitTicksOf(stream->start_time, stream->time_base) : INT64_MIN;
        for (int attempt = 0; attempt <= seekBackOffTries; ++attempt) {
            const int64_t from = attempt == seekBackOffTries ? 0 : ticks - attempt * seekBackOffTicks;
            if (!seekFile(avStream, from))
                return -1;
            ended = false;
            int64_t syncTime = -1;
            bool landedAfter = false;
            for (;;) {
                bool failed = false;
                KitPacket packet = nextPacket(&failed);
                if (!packet.packet) {
                    if (failed)
                        return -1;
                    break;
                }
                if (packet.packet->stream_index == avStream) {
                    const int64_t dts = packet.packet->dts != AV_NOPTS_VALUE
                        ? kitTicksOf(packet.packet->dts, stream->time_base)
                        : packet.ticks;
                    if (isGopStart(packet.packet)) {
                        const int64_t time = packet.ticks;
                        if (time <= limit) {
                            syncTime = time;
                            // From the stream's first picture on, the file plays from its start.
                            keepOtherStreamsFrom(avStream, time <= streamStart ? INT64_MIN : time);
                        } else if (syncTime < 0) {
                            landedAfter = true;
                            break;
                        }
                    }
                    // Later sync points decode after this packet, so none of them is early enough.
                    if (syncTime >= 0 && dts > limit) {
                        if (!readAheadOf(std::move(packet)))
                            return -1;
                        break;
                    }
                } else if (syncTime < 0) {
                    // A multiplexer puts audio ahead of the picture it plays with: what other
                    // streams hold before the sync point may play from its time on.
                    if (readAhead.size() >= maxPacketsBeforeSyncPoint)
                        readAhead.pop_front();
                    if (!readAheadOf(std::move(packet)))
                        return -1;
                    continue;
                }
                if (syncTime >= 0 && !readAheadOf(std::move(packet)))
                    return -1;
            }
            if (syncTime >= 0)
                return syncTime;
            if (!landedAfter && attempt == seekBackOffTries)
                break;
        }
        return -1;
    }
};

namespace {

mp2demux_tt* demuxOrNull(mp2demux_tt* demux)
{
    return demux && demux->input.context ? demux : nullptr;
}

} // namespace

extern "C" {

mp2demux_tt* mp2DemuxCreate(void** callbacks, long, mp2demux_settings_tt* settings)
{
    if (!settings || !settings->io || !settings->io->open || !settings->io->read || !settings->io->seek)
        return nullptr;
    auto* demux = new (std::nothrow) mp2demux_tt;
    if (!demux)
        return nullptr;
    demux->callbacks = callbacks;
    demux->io = settings->io;
    return demux;
}

int32_t mp2DemuxOpen(mp2demux_tt* demux, long, const char* url)
{
    if (!demux || demux->fileOpen)
        return 1;
    mp2demux_io_tt* io = demux->io;
    if (io->open(io->context, url, &demux->fileHandle) != 0)
        return 1;
    demux->fileOpen = true;
    demux->input.size = io->file_size > 0 ? io->file_size : -1;
    demux->input.read = [io, demux](uint8_t* buffer, int length) {
        return io->read(io->context, demux->fileHandle, buffer, uint32_t(length));
    };
    demux->input.seek
        = [io, demux](int64_t position) { return io->seek(io->context, demux->fileHandle, position) == 0; };
    if (!demux->input.open()) {
        demux->warn("mp2DemuxOpen: not a program or transport stream");
        return 1;
    }
    AVFormatContext* context = demux->input.context;
    if (context->nb_programs == 0) {
        std::vector<int> all;
        for (unsigned i = 0; i < context->nb_streams; ++i)
            all.push_back(int(i));
        demux->programs.push_back(all);
    }
    for (unsigned p = 0; p < context->nb_programs; ++p) {
        const AVProgram* program = context->programs[p];
        std::vector<int> streams;
        for (unsigned i = 0; i < program->nb_stream_indexes; ++i) {
            if (program->stream_index[i] < context->nb_streams)
                streams.push_back(int(program->stream_index[i]));
        }
        demux->programs.push_back(streams);
    }
    demux->setUpClocks();
    demux->setUpTsReader();
    demux->sinks.assign(context->nb_streams, nullptr);
    demux->sinkDone.assign(context->nb_streams, false);
    demux->lastTicks.assign(context->nb_streams, 0);
    const bool timedByPackets
        = std::strcmp(context->iformat->name, "mpeg") == 0 || std::strcmp(context->iformat->name, "mpegvideo") == 0;
    if (timedByPackets && !demux->countDurations()) {
        demux->warn("mp2DemuxOpen: cannot go back to the start");
        return 1;
    }
    demux->audioFormats.resize(context->nb_streams);
    demux->videoFormats.resize(context->nb_streams);
    return 0;
}

int32_t mp2DemuxFileInfo(mp2demux_tt* demux, mp2demux_file_info_tt* info)
{
    if (!demuxOrNull(demux) || !info)
        return 1;
    info->program_count = uint32_t(demux->programs.size());
    return 0;
}

int32_t mp2DemuxProgramInfo(mp2demux_tt* demux, mp2demux_program_info_tt* info, int32_t program)
{
    if (!demuxOrNull(demux) || !info || program < 0 || size_t(program) >= demux->programs.size())
        return 1;
    info->stream_count = uint32_t(demux->programs[size_t(program)].size());
    return 0;
}

uint32_t mp2DemuxCreateParser(mp2demux_tt* demux, mp2demux_parser_settings_tt*)
{
    if (!demuxOrNull(demux) || demux->parser != 0)
        return 0;
    demux->parser = 1;
    return demux->parser;
}

int32_t mp2DemuxStreamFormat(mp2demux_tt* demux, mp2demux_stream_format_tt* format, int32_t program, int32_t stream)
{
    const int index = demuxOrNull(demux) && format ? demux->avIndex(program, stream) : -1;
    if (index < 0)
        return 1;
    const AVStream* avStream = demux->input.context->streams[index];
    const AVCodecParameters* codec = avStream->codecpar;
    format->stream_type = kitStreamTypeOf(codec);
    format->format = nullptr;
    format->first_pts
        = avStream->start_time != AV_NOPTS_VALUE ? kitTicksOf(avStream->start_time, avStream->time_base) : 0;
    format->duration = avStream->duration != AV_NOPTS_VALUE ? kitTicksOf(avStream->duration, avStream->time_base) : 0;
    if (size_t(index) < demux->countedDurations.size() && demux->countedDurations[size_t(index)] > 0)
        format->duration = demux->countedDurations[size_t(index)];
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        mp2demux_video_format_tt& video = demux->videoFormats[size_t(index)];
        video = {};
        AVRational rate = avStream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = avStream->avg_frame_rate;
        video.frame_time = rate.num > 0 && rate.den > 0 ? av_rescale(10000000, rate.den, rate.num) : 0;
        video.width = uint32_t(std::max(codec->width, 0));
        video.height = uint32_t(std::max(codec->height, 0));
        format->format = &video;
    } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        mp2demux_audio_format_tt& audio = demux->audioFormats[size_t(index)];
        audio = {};
        audio.layer = kitMpegAudioLayer(codec->codec_id);
        audio.channels = uint16_t(std::clamp(codec->ch_layout.nb_channels, 0, 0xffff));
        audio.frequency = uint32_t(std::max(codec->sample_rate, 0));
        if (codec->codec_id == AV_CODEC_ID_S302M || codec->codec_id == AV_CODEC_ID_PCM_BLURAY
            || codec->codec_id == AV_CODEC_ID_PCM_DVD)
            audio.bits_per_sample = uint32_t(std::max(codec->bits_per_raw_sample, 0));
        else
            audio.bits_per_sample = 16;
        format->format = &audio;
    }
    return 0;
}

int32_t mp2DemuxAddStream(mp2demux_tt* demux, uint32_t parser, mp2demux_add_stream_tt* stream)
{
    if (!demuxOrNull(demux) || !stream || parser == 0 || parser != demux->parser || !stream->bufstream)
        return 1;
    const int index = demux->avIndex(int32_t(stream->program), int32_t(stream->stream));
    if (index < 0 || demux->sinks[size_t(index)])
        return 1;
    demux->sinks[size_t(index)] = stream->bufstream;
    return 0;
}

int32_t mp2DemuxStep(mp2demux_tt* demux, uint32_t parser)
{
    if (!demuxOrNull(demux) || parser == 0 || parser != demux->parser)
        return -1;
    return demux->step();
}

int32_t mp2DemuxSeek(mp2demux_tt* demux, mp2demux_seek_tt* seek)
{
    if (!demuxOrNull(demux) || !seek || seek->parser == 0 || seek->parser != demux->parser)
        return 1;
    const int index = demux->avIndex(int32_t(seek->program), int32_t(seek->stream));
    if (index < 0)
        return 1;
    const int64_t syncTime = demux->seekToSyncPoint(index, seek->target_pts);
    if (syncTime < 0) {
        demux->warn("mp2DemuxSeek: no sync point");
        return 1;
    }
    if (syncTime >= seek->target_pts && syncTime - seek->target_pts <= syncPointSlackTicks)
        seek->target_pts = syncTime;
    seek->reached_pts = syncTime;
    return 0;
}

void mp2DemuxFreeParser(mp2demux_tt* demux, uint32_t parser)
{
    if (!demux || parser == 0 || parser != demux->parser)
        return;
    // The buffer streams belong to the caller, who may have freed them already.
    std::fill(demux->sinks.begin(), demux->sinks.end(), nullptr);
    demux->readAhead.clear();
    demux->parser = 0;
}

void mp2DemuxClose(mp2demux_tt* demux)
{
    if (!demux)
        return;
    demux->readAhead.clear();
    demux->input.close();
    if (demux->fileOpen && demux->io->close)
        demux->io->close(demux->io->context, demux->fileHandle);
    demux->fileOpen = false;
}

void mp2DemuxFree(mp2demux_tt* demux)
{
    if (demux)
        mp2DemuxClose(demux);
    delete demux;
}

mfimport_tt* mfImportCreate(void**, long)
{
    return new (std::nothrow) mfimport_tt{};
}

namespace Media::Kit::MpegDemux {

// An MPEG start code's payload in `bytes`, from `from` on, or null.
const uint8_t* findStartCode(const uint8_t* bytes, int size, uint8_t code, int from = 0)
{
    for (int i = from; i + 3 < size; ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == code)
            return bytes + i + 4;
    }
    return nullptr;
}

// What the import answers, from the first video packet of an MPEG-2 video stream without probing
// the streams first (that decodes pictures of every stream): the sequence header and its extension
// give the size, the first picture its scan. False when the file is not plainly that (one MPEG-2
// video stream whose first packet holds both headers and a picture): the caller then probes.
bool importFromFirstPicture(AVFormatContext* context, mfimport_tt* object)
{
    // A transport stream names its streams up front; a program stream as they come.
    int videoStreams = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        videoStreams += context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
    if (videoStreams > 1)
        return false;
    constexpr int maxPacketsBeforeVideo = 256;
    AVPacket* packet = av_packet_alloc();
    bool done = false;
    for (int read = 0; packet && read < maxPacketsBeforeVideo && av_read_frame(context, packet) >= 0; ++read) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
            av_packet_unref(packet);
            continue;
        }
        const uint8_t* data = packet->data;
        const int size = packet->size;
        const uint8_t* end = data + size;
        const uint8_t* sequence = findStartCode(data, size, 0xb3);
        // The sequence extension: extension start code identifier 1.
        const uint8_t* extension = nullptr;
        for (const uint8_t* found = sequence ? findStartCode(data, size, 0xb5) : nullptr; found && found < end;
             found = findStartCode(data, size, 0xb5, int(found - data))) {
            if ((found[0] >> 4) == 1) {
                extension = found;
                break;
            }
        }
        if (stream->codecpar->codec_id == AV_CODEC_ID_MPEG2VIDEO && sequence && extension && sequence + 3 < end
            && extension + 2 < end) {
            const Mpeg2::PictureInfo picture = Mpeg2::frameType(
                Mem::Section(Mem::Block::create(QByteArray(reinterpret_cast<const char*>(data), size))));
            if (picture.valid) {
                object->width = int32_t((sequence[0] << 4 | sequence[1] >> 4)
                                        | ((extension[1] & 1) << 1 | extension[2] >> 7) << 12);
                object->height = int32_t(((sequence[1] & 0x0f) << 8 | sequence[2]) | ((extension[2] >> 5) & 3) << 12);
                object->import_mode = 0;
                object->progressive = picture.progressive ? 1 : 0;
                done = true;
            }
        }
        av_packet_unref(packet);
        break;
    }
    av_packet_free(&packet);
    return done;
}

} // namespace Media::Kit::MpegDemux

int32_t mfImportOpen(mfimport_tt* object)
{
    if (!object || !object->external_io || !object->open || !object->read || !object->seek)
        return 1;
    const int32_t handle = object->open(object->context, object->path);
    if (handle <= 0)
        return 1;
    KitAvInput input;
    input.size = object->file_size > 0 ? object->file_size : -1;
    input.read = [object, handle](uint8_t* buffer, int length) {
        return object->read(object->context, handle, buffer, length);
    };
    input.seek = [object, handle](int64_t position) { return object->seek(object->context, handle, position) == 0; };
    if (input.open(false) && importFromFirstPicture(input.context, object)) {
        if (object->close)
            object->close(object->context, handle);
        return 0;
    }
    input.close();
    const bool opened = input.open();
    int32_t result = 1;
    const int video = opened ? av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (video >= 0) {
        const AVCodecParameters* codec = input.context->streams[video]->codecpar;
        object->width = codec->width;
        object->height = codec->height;
        object->import_mode = 0;
        object->progressive = codec->field_order == AV_FIELD_PROGRESSIVE ? 1 : 0;
        if (codec->codec_id == AV_CODEC_ID_MPEG1VIDEO) {
            // MPEG-1 knows only progressive pictures.
            object->progressive = 1;
        } else if (codec->codec_id == AV_CODEC_ID_MPEG2VIDEO) {
            // The first picture's own word on its scan: the first packet of a cut stream may hold none.
            constexpr int maxVideoPacketsBeforePicture = 16;
            AVPacket* packet = av_packet_alloc();
            bool found = false;
            for (int looked = 0; !found && looked < maxVideoPacketsBeforePicture && packet
                 && av_read_frame(input.context, packet) >= 0;) {
                if (packet->stream_index == video) {
                    ++looked;
                    const Mpeg2::PictureInfo picture = Mpeg2::frameType(Mem::Section(
                        Mem::Block::create(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size))));
                    found = picture.valid;
                    if (found)
                        object->progressive = picture.progressive ? 1 : 0;
                }
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
        result = 0;
    }
    if (object->close)
        object->close(object->context, handle);
    return result;
}

void mfImportClose(mfimport_tt* object)
{
    delete object;
}

} // extern "C"
