// Opening a long MXF file and reading every packet of its video, ours against libavformat's
// avformat_open_input and av_read_frame loop on the same files, in one run: a constant-size DNxHR
// file and a long-GOP MPEG-2 file with many body partitions, both with a tiny frame size. Prints
// the best of a few rounds for each side and the ratios (targets: open in at most half the time,
// packets at 1.5 times the rate or more). The open is timed up to the first video packet on both
// sides; the packet rate counts every packet after it.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
//
//   mxf_bench [--rounds R]

#include "core/filetype/FileType.h"
#include "core/mem/AllocatorPolicy.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/MxfContainer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct Timing
{
    double openSeconds = 1e9;
    double packetsPerSecond = 0;
    qint64 packets = 0;
};

// `packets` counts those after the first, which the open's time holds.
void keepBest(Timing* best, double openSeconds, qint64 packets, double readSeconds)
{
    best->openSeconds = qMin(best->openSeconds, openSeconds);
    best->packetsPerSecond = qMax(best->packetsPerSecond, packets / qMax(readSeconds, 1e-9));
    best->packets = packets + 1;
}

bool timeOurs(const QString& path, Timing* best)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::mxf());
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Media::Container> container = Media::createMxfContainer(set);
    if (!container || !container->initialize() || !container->videoStream(0))
        return false;
    Media::VideoStream* video = container->videoStream(0);
    Mem::Section first = video->getData();
    if (first.length() <= 0)
        return false;
    const double openSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    video->consume(first.length());
    qint64 packets = 0;
    for (Mem::Section data = video->getData(); data.length() > 0; data = video->getData()) {
        video->consume(data.length());
        ++packets;
    }
    keepBest(best, openSeconds, packets, timer.nsecsElapsed() / 1e9);
    return true;
}

bool timeLibavformat(const QString& path, Timing* best)
{
    QElapsedTimer timer;
    timer.start();
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    if (av_read_frame(context, packet) < 0) {
        av_packet_free(&packet);
        avformat_close_input(&context);
        return false;
    }
    const double openSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    av_packet_unref(packet);
    qint64 packets = 0;
    while (av_read_frame(context, packet) >= 0) {
        ++packets;
        av_packet_unref(packet);
    }
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    av_packet_free(&packet);
    avformat_close_input(&context);
    keepBest(best, openSeconds, packets, readSeconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : 5;
    // The readers' warnings stay out of the timing, as libavformat's do below.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\ndefault.warning=false\nmedia.reader.warning=false"));
    av_log_set_level(AV_LOG_ERROR);

    const QString dnxhr = QStringLiteral("bench-dnxhr-long.mxf");
    const QString mpeg2 = QStringLiteral("bench-mpeg2-long.mxf");
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(RIZIVE_MEDIA_FIXTURE_SCRIPT), {QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR), dnxhr, mpeg2});
    if (!script.waitForFinished(600000) || script.exitCode() != 0) {
        std::fprintf(stderr, "mxf_bench: make-fixtures failed\n");
        return 1;
    }
    const QDir fixtures(QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR));
    for (const QString& name : {dnxhr, mpeg2}) {
        const QString path = fixtures.filePath(name);
        Timing ours;
        Timing theirs;
        for (int round = 0; round < rounds; ++round) {
            if (!timeOurs(path, &ours) || !timeLibavformat(path, &theirs)) {
                std::fprintf(stderr, "mxf_bench: cannot read %s\n", qPrintable(path));
                return 1;
            }
        }
        std::printf("%s: %lld packets (ours), %lld (libavformat)\n", qPrintable(name),
                    static_cast<long long>(ours.packets), static_cast<long long>(theirs.packets));
        std::printf("  open:    ours %8.3f ms, libavformat %8.3f ms, ratio ours / libavformat %5.2f (target <= 0.5)\n",
                    ours.openSeconds * 1e3, theirs.openSeconds * 1e3, ours.openSeconds / theirs.openSeconds);
        std::printf("  packets: ours %8.0f /s, libavformat %8.0f /s, ratio ours / libavformat %5.2f (target >= 1.5)\n",
                    ours.packetsPerSecond, theirs.packetsPerSecond, ours.packetsPerSecond / theirs.packetsPerSecond);
    }
    return 0;
}
