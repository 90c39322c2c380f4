// Frames per second of decoding 1080-line H.264, DNxHD and MPEG-2 4:2:2 through our decoder stack
// (packets read beforehand, pictures taken as the reader takes them) against an in-process
// libavcodec loop over the same packets with the same thread count and threading kind, in the same
// run. Each pair runs three times, alternating; prints every ratio ours / libavcodec and their
// median, by wall time and by the process's CPU time (all threads; steadier on a loaded machine).
// Pin the run for steady figures: `taskset -c 2,3 decoders_bench`.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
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

// Decodes every packet in the reader's order and counts the pictures taken.
int decodeOurs(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets)
{
    int pictures = 0;
    int state = decoder.initialize();
    int next = 0;
    while (state == Media::VideoDecoder::InitNeedsData && next < packets.size()) {
        const Mem::BlockPtr block = Mem::Block::create(packets[next++].bytes);
        int used = block->size();
        state = decoder.initializeWithData(Mem::Section(block), used);
    }
    decoder.notifySeeked();
    for (const auto& packet : packets) {
        const Mem::BlockPtr block = Mem::Block::create(packet.bytes);
        int consumed = 0;
        int dropped = 0;
        decoder.decodeSomeData(Mem::Section(block), consumed, dropped);
        for (; decoder.haveFrame(); ++pictures)
            decoder.frame();
    }
    for (int step = 0; step < 64 && decoder.flush(); ++step) {
        if (!decoder.haveFrame())
            break;
        for (; decoder.haveFrame(); ++pictures)
            decoder.frame();
    }
    return pictures;
}

// The peer: libavcodec's own send/receive loop over the same packets, each copied into a packet of
// its own as ours copies it into a block, every picture taken and released.
int decodeLibavcodec(const BenchCase& bench, const QList<Testing::AvPackets::Packet>& packets)
{
    const AVCodec* codec = avcodec_find_decoder(bench.codec);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = bench.threads;
    context->thread_type = bench.threadType;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return 0;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    int pictures = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(context, picture) >= 0) {
            ++pictures;
            av_frame_unref(picture);
        }
    };
    for (const auto& bytes : packets) {
        if (av_new_packet(packet, int(bytes.bytes.size())) < 0)
            break;
        std::memcpy(packet->data, bytes.bytes.constData(), size_t(bytes.bytes.size()));
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        receive();
    }
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return pictures;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

struct Rate
{
    double wall = 0; // pictures a second
    double cpu = 0; // pictures a CPU second, every thread of the process counted
};

Rate rate(const std::function<int()>& work, int* pictures)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = processCpuSeconds();
    *pictures = work();
    const double cpu = processCpuSeconds() - cpuBefore;
    return {*pictures / (timer.nsecsElapsed() / 1e9), cpu > 0 ? *pictures / cpu : 0};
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
        double ratios[3];
        double cpuRatios[3];
        for (int run = 0; run < 3; ++run) {
            int ourPictures = 0, theirPictures = 0;
            const Rate ours = rate(
                [&] {
                    auto decoder = bench.make();
                    return decodeOurs(*decoder, stream.packets);
                },
                &ourPictures);
            const Rate theirs = rate([&] { return decodeLibavcodec(bench, stream.packets); }, &theirPictures);
            ratios[run] = ours.wall / theirs.wall;
            cpuRatios[run] = theirs.cpu > 0 ? ours.cpu / theirs.cpu : 0;
            std::printf("%-20s %10.1f %22.1f %8.2f %16.2f  (%d / %d pictures, peer: libavcodec loop, %d threads)\n",
                        bench.name, ours.wall, theirs.wall, ratios[run], cpuRatios[run], ourPictures, theirPictures,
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
