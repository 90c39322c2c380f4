// Opening and indexing a long QuickTime file, ours against libavformat on the same file in the same
// run: the time to open it and know every track (our container's initialize() against
// avformat_open_input + avformat_find_stream_info), and the rate of reading every video packet (our
// stream, which also turns each sample into a byte stream, against a plain av_read_frame loop).
// The file holds one hour of 16x16 H.264 at 25 frames per second, made once with ffmpeg beside the
// program. Prints both figures and the ratios ours / theirs (above 1: ours better).
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "core/filetype/FileType.h"
#include "core/mem/AllocatorPolicy.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mov/MovContainer.h"
#include "media/stream/MediaFileSet.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The fastest of several runs, in seconds: the figure least disturbed by the other work on the machine.
double fastest(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return *std::min_element(times.begin(), times.end());
}

QString makeLongFile()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/mov-bench-1h.mov");
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=16x16:rate=25:duration=3600", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                  path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return {};
    }
    return path;
}

MediaFileSet fileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QStringLiteral("mov")));
    return set;
}

qint64 oursOpen(const QString& path)
{
    Media::MovContainer container(fileSet(path));
    if (!container.initialize())
        return -1;
    return container.frameCount();
}

qint64 theirsOpen(const QByteArray& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.constData(), nullptr, nullptr) != 0)
        return -1;
    avformat_find_stream_info(context, nullptr);
    const qint64 frames = context->streams[0]->nb_frames;
    avformat_close_input(&context);
    return frames;
}

qint64 oursPackets(const QString& path)
{
    Media::MovContainer container(fileSet(path));
    if (!container.initialize())
        return -1;
    Media::VideoStream* stream = container.videoStream(0);
    qint64 packets = 0;
    for (Mem::Section data = stream->getData(); data.length() > 0; data = stream->getData()) {
        stream->consume(data.length());
        ++packets;
    }
    return packets;
}

qint64 theirsPackets(const QByteArray& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.constData(), nullptr, nullptr) != 0)
        return -1;
    AVPacket* packet = av_packet_alloc();
    qint64 packets = 0;
    while (av_read_frame(context, packet) >= 0) {
        ++packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return packets;
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    av_log_set_level(AV_LOG_ERROR);
    const QString path = makeLongFile();
    if (path.isEmpty())
        return 1;
    const QByteArray localPath = QFile::encodeName(path);
    std::printf("One hour of 16x16 H.264 at 25 fps in QuickTime (%lld bytes); ratio = ours / libavformat\n",
                qint64(QFileInfo(path).size()));

    qint64 ourFrames = 0;
    qint64 theirFrames = 0;
    const double ourOpen = fastest(5, [&] { ourFrames = oursOpen(path); });
    const double theirOpen = fastest(5, [&] { theirFrames = theirsOpen(localPath); });
    std::printf("open and know every track: ours %.2f ms (%lld frames), libavformat open + find_stream_info %.2f ms "
                "(%lld frames); speed ratio %.2f (target 2.00)\n",
                ourOpen * 1e3, ourFrames, theirOpen * 1e3, theirFrames, theirOpen / ourOpen);

    qint64 ourCount = 0;
    qint64 theirCount = 0;
    const double ourRead = fastest(3, [&] { ourCount = oursPackets(path); });
    const double theirRead = fastest(3, [&] { theirCount = theirsPackets(localPath); });
    std::printf("every packet: ours %.0f packets/s (%lld), av_read_frame loop %.0f packets/s (%lld); rate ratio %.2f "
                "(target 1.50)\n",
                double(ourCount) / ourRead, ourCount, double(theirCount) / theirRead, theirCount,
                (double(ourCount) / ourRead) / (double(theirCount) / theirRead));
    return 0;
}
