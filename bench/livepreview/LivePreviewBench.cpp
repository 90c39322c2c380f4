// A live preview of 1080-line 25 fps Motion JPEG with 48 kHz stereo sound from the stand-in preview
// streamer, shown in a 960x540 player widget with the OpenGL display and heard through OpenAL Soft; then
// the same pictures as a plain Motion JPEG stream over TCP to ffmpeg (decoding to nothing) and to ffplay,
// in the same run:
//   livepreview_bench [--seconds N] [--wave FILE] [--widget-display] [--planar-pictures]
// FILE is where OpenAL Soft's wave writer puts what was heard (bench/livepreview/run-livepreview-bench
// configures it); silences inside the tone count as underruns. Prints one line of figures per player, and
// on standard error each of the preview's threads' processor time per frame.
// The live preview draws in an OpenGL window of its own; --widget-display draws it in the OpenGL widget
// that file players use, for comparison. Pictures reach the display converted to bgra on the input's
// thread; --planar-pictures hands them over planar, drawn through the YCbCr shader, for comparison.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "core/mem/AllocatorPolicy.h"
#include "ingest/preview/TobrinPreview.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLDisplay.h"
#include "playback/live/SocketInput.h"
#include "testing/ingest/LivePreviewClip.h"
#include "testing/ingest/StandInPreviewStreamer.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 benchFrameNs = 40000000;
constexpr int streamFrameOrigin = 10 * 3600 * 25;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` milliseconds, waiting for events rather than polling for them: a polling
// loop would count its own spinning as the preview's processor time.
void runEventsFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processor seconds of this process's live threads by name (names shared by several threads add up).
std::map<QByteArray, double> threadCpuByName()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    std::map<QByteArray, double> seconds;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The fields after the name in parentheses: utime and stime are the 12th and 13th of them.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            seconds[name] += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return seconds;
}

// Processor seconds of this process's threads whose names begin with `prefix` (the stand-in's sender,
// which is not the preview's work: ffmpeg's figure leaves its sender out too).
double threadCpuSeconds(const QByteArray& prefix)
{
    double seconds = 0;
    for (const auto& [name, cpu] : threadCpuByName()) {
        if (name.startsWith(prefix))
            seconds += cpu;
    }
    return seconds;
}

// The feed's preview, noting when the clock takes each new frame for the display (on the clock's thread,
// where the input's read position belongs).
class TimedPreview : public Ingest::TobrinPreview
{
public:
    using Ingest::TobrinPreview::TobrinPreview;

    // Pictures reach the display planar, drawn through the YCbCr shader, rather than converted to bgra
    // on the input's thread (for comparison).
    void keepPlanarPictures(bool on) { planar = on; }

    Media::Frame currentFrame() override
    {
        Media::Frame frame = Ingest::TobrinPreview::currentFrame();
        if (SocketInput* input = socketInput()) {
            if (planar)
                input->setBgraPictures(false);
            // The input counts frames from 00:00:00:00; the streamer's frame n is 10:00:00:00 plus n.
            const int position = input->position() - streamFrameOrigin;
            QMutexLocker locker(&lock);
            if (position >= 0 && !taken.count(position))
                taken[position] = steadyNs();
        }
        return frame;
    }

    std::map<int, qint64> takenFrames() const
    {
        QMutexLocker locker(&lock);
        return taken;
    }

private:
    mutable QMutex lock;
    std::map<int, qint64> taken;
    std::atomic<bool> planar{false};
};

struct Delays
{
    int count = 0;
    double meanMs = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double maxMs = 0;
};

Delays delaysOf(QVector<double> ms)
{
    Delays delays;
    if (ms.isEmpty())
        return delays;
    std::sort(ms.begin(), ms.end());
    delays.count = ms.size();
    double sum = 0;
    for (double d : ms)
        sum += d;
    delays.meanMs = sum / ms.size();
    delays.medianMs = ms.at(ms.size() / 2);
    delays.p95Ms = ms.at(qMin(ms.size() - 1, int(ms.size() * 0.95)));
    delays.maxMs = ms.last();
    return delays;
}

// Silences of at least 2 ms inside the heard tone (both channels 0), after its first sample and before
// its last: the player ran out of sound.
int underrunsIn(const QString& wavePath, double* heardSeconds)
{
    const QByteArray samples = Testing::MediaFixtures::waveSamples(wavePath);
    if (samples.isEmpty())
        return -1;
    const int frames = samples.size() / 4;
    const auto silent = [&](int i) { return qFromLittleEndian<quint32>(samples.constData() + 4 * i) == 0; };
    int first = 0;
    while (first < frames && silent(first))
        ++first;
    int last = frames - 1;
    while (last > first && silent(last))
        --last;
    *heardSeconds = double(last - first + 1) / 48000.0;
    int underruns = 0;
    int run = 0;
    for (int i = first; i <= last; ++i) {
        run = silent(i) ? run + 1 : 0;
        if (run == 96)
            ++underruns;
    }
    return underruns;
}

// The pictures as a plain Motion JPEG stream to one TCP client at 25 frames a second for `seconds`,
// noting when each went out; then the stream ends.
class JpegFeed : public QObject
{
public:
    JpegFeed(const Testing::LivePreviewClip& clip, int seconds)
        : m_clip(clip)
        , m_frames(seconds * 25)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            m_pace.start();
            m_timer.start(5);
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_socket)
                return;
            const qint64 due = qMin<qint64>(m_frames, m_pace.nsecsElapsed() / benchFrameNs + 1);
            while (m_sent < due) {
                m_socket->write(m_clip.jpeg(m_sent));
                sentAt.append(steadyNs());
                ++m_sent;
            }
            if (m_sent == m_frames) {
                m_timer.stop();
                m_socket->disconnectFromHost();
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QVector<qint64> sentAt;

private:
    const Testing::LivePreviewClip& m_clip;
    const int m_frames;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
    QElapsedTimer m_pace;
    int m_sent = 0;
};

// Runs a tool on the feed until the stream ends; its standard error, read line by line as it comes with
// the time each line arrived.
QList<QPair<qint64, QByteArray>> runOnFeed(const QString& program, const QStringList& arguments, JpegFeed& feed,
                                           int seconds, double* cpu)
{
    QList<QPair<qint64, QByteArray>> lines;
    QProcess tool;
    QByteArray pending;
    QObject::connect(&tool, &QProcess::readyReadStandardError, &tool, [&] {
        const qint64 now = steadyNs();
        pending += tool.readAllStandardError();
        int end;
        while ((end = pending.indexOf('\n')) >= 0 || (end = pending.indexOf('\r')) >= 0) {
            lines.append(qMakePair(now, pending.left(end)));
            pending.remove(0, end + 1);
        }
    });
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    QEventLoop loop;
    QObject::connect(&tool, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QObject::connect(&tool, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot((seconds + 30) * 1000, &loop, &QEventLoop::quit);
    tool.start(program, arguments);
    loop.exec();
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    Q_UNUSED(feed)
    *cpu = cpuSeconds(RUSAGE_CHILDREN) - before;
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long each player runs."), QStringLiteral("N"),
                      QStringLiteral("600")});
    parser.addOption({QStringLiteral("wave"), QStringLiteral("OpenAL Soft's wave file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("widget-display"), QStringLiteral("Draw in the OpenGL widget, not a window.")});
    parser.addOption({QStringLiteral("planar-pictures"),
                      QStringLiteral("Hand the display planar pictures for its YCbCr shader, not bgra.")});
    parser.process(app);
    const int seconds = qMax(2, parser.value(QStringLiteral("seconds")).toInt());
    QString error;
    std::shared_ptr<const Testing::LivePreviewClip> clip = Testing::LivePreviewClip::shared(&error);
    if (!clip) {
        std::fprintf(stderr, "livepreview_bench: %s\n", qPrintable(error));
        return 1;
    }

    // Ours: the stand-in's feed to the preview in the player widget.
    auto audio = std::make_unique<OpenAlSystem>();
    Testing::StandInPreviewStreamer streamer;
    if (!streamer.start(Testing::StandInPreviewStreamer::Mode::Plain, &error)) {
        std::fprintf(stderr, "livepreview_bench: %s\n", qPrintable(error));
        return 1;
    }
    qint64 oursShown = 0;
    qint64 oursDropped = 0;
    int oursSent = 0;
    double oursCpu = 0;
    double oursSeconds = 0;
    std::map<int, qint64> taken;
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(960, 540);
        widget.show();
        TimedPreview preview(&widget, nullptr);
        preview.keepPlanarPictures(parser.isSet(QStringLiteral("planar-pictures")));
        widget.setControlInterface(&preview);
        if (!widget.openGlAllowed()) {
            std::fprintf(stderr, "livepreview_bench: no OpenGL display\n");
            return 1;
        }
        PreviewDescription feed;
        feed.address = QHostAddress(QHostAddress::LocalHost);
        feed.ports[0] = streamer.port();
        feed.ports[1] = streamer.audioPort();
        preview.setPreviewDescription(feed);
        // The first second settles (connections, the decoder, the display's first pictures).
        runEventsFor(1000);
        if (parser.isSet(QStringLiteral("widget-display"))) {
            widget.setOpenGlWindow(false);
            runEventsFor(500);
        }
        auto* display = dynamic_cast<GLDisplay*>(widget.currentDisplay());
        if (!display) {
            std::fprintf(stderr, "livepreview_bench: no OpenGL display\n");
            return 1;
        }
        std::fprintf(stderr, "livepreview_bench: drawn in an OpenGL %s\n", widget.openGlWindow() ? "window" : "widget");
        const qint64 shownBefore = display->picturesShown();
        const qint64 droppedBefore = display->picturesDropped();
        const int sentBefore = streamer.framesSent();
        const QByteArray sender("StandInPreview");
        const std::map<QByteArray, double> threadsBefore = threadCpuByName();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF) - threadCpuSeconds(sender);
        QElapsedTimer timer;
        timer.start();
        runEventsFor(seconds * 1000LL);
        oursSeconds = timer.nsecsElapsed() / 1e9;
        oursCpu = cpuSeconds(RUSAGE_SELF) - threadCpuSeconds(sender) - cpuBefore;
        oursShown = display->picturesShown() - shownBefore;
        oursDropped = display->picturesDropped() - droppedBefore;
        oursSent = streamer.framesSent() - sentBefore;
        // Where the time went, thread by thread (threads that ended meanwhile are not counted).
        for (const auto& [name, cpu] : threadCpuByName()) {
            const auto before = threadsBefore.find(name);
            const double spent = cpu - (before == threadsBefore.end() ? 0.0 : before->second);
            if (spent > 0 && oursSent > 0)
                std::fprintf(stderr, "livepreview_bench: thread %s cpu-ms/frame %.2f\n", name.constData(),
                             1000 * spent / oursSent);
        }
        streamer.setHeld(true);
        std::map<int, qint64> all = preview.takenFrames();
        for (const auto& [frame, at] : all) {
            if (frame >= sentBefore && frame < sentBefore + oursSent)
                taken[frame] = at;
        }
        widget.setControlInterface(nullptr);
        preview.setPreviewDescription(PreviewDescription());
    }
    QVector<double> oursDelays;
    for (const auto& [frame, at] : taken) {
        const qint64 sent = streamer.sentAtNs(frame);
        if (sent >= 0)
            oursDelays << (at - sent) / 1e6;
    }
    const int oursNeverShown = oursSent - int(taken.size());
    streamer.kill();
    audio.reset();
    double heardSeconds = 0;
    const int underruns
        = parser.isSet(QStringLiteral("wave")) ? underrunsIn(parser.value(QStringLiteral("wave")), &heardSeconds) : -1;
    const Delays ours = delaysOf(oursDelays);

    // ffmpeg decoding the same pictures to nothing: its processor time per frame.
    double ffmpegCpu = 0;
    int ffmpegFrames = 0;
    {
        JpegFeed feed(*clip, seconds);
        const QList<QPair<qint64, QByteArray>> lines = runOnFeed(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-f"), QStringLiteral("mjpeg"),
             QStringLiteral("-i"), QStringLiteral("tcp://127.0.0.1:%1").arg(feed.port()), QStringLiteral("-f"),
             QStringLiteral("null"), QStringLiteral("-")},
            feed, seconds, &ffmpegCpu);
        ffmpegFrames = feed.sentAt.size();
        Q_UNUSED(lines)
    }
    // ffplay showing them as they come: when each frame passed its filters (frame numbers from showinfo).
    // Without the smallest probe it starts only after half a second of stream and stays that far behind.
    double ffplayCpu = 0;
    QVector<double> ffplayDelays;
    {
        JpegFeed feed(*clip, seconds);
        const QList<QPair<qint64, QByteArray>> lines
            = runOnFeed(QStringLiteral("ffplay"),
                        {QStringLiteral("-hide_banner"), QStringLiteral("-autoexit"), QStringLiteral("-fflags"),
                         QStringLiteral("nobuffer"), QStringLiteral("-probesize"), QStringLiteral("32"),
                         QStringLiteral("-analyzeduration"), QStringLiteral("0"), QStringLiteral("-x"),
                         QStringLiteral("960"), QStringLiteral("-y"), QStringLiteral("540"), QStringLiteral("-vf"),
                         QStringLiteral("showinfo"), QStringLiteral("-f"), QStringLiteral("mjpeg"),
                         QStringLiteral("-i"), QStringLiteral("tcp://127.0.0.1:%1").arg(feed.port())},
                        feed, seconds, &ffplayCpu);
        const QRegularExpression frameNumber(QStringLiteral("showinfo.* n: *(\\d+) "));
        for (const auto& [at, line] : lines) {
            const QRegularExpressionMatch match = frameNumber.match(QString::fromLatin1(line));
            if (!match.hasMatch())
                continue;
            const int n = match.captured(1).toInt();
            if (n >= 25 && n < feed.sentAt.size())
                ffplayDelays << (at - feed.sentAt.at(n)) / 1e6;
        }
    }
    const Delays ffplay = delaysOf(ffplayDelays);

    std::printf("ours: seconds %.1f sent %d shown/s %.2f never-shown %d display-dropped %lld underruns %d "
                "heard-s %.1f cpu-ms/frame %.2f delay-ms mean %.1f median %.1f p95 %.1f max %.1f\n",
                oursSeconds, oursSent, oursShown / oursSeconds, oursNeverShown, static_cast<long long>(oursDropped),
                underruns, heardSeconds, oursSent ? 1000 * oursCpu / oursSent : 0.0, ours.meanMs, ours.medianMs,
                ours.p95Ms, ours.maxMs);
    std::printf("ffmpeg: frames %d cpu-ms/frame %.2f\n", ffmpegFrames,
                ffmpegFrames ? 1000 * ffmpegCpu / ffmpegFrames : 0.0);
    std::printf("ffplay: frames-timed %d delay-ms mean %.1f median %.1f p95 %.1f max %.1f\n", ffplay.count,
                ffplay.meanMs, ffplay.medianMs, ffplay.p95Ms, ffplay.maxMs);
    const double cpuRatio
        = ffmpegFrames && oursSent && ffmpegCpu > 0 ? (oursCpu / oursSent) / (ffmpegCpu / ffmpegFrames) : 0.0;
    std::printf("ratio cpu ours/ffmpeg %.2f (target <= 1.2); delay ours-ffplay median %.1f ms = %.2f frames (target "
                "<= 2)\n",
                cpuRatio, ours.medianMs - ffplay.medianMs, (ours.medianMs - ffplay.medianMs) / 40.0);
    return 0;
}
