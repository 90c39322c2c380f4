// The time from a jump to the picture shown, against FFmpeg's libraries seeking to and decoding the same frame:
//   jump_bench [FOLDER] [JUMPS] [--seconds S] [--only h264|prores]
// makes (once, in FOLDER) two 10-minute (or S-second) 1920x1080 25 fps files of moving test pictures, H.264
// with a group of pictures of 50 and ProRes (every picture a key picture), and for JUMPS random frames of
// each (200 by default, the same frames for every player) measures:
//   - the file player, a one-entry sequence player, and the proxy player reading the file from the files
//     server through the proxy cache, cold and then warm (the same jumps again, their blocks cached):
//     from the jump handed to the player widget to the picture of that frame handed to the display, by
//     the clock thread;
//   - FFmpeg's libraries doing the accurate seek of `ffmpeg -ss T -i FILE -frames:v 1 -f null -` over one
//     opened file and decoder, on the same frames in the same run (the tool itself spends far longer
//     starting than seeking, which a loaded machine makes too uneven to subtract), once for all the
//     frames and again just before each player's jump, so that each player also has a ratio to seeks
//     made under the same load.
// Each measured seek or jump starts with no decoding left over from the one before, as each run of the
// tool does: frame threads still decode the pictures after the one wanted when it comes out, and on two
// cores those would slow whichever side runs next. FFmpeg's decoder is flushed once its picture is out
// (outside its time), and the player's threads are left to go quiet before the next seek.
// Every picture shown is checked against ffmpeg's decode of the frames around it. Also prints the time
// from jumping into a sequence entry that has no sub-player yet to its first real picture.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "../AvFormatBenchFiles.h"
#include "../PlaybackBenchClips.h"
#include "assets/sequence/Sequence.h"
#include "core/mem/AllocatorPolicy.h"
#include "core/settings/Settings.h"
#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"
#include "playback/ControlInterface.h"
#include "playback/HttpFileStreamer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "playback/sequence/SequencePlayer.h"
#include "records/base/ResourceLocation.h"
#include "testing/media/LocalClips.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <time.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

const Media::FrameRate benchRate(25, 1, false);
// Ten minutes unless --seconds says otherwise.
int benchFrames = 15000;
constexpr int benchWidth = 1920;
constexpr int benchHeight = 1080;
// ffmpeg's pictures come through its pipe at this size, then are scaled as the shown ones are.
constexpr int pipeWidth = 640;
constexpr int pipeHeight = 360;
// Pictures are compared at this size.
constexpr int checkWidth = 160;
constexpr int checkHeight = 90;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The player widget, noting the first picture the clock hands over for the frame it waits for. The
// picture is copied as it comes and converted for the check on the main thread, and the wait ends
// once the display has taken it: converting it on the clock thread, or jumping again while the display
// still converts it, would run into the next jump's time.
class JumpProbe : public MediaPlayerWidget
{
public:
    using MediaPlayerWidget::MediaPlayerWidget;

    // From now on the picture of `position` is awaited; `loop` quits when the display has it.
    void await(int position, QEventLoop* loop)
    {
        QMutexLocker locker(&m_lock);
        m_awaited = position;
        m_loop = loop;
        m_arrivedNs = -1;
        m_handedOver = false;
        m_picture = Media::OwnedPicture();
    }
    qint64 arrivedNs()
    {
        QMutexLocker locker(&m_lock);
        return m_arrivedNs;
    }
    bool handedOver()
    {
        QMutexLocker locker(&m_lock);
        return m_handedOver;
    }
    // The awaited picture at the size of the check.
    QImage picture()
    {
        Media::OwnedPicture picture;
        {
            QMutexLocker locker(&m_lock);
            picture = m_picture;
        }
        return picture.isNull() ? QImage()
                                : picture.picture().toQImage().scaled(checkWidth, checkHeight, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation);
    }

    void setFrame(const Media::Picture& picture) override
    {
        const qint64 at = nowNs();
        ControlInterface* control = clock() ? clock()->control() : nullptr;
        bool awaited = false;
        if (!picture.isNull() && control) {
            QMutexLocker locker(&m_lock);
            // Only a picture of the source's own size: a sequence shows a smaller placeholder still
            // until the entry's sub-player is built.
            awaited = m_awaited >= 0 && m_arrivedNs < 0 && control->position() == m_awaited
                && picture.geometry().frameSize().width() == benchWidth;
            if (awaited)
                m_arrivedNs = at;
        }
        if (awaited) {
            Media::OwnedPicture copy(picture);
            QMutexLocker locker(&m_lock);
            m_picture = copy;
        }
        MediaPlayerWidget::setFrame(picture);
        if (awaited) {
            QMutexLocker locker(&m_lock);
            m_handedOver = true;
            if (m_loop)
                QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        }
    }

private:
    QMutex m_lock;
    int m_awaited = -1;
    QEventLoop* m_loop = nullptr;
    qint64 m_arrivedNs = -1;
    bool m_handedOver = false;
    Media::OwnedPicture m_picture;
};

struct BenchFile
{
    QString name;
    QString path;
    // Its name as a proxy on the files server.
    QString proxyName;
};

bool makeMedia(const BenchFile& file, bool prores)
{
    QStringList arguments{
        "-nostdin", "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=s=%1x%2:r=25:d=%3").arg(benchWidth).arg(benchHeight).arg(benchFrames / 25)};
    if (prores)
        arguments << QStringList{"-c:v", "prores_ks", "-profile:v", "0", "-pix_fmt", "yuv422p10le"};
    else
        arguments << QStringList{"-c:v", "libx264", "-preset", "veryfast", "-g",
                                 "50",   "-bf",     "2",       "-pix_fmt", "yuv420p"};
    arguments << QStringList{"-timecode", "10:00:00:00"};
    return AvFormatBenchFiles::makeBenchFile(file.path, arguments);
}

Quarn::ClipPtr clipOf(const BenchFile& file, int clipId)
{
    PlaybackBenchClips::ClipMaking making;
    making.clipId = clipId;
    making.name = file.name;
    making.localPath = file.path;
    making.proxyName = file.proxyName;
    making.rate = benchRate;
    making.size = Media::FrameSize(benchWidth, benchHeight);
    making.frames = benchFrames;
    making.start = Media::Timecode(10, 0, 0, 0, benchRate);
    return PlaybackBenchClips::makeClip(making);
}

// ffmpeg's decode of these frames, scaled for the check, by frame: every picture of the file comes
// through the pipe and the wanted ones are kept as they come (a selection of hundreds of frames is too
// long a filter for ffmpeg, and a thousand whole pictures would not fit in memory).
QMap<int, QImage> ffmpegFrames(const QString& path, const QList<int>& frames)
{
    const QSet<int> wanted(frames.cbegin(), frames.cend());
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-i", path, "-vf",
                  QStringLiteral("scale=%1:%2").arg(pipeWidth).arg(pipeHeight), "-vsync", "0", "-f", "rawvideo",
                  "-pix_fmt", "rgb24", "-"});
    QMap<int, QImage> images;
    const int size = pipeWidth * pipeHeight * 3;
    QByteArray raw;
    int next = 0;
    const auto takePictures = [&] {
        int at = 0;
        for (; raw.size() - at >= size; at += size, ++next) {
            if (wanted.contains(next))
                images.insert(next,
                              QImage(reinterpret_cast<const uchar*>(raw.constData()) + at, pipeWidth, pipeHeight,
                                     pipeWidth * 3, QImage::Format_RGB888)
                                  .scaled(checkWidth, checkHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        raw.remove(0, at);
    };
    while (ffmpeg.waitForReadyRead(60000)) {
        raw += ffmpeg.readAllStandardOutput();
        takePictures();
    }
    ffmpeg.waitForFinished(60000);
    raw += ffmpeg.readAllStandardOutput();
    takePictures();
    if (images.size() != wanted.size())
        std::fprintf(stderr, "jump_bench: ffmpeg gave %d of %d pictures\n", int(images.size()), int(wanted.size()));
    return images;
}

// Whether the picture is nearer ffmpeg's decode of `frame` than of the frames beside it.
bool sameFrame(const QImage& shown, int frame, const QMap<int, QImage>& decoded)
{
    if (!decoded.contains(frame) || shown.isNull())
        return false;
    const double own = Testing::LocalClips::meanPictureDifference(shown, decoded.value(frame));
    for (int other : {frame - 2, frame - 1, frame + 1, frame + 2}) {
        if (decoded.contains(other) && Testing::LocalClips::meanPictureDifference(shown, decoded.value(other)) <= own)
            return false;
    }
    return true;
}

// FFmpeg's libraries doing what `ffmpeg -ss T -i FILE -frames:v 1` does for each frame (an accurate
// seek: back to the key picture before T, then decoding up to T), over one opened file and decoder as
// a player holds them, with the tool's default of automatic decoding threads.
class LibavSeeker
{
public:
    explicit LibavSeeker(const QString& path)
    {
        if (avformat_open_input(&m_format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return;
        avformat_find_stream_info(m_format, nullptr);
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0)
            return;
        const AVStream* stream = m_format->streams[m_stream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
            return;
        m_codec->thread_count = 0;
        if (avcodec_open2(m_codec, codec, nullptr) < 0)
            return;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~LibavSeeker()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }
    bool isOpen() const { return m_frame != nullptr; }

    // Milliseconds to the decoded picture of `frame`; -1 when it is not reached.
    double seekMs(int frame)
    {
        const AVStream* stream = m_format->streams[m_stream];
        const int64_t target = av_rescale_q(frame, AVRational{1, 25}, stream->time_base)
            + (stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time);
        QElapsedTimer timer;
        timer.start();
        if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            return -1;
        avcodec_flush_buffers(m_codec);
        while (av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index != m_stream) {
                av_packet_unref(m_packet);
                continue;
            }
            avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
                const int64_t at = m_frame->best_effort_timestamp;
                av_frame_unref(m_frame);
                if (at >= target) {
                    const double ms = timer.nsecsElapsed() / 1e6;
                    // Waits for the frame threads still decoding later pictures.
                    avcodec_flush_buffers(m_codec);
                    return ms;
                }
            }
        }
        return -1;
    }

private:
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
};

// Waits, up to a third of a second, until the process's threads use less than half a core: the
// decoding a player started past the picture it showed has finished.
void waitForQuietThreads()
{
    const auto cpuNs = [] {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    constexpr qint64 windowNs = 5000000;
    for (int window = 0; window < 60; ++window) {
        const qint64 before = cpuNs();
        QThread::usleep(windowNs / 1000);
        if (cpuNs() - before < windowNs / 2)
            return;
    }
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(fraction * values.size())));
}

struct Jumps
{
    QList<double> ms;
    // FFmpeg's libraries on the same frame just before each jump: on a shared machine whose load
    // drifts, the pairs compare like with like where one block of seeks before all players cannot.
    QList<double> libavMs;
    int equal = 0;
    int missing = 0;
};

// Jumps the attached control to each frame in turn, waiting for its picture each time; `seeker`,
// when given, seeks to the frame just before.
Jumps jumpThrough(JumpProbe& widget, ControlInterface* control, const QList<int>& frames,
                  const QMap<int, QImage>& decoded, LibavSeeker* seeker = nullptr)
{
    Jumps result;
    for (int frame : frames) {
        if (seeker) {
            waitForQuietThreads();
            result.libavMs.append(seeker->seekMs(frame));
        }
        waitForQuietThreads();
        QEventLoop loop;
        widget.await(frame, &loop);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        const qint64 start = nowNs();
        widget.setCurrentTimecode(Media::Timecode::fromFrameCount(control->startFrame() + frame, benchRate));
        if (!widget.handedOver())
            loop.exec();
        const qint64 arrived = widget.arrivedNs();
        if (arrived < 0) {
            ++result.missing;
            continue;
        }
        result.ms.append((arrived - start) / 1e6);
        result.equal += sameFrame(widget.picture(), frame, decoded) ? 1 : 0;
    }
    widget.await(-1, nullptr);
    return result;
}

Quarn::SequencePtr oneEntrySequence(const Quarn::ClipPtr& clip, int in, int out)
{
    Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
    const qint64 start = clip->startTimecode().toFrameCount();
    sequence->addEntry(clip, Media::Timecode::fromFrameCount(start + in, benchRate),
                       Media::Timecode::fromFrameCount(start + out, benchRate), -1);
    return sequence;
}

// Opens the control on the widget and shows its first frame.
bool attach(JumpProbe& widget, ControlInterface* control)
{
    widget.setControlInterface(control);
    if (!QTest::qWaitFor([&] { return control->isOpen(); }, 30000))
        return false;
    QEventLoop loop;
    widget.await(0, &loop);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    widget.setCurrentTimecode(Media::Timecode::fromFrameCount(control->startFrame(), benchRate));
    if (!widget.handedOver())
        loop.exec();
    widget.await(-1, nullptr);
    return true;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

void report(const char* what, const Jumps& jumps, double ffmpegMedian, int count)
{
    const double median = percentile(jumps.ms, 0.5);
    std::printf("  %-16s median %7.1f ms  p95 %7.1f ms  (%.2fx libav)  equal to ffmpeg's frame %d/%d, missing %d\n",
                what, median, percentile(jumps.ms, 0.95), ffmpegMedian > 0 ? median / ffmpegMedian : 0.0, jumps.equal,
                count, jumps.missing);
    if (jumps.libavMs.isEmpty())
        return;
    const double paired = percentile(jumps.libavMs, 0.5);
    std::printf("  %-16s libav just before each jump: median %7.1f ms  p95 %7.1f ms  (%.2fx paired libav)\n", "",
                paired, percentile(jumps.libavMs, 0.95), paired > 0 ? median / paired : 0.0);
}

} // namespace

// The bench files served as proxies by a stand-in files server, each linked (not copied) under the
// server's folder; the proxy cache keeps its blocks in a folder of its own, emptied for each run.
class ProxyServing
{
public:
    explicit ProxyServing(const QString& folder)
        : m_folder(folder + QStringLiteral("/served"))
    {
        QDir(m_folder).removeRecursively();
        const QString cacheHome = folder + QStringLiteral("/cache");
        QDir(cacheHome).removeRecursively();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    }

    bool serve(const BenchFile& file)
    {
        const QString served = m_folder + QStringLiteral("/proxy/") + ResourceLocation::proxyFilePath(file.proxyName);
        if (!QDir().mkpath(QFileInfo(served).path()))
            return false;
        return ::link(QFile::encodeName(file.path).constData(), QFile::encodeName(served).constData()) == 0
            || QFile::copy(file.path, served);
    }

    // Starts the server and the cache after every file is served.
    HttpFileStreamer::FilesServer start()
    {
        m_files = std::make_unique<Testing::StandInFilesService>(m_folder);
        m_cache = std::make_unique<ProxyFileCache>();
        return {QHostAddress(QHostAddress::LocalHost), m_files->port()};
    }

private:
    QString m_folder;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    std::unique_ptr<ProxyFileCache> m_cache;
};

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString only;
    for (int i = 0; i + 1 < arguments.size();) {
        if (arguments.at(i) == QLatin1String("--seconds")) {
            benchFrames = 25 * qBound(10, arguments.at(i + 1).toInt(), 3600);
        } else if (arguments.at(i) == QLatin1String("--only")) {
            only = arguments.at(i + 1);
        } else {
            ++i;
            continue;
        }
        arguments.erase(arguments.begin() + i, arguments.begin() + i + 2);
    }
    const QString folder = arguments.value(0, QDir::temp().filePath(QStringLiteral("rizive-jump")));
    const int count = qBound(1, arguments.value(1, QStringLiteral("200")).toInt(), 1000);
    QDir().mkpath(folder);
    // Ten-minute files keep their first names, so that files made before are used again.
    const QString length = benchFrames == 15000 ? QString() : QStringLiteral("-%1s").arg(benchFrames / 25);
    QList<BenchFile> files;
    if (only.isEmpty() || only == QLatin1String("h264"))
        files.append({QStringLiteral("h264-gop50"), folder + QStringLiteral("/h264-gop50-1080%1.mov").arg(length),
                      QStringLiteral("h264-gop50-1080%1.mov").arg(length)});
    if (only.isEmpty() || only == QLatin1String("prores"))
        files.append({QStringLiteral("prores"), folder + QStringLiteral("/prores-1080%1.mov").arg(length),
                      QStringLiteral("prores-1080%1.mov").arg(length)});
    if (files.isEmpty()) {
        std::fprintf(stderr, "jump_bench: --only takes h264 or prores\n");
        return 2;
    }
    QElapsedTimer making;
    making.start();
    ProxyServing serving(folder);
    for (const BenchFile& file : qAsConst(files)) {
        if (!makeMedia(file, file.name == QLatin1String("prores"))) {
            std::fprintf(stderr, "jump_bench: could not make %s\n", qPrintable(file.path));
            return 1;
        }
        if (!serving.serve(file)) {
            std::fprintf(stderr, "jump_bench: could not serve %s\n", qPrintable(file.path));
            return 1;
        }
    }
    std::printf("media ready in %.1f s; load %s\n", making.elapsed() / 1000.0, qPrintable(loadAverage()));

    // The null sound device: these jumps are silent.
    const QString conf = folder + QStringLiteral("/alsoft.conf");
    {
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        file.write("[general]\ndrivers = null\n");
    }
    qputenv("ALSOFT_CONF", QFile::encodeName(conf));
    Settings* settings = Settings::instance();
    settings->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
    settings->setValue(Playback::SettingsKeys::asyncPlayers(), true, Settings::Level::Override);
    settings->setValue(Playback::SettingsKeys::prerollPlayers(), true, Settings::Level::Override);
    settings->setValue(Playback::SettingsKeys::playProxyFile(), false, Settings::Level::Override);

    // The same random frames for every player and the tool; never the same frame twice running.
    QRandomGenerator random(43);
    QList<int> frames;
    while (frames.size() < count) {
        const int frame = int(random.bounded(benchFrames));
        if (frames.isEmpty() || frames.last() != frame)
            frames.append(frame);
    }
    QList<int> wanted;
    for (int frame : qAsConst(frames)) {
        for (int near = frame - 2; near <= frame + 2; ++near) {
            if (near >= 0 && near < benchFrames)
                wanted.append(near);
        }
    }

    const HttpFileStreamer::FilesServer server = serving.start();
    auto audio = std::make_unique<OpenAlSystem>();
    JumpProbe widget(nullptr);
    widget.resize(benchWidth, benchHeight);
    widget.show();
    bool allEqual = true;
    int clipId = 9100;
    for (const BenchFile& file : files) {
        const QMap<int, QImage> decoded = ffmpegFrames(file.path, wanted);
        LibavSeeker seeker(file.path);
        if (!seeker.isOpen()) {
            std::fprintf(stderr, "jump_bench: FFmpeg's libraries cannot open %s\n", qPrintable(file.path));
            return 1;
        }
        QList<double> ffmpegMs;
        for (int frame : qAsConst(frames))
            ffmpegMs.append(seeker.seekMs(frame));
        const double ffmpegMedian = percentile(ffmpegMs, 0.5);

        const Quarn::ClipPtr clip = clipOf(file, clipId += 10);
        Jumps local;
        Jumps sequenced;
        {
            LocalFilePlayer player(&widget, nullptr);
            player.setClip(clip, file.path, {});
            if (attach(widget, &player))
                local = jumpThrough(widget, &player, frames, decoded, &seeker);
            widget.setControlInterface(nullptr);
        }
        {
            SequencePlayer player(&widget, nullptr);
            player.setSequence(oneEntrySequence(clip, 0, benchFrames - 1));
            if (attach(widget, &player))
                sequenced = jumpThrough(widget, &player, frames, decoded, &seeker);
            widget.setControlInterface(nullptr);
        }
        // The same jumps in the file as a proxy on the files server: the first time the cache fetches the
        // blocks they touch, the second time it has them.
        Jumps proxyCold;
        Jumps proxyWarm;
        {
            HttpFileStreamer player(&widget, nullptr);
            player.setClip(clip, server);
            if (attach(widget, &player)) {
                proxyCold = jumpThrough(widget, &player, frames, decoded, &seeker);
                proxyWarm = jumpThrough(widget, &player, frames, decoded, &seeker);
            } else {
                std::fprintf(stderr, "jump_bench: the proxy of %s did not open\n", qPrintable(file.name));
            }
            widget.setControlInterface(nullptr);
        }
        // Into an entry whose sub-player is not built yet: a fresh sequence of two entries each time,
        // jumping from the first into the second.
        QList<double> entryMs;
        for (int i = 0; i < 10; ++i) {
            SequencePlayer player(&widget, nullptr);
            Quarn::SequencePtr sequence = oneEntrySequence(clipOf(files.first(), clipId + 1), 0, 99);
            sequence->addEntry(clip, clip->startTimecode(),
                               Media::Timecode::fromFrameCount(clip->startTimecode().toFrameCount() + 499, benchRate),
                               -1);
            player.setSequence(sequence);
            if (attach(widget, &player)) {
                const Jumps entered = jumpThrough(widget, &player, {100 + 250}, decoded);
                entryMs += entered.ms;
            } else {
                std::fprintf(stderr, "jump_bench: the two-entry sequence did not open\n");
            }
            widget.setControlInterface(nullptr);
        }
        std::printf("%s: %d jumps; load %s\n", qPrintable(file.name), count, qPrintable(loadAverage()));
        std::printf("  %-16s median %7.1f ms  p95 %7.1f ms\n", "libav seek", ffmpegMedian, percentile(ffmpegMs, 0.95));
        report("file player", local, ffmpegMedian, count);
        report("sequence player", sequenced, ffmpegMedian, count);
        report("proxy, cold", proxyCold, ffmpegMedian, count);
        report("proxy, warm", proxyWarm, ffmpegMedian, count);
        std::printf("  %-16s median %7.1f ms  max %7.1f ms  (shown in %d of 10)\n", "entry entered",
                    percentile(entryMs, 0.5), percentile(entryMs, 1.0), int(entryMs.size()));
        allEqual = allEqual && local.equal == count && sequenced.equal == count && proxyCold.equal == count
            && proxyWarm.equal == count;
    }
    return allEqual ? 0 : 1;
}
