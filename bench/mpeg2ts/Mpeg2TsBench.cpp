// Every packet of a 10-minute MPEG-2 transport stream (MPEG-2 video at 64x48 in groups of 12 with B
// pictures, MP2 audio) read through the MPEG-2 container and its demultiplexer (video and audio
// streams pulled side by side, as a reader does) against a plain libavformat loop of av_read_frame
// and av_packet_unref on the same file, in one run; both open the file in the time measured. The
// file is made with the ffmpeg tool into the build folder on first use. Prints packets per second
// for both and the ratio ours / plain loop (at least 1.0 is the target).
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
//
//   mpeg2ts_bench [--rounds R]

#include "../AvFormatBenchFiles.h"
#include "core/filetype/FileType.h"
#include "core/mem/AllocatorPolicy.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2AudioStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>

namespace {

qint64 readWithContainer(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(QUrl::fromLocalFile(path));
    set.setContainerType(FileType::mp2ts());
    Media::MainConceptMpeg2Container container(set);
    if (!container.initialize() || container.videoStreamCount() == 0)
        return -1;
    return AvFormatBenchFiles::readLikeAReader(container, [&container](int i) {
        return dynamic_cast<Media::MainConceptMpeg2AudioStream&>(*container.audioStream(i)).hasUnconsumed();
    });
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt >= 0 && roundsAt + 1 < arguments.size() ? qMax(1, arguments[roundsAt + 1].toInt()) : 3;
    QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));
    av_log_set_level(AV_LOG_QUIET);

    const QDir folder(QStringLiteral(RIZIVE_BENCH_MEDIA_DIR));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(QStringLiteral("ten-minutes-mpeg2.ts"));
    const QStringList ffmpegArguments{"-f",   "lavfi",      "-i",   "testsrc=size=64x48:rate=25:duration=600",
                                      "-f",   "lavfi",      "-i",   "sine=frequency=440:sample_rate=48000:duration=600",
                                      "-c:v", "mpeg2video", "-g",   "12",
                                      "-bf",  "2",          "-b:v", "200k",
                                      "-c:a", "mp2",        "-f",   "mpegts"};
    if (!AvFormatBenchFiles::makeBenchFile(path, ffmpegArguments)) {
        std::fprintf(stderr, "mpeg2ts_bench: could not make %s\n", qPrintable(path));
        return 1;
    }
    if (!AvFormatBenchFiles::compareWithPlain("ten-minutes-mpeg2.ts", path, rounds, &readWithContainer))
        return 1;
    return 0;
}
