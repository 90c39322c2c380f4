// Frames per second of decoding 1080-line H.264, DNxHD (progressive and interlaced), DNxHR HQX and
// MPEG-2 4:2:2 through our decoders (packets read beforehand, pictures taken as the reader takes them)
// against an in-process libavcodec loop over the same packets with the same thread count and
// threading kind, in the same run. Each pair runs three times, alternating; prints every ratio ours / libavcodec and
// their median, by wall time and by the process's CPU time (all threads; steadier on a loaded machine). Pin the run for
// steady figures: `taskset -c 2,3 decoders_bench`. The benchmark sets the program's allocator policy first
// (Core::applyAllocatorPolicy), as the program's main does, so that it measures the program as it runs; in-process
// peers share it.
//
//   decoders_bench [--frames N] [--only TEXT]   (--only: the cases whose name holds TEXT)

#include "core/mem/AllocatorPolicy.h"
#include "media/reader/decoding/avid/AvidDNXDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpeg2Decoder.h"
#include "testing/media/AvPackets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <time.h>

namespace {

struct BenchCase
{
    const char* name;
    const char* file;
    QStringList encode;
    AVCodecID codec;
    // What our decoder gives libavcodec: the thread count (0: one per core) and kind.
    int threads;
    int threadType;
    std::function<std::unique_ptr<Media::VideoDecoder>()> make;
};

Media::Encoding sized(Media::Encoding encoding)
{
    encoding.setGeometry(Media::Geometry(1920, 1080), true);
    return encoding;
}

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-nostdin")}
                     + arguments);
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitCode() == 0;
}

using Packets = QList<Testing::AvPackets::Packet>;

// Our decoder stack, fed packet by packet as the reader feeds it; pictures taken and counted.
class OurSide
{
public:
    OurSide(const BenchCase& bench, const Packets& packets)
        : m_decoder(bench.make())
    {
        int state = m_decoder->initialize();
        int next = 0;
        while (state == Media::VideoDecoder::InitNeedsData && next < packets.size()) {
            const Mem::BlockPtr block = Mem::Block::create(packets[next++].bytes);
            int used = block->size();
            state = m_decoder->initializeWithData(Mem::Section(block), used);
        }
        m_decoder->notifySeeked();
    }

    void decode(const Testing::AvPackets::Packet& packet)
    {
        const Mem::BlockPtr block = Mem::Block::create(packet.bytes);
        int consumed = 0;
        int dropped = 0;
        m_decoder->decodeSomeData(Mem::Section(block), consumed, dropped);
        take();
    }

    int finish()
    {
        for (int step = 0; step < 64 && m_decoder->flush(); ++step) {
            if (!m_decoder->haveFrame())
                break;
            take();
        }
        m_decoder.reset();
        return m_pictures;
    }

private:
    void take()
    {
        for (; m_decoder->haveFrame(); ++m_pictures)
            m_decoder->frame();
    }

    std::unique_ptr<Media::VideoDecoder> m_decoder;
    int m_pictures = 0;
};

// The peer: libavcodec's own send/receive loop over the same packets, each copied into a packet of
// its own as ours copies it into a block, every picture taken and released.
class PeerSide
{
public:
    explicit PeerSide(const BenchCase& bench)
    {
        const AVCodec* codec = avcodec_find_decoder(bench.codec);
        m_context = avcodec_alloc_context3(codec);
        m_context->thread_count = bench.threads;
        m_context->thread_type = bench.threadType;
        if (avcodec_open2(m_context, codec, nullptr) < 0)
            avcodec_free_context(&m_context);
        m_packet = av_packet_alloc();
        m_picture = av_frame_alloc();
    }

    void decode(const Testing::AvPackets::Packet& bytes)
    {
        if (!m_context || av_new_packet(m_packet, int(bytes.bytes.size())) < 0)
            return;
        std::memcpy(m_packet->data, bytes.bytes.constData(), size_t(bytes.bytes.size()));
        avcodec_send_packet(m_context, m_packet);
        av_packet_unref(m_packet);
        receive();
    }

    int finish()
    {
        if (m_context) {
            avcodec_send_packet(m_context, nullptr);
            receive();
        }
        av_frame_free(&m_picture);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
        return m_pictures;
    }

private:
    void receive()
    {
        while (avcodec_receive_frame(m_context, m_picture) >= 0) {
            ++m_pictures;
            av_frame_unref(m_picture);
        }
    }

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_picture = nullptr;
    int m_pictures = 0;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Wall and CPU time (every thread of the process) summed over the stretches one side ran.
struct SideClock
{
    double wallSeconds = 0;
    double cpuSeconds = 0;

    void time(const std::function<void()>& work)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = processCpuSeconds();
        work();
        cpuSeconds += processCpuSeconds() - cpuBefore;
        wallSeconds += timer.nsecsElapsed() / 1e9;
    }
};

// Packets each side decodes before the other takes its turn: one group of pictures of the H.264
// file. Frame threads may still be finishing a few pictures of a turn when it ends; both sides use
// the same threads, so each carries about as much into the other's turn.
constexpr int packetsPerTurn = 25;

struct PairResult
{
    int ourPictures = 0;
    int theirPictures = 0;
    SideClock ours;
    SideClock theirs;
};

// Both sides over the same packets, taking turns of a few packets each, the side that starts a turn
// swapped every turn: a burst of load on a shared machine falls on both, not on whichever ran alone
// in those seconds. Making, flushing and destroying each decoder are timed with its side.
PairResult decodePair(const BenchCase& bench, const Packets& packets)
{
    PairResult result;
    std::unique_ptr<OurSide> ours;
    std::unique_ptr<PeerSide> theirs;
    result.ours.time([&] { ours = std::make_unique<OurSide>(bench, packets); });
    result.theirs.time([&] { theirs = std::make_unique<PeerSide>(bench); });
    for (int first = 0, turn = 0; first < packets.size(); first += packetsPerTurn, ++turn) {
        const int end = std::min<int>(packets.size(), first + packetsPerTurn);
        auto ourTurn = [&] {
            result.ours.time([&] {
                for (int i = first; i < end; ++i)
                    ours->decode(packets[i]);
            });
        };
        auto theirTurn = [&] {
            result.theirs.time([&] {
                for (int i = first; i < end; ++i)
                    theirs->decode(packets[i]);
            });
        };
        if (turn % 2 == 0) {
            ourTurn();
            theirTurn();
        } else {
            theirTurn();
            ourTurn();
        }
    }
    result.ours.time([&] {
        result.ourPictures = ours->finish();
        ours.reset();
    });
    result.theirs.time([&] {
        result.theirPictures = theirs->finish();
        theirs.reset();
    });
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--frames"));
    const QString frames = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QStringLiteral("100");
    const int onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < arguments.size() ? arguments.at(onlyAt + 1) : QString();
    QTemporaryDir folder;
    const QStringList source = {QStringLiteral("-f"),        QStringLiteral("lavfi"),
                                QStringLiteral("-i"),        QStringLiteral("testsrc2=size=1920x1080:rate=25"),
                                QStringLiteral("-frames:v"), frames};
    const int frameAndSlice = FF_THREAD_FRAME | FF_THREAD_SLICE;
    const QList<BenchCase> cases = {
        {"H.264 1080p",
         "h264.h264",
         {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p"},
         AV_CODEC_ID_H264,
         0,
         frameAndSlice,
         [] { return std::make_unique<Media::MainConceptH264Decoder>(Media::Encoding::h264()); }},
        {"DNxHD 1080p",
         "dnxhd.mov",
         {"-c:v", "dnxhd", "-b:v", "120M", "-pix_fmt", "yuv422p"},
         AV_CODEC_ID_DNXHD,
         // The DNx decoder's default of the setting avid-dnxhd/thread-count, in slices.
         4,
         FF_THREAD_SLICE,
         [] { return std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnx120mbit1080p25()); }},
        {"DNxHD 1080i",
         "dnxhd-1080i.mov",
         {"-flags", "+ildct", "-c:v", "dnxhd", "-b:v", "120M", "-pix_fmt", "yuv422p"},
         AV_CODEC_ID_DNXHD,
         4,
         FF_THREAD_SLICE,
         [] { return std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnx120mbit1080i50()); }},
        {"DNxHR HQX 1080p",
         "dnxhr-hqx.mov",
         {"-c:v", "dnxhd", "-profile:v", "dnxhr_hqx", "-pix_fmt", "yuv422p10le"},
         AV_CODEC_ID_DNXHD,
         4,
         FF_THREAD_SLICE,
         [] { return std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnxhrHqx10bit()); }},
        {"MPEG-2 4:2:2 1080i",
         "mpeg2.m2v",
         {"-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-b:v", "50M", "-g", "12", "-bf", "2", "-pix_fmt", "yuv422p"},
         AV_CODEC_ID_MPEG2VIDEO,
         0,
         frameAndSlice,
         [] { return std::make_unique<Media::MainConceptMpeg2Decoder>(sized(Media::Encoding::miscMpeg2())); }},
    };
    std::printf("%-20s %10s %22s %8s %16s\n", "file", "ours fps", "libavcodec loop fps", "ratio", "ratio (CPU time)");
    for (const BenchCase& bench : cases) {
        if (!QLatin1String(bench.name).contains(only))
            continue;
        const QString path = folder.filePath(QLatin1String(bench.file));
        if (!runFfmpeg(source + bench.encode + QStringList{QStringLiteral("-y"), path})) {
            std::fprintf(stderr, "decoders_bench: cannot make %s\n", bench.file);
            return 1;
        }
        QString error;
        const auto stream = Testing::AvPackets::read(path, false, &error);
        // One untimed pair over the first packets: whichever side ran first would otherwise pay alone
        // for the process's first use of the codec's tables, code and heap.
        decodePair(bench, stream.packets.mid(0, 25));
        double ratios[3];
        double cpuRatios[3];
        for (int run = 0; run < 3; ++run) {
            const PairResult pair = decodePair(bench, stream.packets);
            const double ourFps = pair.ourPictures / pair.ours.wallSeconds;
            const double theirFps = pair.theirPictures / pair.theirs.wallSeconds;
            ratios[run] = ourFps / theirFps;
            cpuRatios[run] = pair.ours.cpuSeconds > 0 && pair.theirPictures > 0
                ? (pair.ourPictures / pair.ours.cpuSeconds) / (pair.theirPictures / pair.theirs.cpuSeconds)
                : 0;
            std::printf("%-20s %10.1f %22.1f %8.2f %16.2f  (%d / %d pictures, peer: libavcodec loop, %d threads)\n",
                        bench.name, ourFps, theirFps, ratios[run], cpuRatios[run], pair.ourPictures, pair.theirPictures,
                        bench.threads);
        }
        std::sort(ratios, ratios + 3);
        std::sort(cpuRatios, cpuRatios + 3);
        std::printf("%-20s median ratio ours / libavcodec loop: %.2f (by CPU time %.2f)\n", bench.name, ratios[1],
                    cpuRatios[1]);
        std::fflush(stdout);
    }
    return 0;
}
