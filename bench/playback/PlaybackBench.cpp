// Plays a file from its first frame to its last in a 960x540 player widget with the OpenGL display
// and sound (OpenAL Soft), then prints what the display showed:
//   playback_bench [--widget] FILE
// The display is the player's own (the OpenGL window); --widget draws in the OpenGL widget instead,
// the display the player had before, for comparison.
// prints "shown <pictures> seconds <s> fps <rate> late <ticks> dropped <pictures>". Run by
// bench/playback/run-playback-bench, which runs mpv and ffplay on the same file beside it.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "core/mem/AllocatorPolicy.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLDisplay.h"
#include "playback/display/GLPlayer.h"
#include "testing/player/FileControl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool inWidget = arguments.removeAll(QStringLiteral("--widget")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: playback_bench [--widget] FILE\n");
        return 2;
    }
    OpenAlSystem audio;
    std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(arguments.at(0)), {});
    if (!input->open()) {
        std::fprintf(stderr, "playback_bench: cannot open %s\n", qPrintable(arguments.at(0)));
        return 1;
    }
    MediaPlayerWidget widget(nullptr);
    if (inWidget)
        widget.setOpenGlWindow(false);
    widget.resize(960, 540);
    widget.show();
    const Media::FrameRate rate = input->frameRate();
    Testing::FileControl control(std::move(input), rate, &widget);
    widget.setControlInterface(&control);
    // A display chosen after the widget was made comes with the first picture.
    if (!widget.currentDisplay())
        widget.setFrame(Media::Picture());
    auto* display = dynamic_cast<GLDisplay*>(widget.currentDisplay());
    if (!display || !widget.openGlAllowed() || (dynamic_cast<GLPlayer*>(display) != nullptr) != inWidget) {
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
