// Plays a file from its first frame to its last in a 960x540 player widget with the OpenGL display
// and sound (OpenAL Soft), then prints what the display showed:
//   playback_bench FILE
// prints "shown <pictures> seconds <s> fps <rate> late <ticks> dropped <pictures>". Run by
// bench/playback/run-playback-bench, which runs mpv and ffplay on the same file beside it.

#include "playback/ControlInterface.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLPlayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

class BenchControl : public ControlInterface
{
public:
    BenchControl(std::unique_ptr<MediaInput> input, MediaPlayerWidget* display)
        : ControlInterface(display, nullptr)
        , m_rate(input->frameRate())
    {
        setDuration(input->frameCount());
        setInput(input.release());
    }
    bool isLive() override { return false; }
    State state() override { return Stopped; }
    bool isPlaying() override { return false; }
    double speed() override { return 1.0; }
    Media::FrameRate frameRate() override { return m_rate; }
    void toStart() override {}
    void toEnd() override {}
    void rewind() override {}
    void forward() override {}
    void framesBack(int) override {}
    void framesForward(int) override {}
    void stop() override {}
    void play() override {}
    void shuttle(double) override {}
    void seek(const Media::Timecode&) override {}
    void jog(int) override {}

private:
    Media::FrameRate m_rate;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: playback_bench FILE\n");
        return 2;
    }
    OpenAlSystem audio;
    std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(app.arguments().at(1)), {});
    if (!input->open()) {
        std::fprintf(stderr, "playback_bench: cannot open %s\n", qPrintable(app.arguments().at(1)));
        return 1;
    }
    MediaPlayerWidget widget(nullptr);
    widget.resize(960, 540);
    widget.show();
    BenchControl control(std::move(input), &widget);
    widget.setControlInterface(&control);
    auto* display = widget.findChild<GLPlayer*>();
    if (!display || !widget.openGlAllowed()) {
        std::fprintf(stderr, "playback_bench: no OpenGL display\n");
        return 1;
    }
    QElapsedTimer timer;
    QTimer::singleShot(500, &widget, [&] {
        timer.start();
        widget.startLoop();
        // The clock stops by itself at the last frame.
        auto* poll = new QTimer(&widget);
        QObject::connect(poll, &QTimer::timeout, &app, [&] {
            if (widget.speed() == 0 && timer.elapsed() > 1000)
                app.quit();
        });
        poll->start(20);
    });
    app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 shown = display->picturesShown();
    std::printf("shown %lld seconds %.2f fps %.2f late %lld dropped %lld\n", static_cast<long long>(shown), seconds,
                shown / seconds, static_cast<long long>(widget.clock()->lateTicks()),
                static_cast<long long>(display->picturesDropped()));
    widget.setControlInterface(nullptr);
    return 0;
}
