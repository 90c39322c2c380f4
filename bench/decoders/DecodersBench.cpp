// Frames per second of decoding 1080-line H.264, DNxHD and MPEG-2 4:2:2 through our decoder stack
// (packets read beforehand, pictures taken as the reader takes them) against
// `ffmpeg -threads N -i F -f null -` on the same file in the same run, N being the threads our
// decoder gives libavcodec. Prints both rates and the ratio ours / ffmpeg.
//
//   decoders_bench [--frames N]

#include "media/reader/decoders/avid/AvidDNXDecoder.h"
#include "media/reader/mainconcept/MainConceptH264Decoder.h"
#include "media/reader/mainconcept/MainConceptMpeg2Decoder.h"
#include "testing/media/AvPackets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct BenchCase
{
    const char* name;
    const char* file;
    QStringList encode;
    QString threads;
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
int decodeAll(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets)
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--frames"));
    const QString frames = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QStringLiteral("100");
    QTemporaryDir folder;
    const QStringList source = {QStringLiteral("-f"),        QStringLiteral("lavfi"),
                                QStringLiteral("-i"),        QStringLiteral("testsrc2=size=1920x1080:rate=25"),
                                QStringLiteral("-frames:v"), frames};
    const QList<BenchCase> cases = {
        {"H.264 1080p",
         "h264.h264",
         {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p"},
         "0",
         [] { return std::make_unique<Media::MainConceptH264Decoder>(Media::Encoding::h264()); }},
        {"DNxHD 1080p",
         "dnxhd.mov",
         {"-c:v", "dnxhd", "-b:v", "120M", "-pix_fmt", "yuv422p"},
         // The DNx decoder's default of the setting avid-dnxhd/thread-count.
         "4",
         [] { return std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnx120mbit1080p25()); }},
        {"MPEG-2 4:2:2 1080i",
         "mpeg2.m2v",
         {"-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-b:v", "50M", "-g", "12", "-bf", "2", "-pix_fmt", "yuv422p"},
         "0",
         [] { return std::make_unique<Media::MainConceptMpeg2Decoder>(sized(Media::Encoding::miscMpeg2())); }},
    };
    std::printf("%-20s %10s %10s %8s\n", "file", "ours fps", "ffmpeg", "ratio");
    for (const BenchCase& bench : cases) {
        const QString path = folder.filePath(QLatin1String(bench.file));
        if (!runFfmpeg(source + bench.encode + QStringList{QStringLiteral("-y"), path})) {
            std::fprintf(stderr, "decoders_bench: cannot make %s\n", bench.file);
            return 1;
        }
        QString error;
        const auto stream = Testing::AvPackets::read(path, false, &error);
        auto decoder = bench.make();
        QElapsedTimer timer;
        timer.start();
        const int pictures = decodeAll(*decoder, stream.packets);
        const double ours = pictures / (timer.nsecsElapsed() / 1e9);
        timer.restart();
        runFfmpeg({QStringLiteral("-threads"), bench.threads, QStringLiteral("-i"), path, QStringLiteral("-f"),
                   QStringLiteral("null"), QStringLiteral("-")});
        const double theirs = stream.packets.size() / (timer.nsecsElapsed() / 1e9);
        std::printf("%-20s %10.1f %10.1f %8.2f  (%d pictures)\n", bench.name, ours, theirs, ours / theirs, pictures);
    }
    return 0;
}
