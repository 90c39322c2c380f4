// Times choosing a clip on the player panel until its first picture is on the panel's display, and the
// ffmpeg tool decoding the same first frame (`ffmpeg -frames:v 1 -f rawvideo`), in one run:
//   shell_bench [ROUNDS [PICTURE.png]]
// makes a 1920x1080 H.264 clip with ffmpeg in a temporary folder, checks that both pictures agree and
// prints the median of each and their ratio. The panel runs offscreen with the plain display unless
// QT_QPA_PLATFORM says otherwise; with PICTURE.png it then plays the clip and saves what the panel shows
// while it plays.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "browser/shell/MediaPlayout.h"
#include "core/mem/AllocatorPolicy.h"
#include "core/settings/Settings.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/media/LocalClips.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const Media::FrameRate benchRate(25, 1, false);

bool runFfmpeg(const QStringList& arguments, QByteArray* output)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-nostdin")}
                     + arguments);
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "shell_bench: ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS"))
        qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    const int rounds = app.arguments().size() > 1 ? qMax(1, app.arguments().at(1).toInt()) : 15;
    QTemporaryDir folder;
    const QString clipPath = folder.filePath(QStringLiteral("bench-1080p.mov"));
    if (!runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=4", "-c:v", "libx264", "-preset",
                    "veryfast", "-g", "25", "-pix_fmt", "yuv420p", clipPath},
                   nullptr))
        return 1;

    OpenAlSystem audio;
    Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
    for (const char* id :
         {"rizive/switch_to_ingest_mode", "rizive/switch_to_device_mode", "rizive/switch_to_preview_mode"})
        ShortCuts::instance()->addShortCut(QLatin1String(id), QLatin1String(id), QString(), QIcon(), QKeySequence());
    MediaPlayout panel;
    panel.resize(1280, 900);
    panel.show();
    auto* picture = panel.findChild<MediaPlayerWidget*>(QStringLiteral("playoutWidget"));
    const auto shownPicture = [picture] {
        Player* display = picture->currentDisplay();
        return display ? display->grabImage() : QImage();
    };

    std::vector<double> panelSeconds;
    QImage firstShown;
    for (int round = 0; round < rounds; ++round) {
        panel.clear();
        QElapsedTimer settle;
        settle.start();
        while (!shownPicture().isNull() && settle.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A new clip record each round: the same clip again would be kept as it is.
        const Quarn::ClipPtr clip = Testing::LocalClips::localVideoClip(
            1000 + round, QStringLiteral("bench %1").arg(round), clipPath, QSize(1920, 1080), 100, benchRate);
        QElapsedTimer timer;
        timer.start();
        panel.setPlaybackClip(clip);
        QImage shown;
        while ((shown = shownPicture()).isNull() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        panelSeconds.push_back(timer.nsecsElapsed() / 1e9);
        if (shown.isNull()) {
            std::fprintf(stderr, "shell_bench: no picture after 20 s\n");
            return 1;
        }
        if (firstShown.isNull())
            firstShown = shown;
    }
    if (app.arguments().size() > 2) {
        if (PreviewInterface* player = panel.previewInterface()) {
            player->play();
            QElapsedTimer playing;
            playing.start();
            while (playing.elapsed() < 2500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Taken while it plays: what a person sees then.
            panel.grab().save(app.arguments().at(2));
            player->stop();
        }
    }
    panel.clear();

    std::vector<double> ffmpegSeconds;
    QByteArray raw;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!runFfmpeg({"-i", clipPath, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &raw))
            return 1;
        ffmpegSeconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    const QImage reference
        = QImage(reinterpret_cast<const uchar*>(raw.constData()), 1920, 1080, 1920 * 3, QImage::Format_RGB888).copy();
    const double distance = Testing::LocalClips::meanPictureDifference(firstShown.scaled(reference.size()), reference);

    const double ours = median(panelSeconds);
    const double theirs = median(ffmpegSeconds);
    std::printf("rounds %d\n", rounds);
    std::printf("panel: clip chosen to first picture  median %.1f ms\n", ours * 1000.0);
    std::printf("ffmpeg -frames:v 1 -f rawvideo       median %.1f ms\n", theirs * 1000.0);
    std::printf("ratio panel / ffmpeg %.2f (target 2.00 or less)\n", ours / theirs);
    std::printf("picture %dx%d, mean difference from ffmpeg's frame %.2f per byte\n", firstShown.width(),
                firstShown.height(), distance);
    return 0;
}
