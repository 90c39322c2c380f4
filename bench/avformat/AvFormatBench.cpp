// Every packet of a 10-minute AVI (MPEG-4 video at 64x48 with PCM audio) and of a 20-second PAL DV
// file, read through the FFmpeg container (video and audio streams pulled side by side, as a reader
// does) against a plain libavformat loop of av_read_frame and av_packet_unref on the same files, in
// one run. The files are made with the ffmpeg tool into the build folder on first use. Prints
// packets per second for both and the ratio ours / plain loop (at least 1.0 is the target).
// The container reads this AVI without libavformat's parsers, which the plain loop runs: for its
// codecs (MPEG-4 without B pictures, PCM) every packet comes out the same either way
// (tests/media/AviPacketsTest), so the parse is work the reader need not do.
// The container reads raw DV a frame at a time straight into the packet (DvFrameReader), where
// av_read_frame copies each frame out of the demuxer's buffer; the packets are the same
// (tests/media/DvFrameReaderTest).
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
//
//   avformat_bench [--rounds R] [--only TEXT]   (--only: the files whose name holds TEXT)

#include "../AvFormatBenchFiles.h"
#include "core/filetype/FileType.h"
#include "core/mem/AllocatorPolicy.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatStream.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <vector>

namespace {

struct BenchFile
{
    const char* name;
    const char* type;
    QStringList arguments;
};

qint64 readOurs(const QString& path, const char* type)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QLatin1String(type)));
    Media::AvFormatContainer container(set);
    if (!container.initialize())
        return -1;
    // Looked up once, as a reader holds its streams: a cast per packet is no cost of reading.
    std::vector<Media::StreamPacketBuffer*> audio;
    for (int i = 0; i < container.audioStreamCount(); ++i)
        audio.push_back(&dynamic_cast<Media::AvFormatStream&>(*container.audioStream(i)).buffer());
    return AvFormatBenchFiles::readLikeAReader(container,
                                               [&audio](int i) { return audio[size_t(i)]->hasUnconsumed(); });
}

int argumentValue(const QStringList& arguments, const QString& name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    const int rounds = argumentValue(app.arguments(), QStringLiteral("--rounds"), 3);
    const int onlyAt = app.arguments().indexOf(QStringLiteral("--only"));
    const QString only
        = onlyAt >= 0 && onlyAt + 1 < app.arguments().size() ? app.arguments().at(onlyAt + 1) : QString();
    QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));
    av_log_set_level(AV_LOG_QUIET);

    const QDir folder(QStringLiteral(RIZIVE_BENCH_MEDIA_DIR));
    folder.mkpath(QStringLiteral("."));
    const BenchFile files[] = {
        {"ten-minutes.avi", "avi",
         QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=600", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=600", "-c:v", "mpeg4", "-g", "12", "-c:a",
                     "pcm_s16le"}},
        {"twenty-seconds.dv", "dv",
         QStringList{"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=20", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:v", "dvvideo", "-pix_fmt",
                     "yuv420p", "-c:a", "pcm_s16le", "-f", "dv"}},
    };
    for (const BenchFile& file : files) {
        if (!QLatin1String(file.name).contains(only))
            continue;
        const QString path = folder.filePath(QLatin1String(file.name));
        if (!AvFormatBenchFiles::makeBenchFile(path, file.arguments)) {
            std::fprintf(stderr, "avformat_bench: could not make %s\n", file.name);
            return 1;
        }
        const char* type = file.type;
        if (!AvFormatBenchFiles::compareWithPlain(file.name, path, rounds,
                                                  [type](const QString& path) { return readOurs(path, type); }))
            return 1;
    }
    return 0;
}
