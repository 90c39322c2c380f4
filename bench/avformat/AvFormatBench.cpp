// Every packet of a 10-minute AVI (MPEG-4 video at 64x48 with PCM audio) and of a 20-second PAL DV
// file, read through the FFmpeg container (video and audio streams pulled side by side, as a reader
// does) against a plain libavformat loop of av_read_frame and av_packet_unref on the same files, in
// one run. The files are made with the ffmpeg tool into the build folder on first use. Prints
// packets per second for both and the ratio ours / plain loop (at least 1.0 is the target), and
// beside them the plain loop holding the last 60 packets of each stream as ours does, to tell
// what holding costs from what our code costs.
//
//   avformat_bench [--rounds R]

#include "core/filetype/FileType.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "media/reader/stream/AudioStream.h"
#include "media/reader/stream/VideoStream.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <deque>
#include <vector>

namespace {

struct BenchFile
{
    const char* name;
    const char* type;
    QStringList arguments;
};

bool makeBenchFile(const QString& path, const QStringList& arguments)
{
    if (QFile::exists(path))
        return true;
    // Written under another name and renamed when whole; the suffix stays for ffmpeg to go by.
    const QFileInfo info(path);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y")}
                     + arguments + QStringList{partial});
    if (!ffmpeg.waitForFinished(1800000) || ffmpeg.exitCode() != 0)
        return false;
    return QFile::rename(partial, path);
}

qint64 readPlain(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(context, nullptr);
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

// The plain loop holding the packets of each stream as the container's buffers do (the last 60),
// each freed when a newer one pushes it out: what holding them costs libavformat's own allocations.
qint64 readPlainHolding(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(context, nullptr);
    std::vector<std::deque<AVPacket*>> held(context->nb_streams);
    qint64 packets = 0;
    for (;;) {
        AVPacket* packet = av_packet_alloc();
        if (av_read_frame(context, packet) < 0) {
            av_packet_free(&packet);
            break;
        }
        ++packets;
        std::deque<AVPacket*>& stream = held[size_t(packet->stream_index)];
        stream.push_back(packet);
        if (stream.size() > 60) {
            av_packet_free(&stream.front());
            stream.pop_front();
        }
    }
    for (std::deque<AVPacket*>& stream : held)
        for (AVPacket*& packet : stream)
            av_packet_free(&packet);
    avformat_close_input(&context);
    return packets;
}

qint64 readOurs(const QString& path, const char* type)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QLatin1String(type)));
    Media::AvFormatContainer container(set);
    if (!container.initialize())
        return -1;
    // One video packet at a time; the audio packets read on the way are taken as they arrive.
    qint64 packets = 0;
    const auto takeAudio = [&container, &packets](bool toTheEnd) {
        for (int i = 0; i < container.audioStreamCount(); ++i) {
            auto& audio = dynamic_cast<Media::AvFormatStream&>(*container.audioStream(i));
            while (toTheEnd || audio.buffer().hasUnconsumed()) {
                const Mem::Section data = container.audioStream(i)->getData();
                if (data.length() <= 0)
                    break;
                container.audioStream(i)->consume(data.length());
                ++packets;
            }
        }
    };
    Media::VideoStream* video = container.videoStream(0);
    for (Mem::Section data = video->getData(); data.length() > 0; data = video->getData()) {
        video->consume(data.length());
        ++packets;
        takeAudio(false);
    }
    takeAudio(true);
    return packets;
}

int argumentValue(const QStringList& arguments, const QString& name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argumentValue(app.arguments(), QStringLiteral("--rounds"), 3);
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
        const QString path = folder.filePath(QLatin1String(file.name));
        if (!makeBenchFile(path, file.arguments)) {
            std::fprintf(stderr, "avformat_bench: could not make %s\n", file.name);
            return 1;
        }
        double plainSeconds = 0;
        double holdingSeconds = 0;
        double oursSeconds = 0;
        qint64 plainPackets = 0;
        qint64 holdingPackets = 0;
        qint64 oursPackets = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            plainPackets = readPlain(path);
            plainSeconds += timer.nsecsElapsed() / 1e9;
            timer.restart();
            holdingPackets = readPlainHolding(path);
            holdingSeconds += timer.nsecsElapsed() / 1e9;
            timer.restart();
            oursPackets = readOurs(path, file.type);
            oursSeconds += timer.nsecsElapsed() / 1e9;
        }
        if (plainPackets <= 0 || oursPackets <= 0 || holdingPackets != plainPackets) {
            std::fprintf(stderr, "avformat_bench: %s could not be read\n", file.name);
            return 1;
        }
        const double plainRate = plainPackets * rounds / plainSeconds;
        const double oursRate = oursPackets * rounds / oursSeconds;
        const double holdingRate = holdingPackets * rounds / holdingSeconds;
        std::printf("%s: ours %lld packets, %.0f packets/s; plain av_read_frame loop %lld packets, %.0f packets/s; "
                    "ratio %.2f; the plain loop holding 60 packets a stream %.0f packets/s, ratio %.2f\n",
                    file.name, static_cast<long long>(oursPackets), oursRate, static_cast<long long>(plainPackets),
                    plainRate, oursRate / plainRate, holdingRate, holdingRate / plainRate);
    }
    return 0;
}
