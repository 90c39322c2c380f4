// The timeline strip under the player as the player panel holds it, over the demo library served by
// in-process stand-ins of the files and metadata services (no cluster needed):
//   rizive-test-timeline [--sequence] [--screenshot PNG --after MS]
// It plays demo-clip-01, or with --sequence the stored demo sequence, and the timeline follows; trims
// and entry edges dragged on it are written to the stand-in metadata service, which logs each write
// on standard output. With --screenshot the window saves itself as PNG after MS milliseconds of
// playing and closes.
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/timeline/TimelineDemo.h"
#include "testing/timeline/TimelineWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CommandLineParser* parser = CommandLineParser::instance();
    parser->addOption(QStringLiteral("sequence"), QStringLiteral("Play the demo sequence instead of a clip"),
                      QMetaType::Bool, false);
    parser->addOption(QStringLiteral("screenshot"), QStringLiteral("Save the window as this PNG and end"),
                      QMetaType::QString);
    parser->addOption(QStringLiteral("after"), QStringLiteral("Milliseconds of playing before the screenshot"),
                      QMetaType::Int, 3000);
    if (parser->parse(app.arguments()) != CommandLineParser::Result::Ok) {
        std::fprintf(stderr, "usage: rizive-test-timeline [--sequence] [--screenshot PNG --after MS]\n");
        return 2;
    }
    OpenAlSystem audio;
    Testing::TimelineDemo demo;
    QString error;
    if (!demo.start(&error)) {
        std::fprintf(stderr, "rizive-test-timeline: %s\n", qPrintable(error));
        return 1;
    }
    // Each write of a trim as the service received it.
    QTimer writes;
    int seen = 0;
    QObject::connect(&writes, &QTimer::timeout, [&demo, &seen] {
        const QList<Testing::StandInRequest> requests = demo.metadata().requests();
        for (; seen < requests.size(); ++seen) {
            const Testing::StandInRequest& request = requests.at(seen);
            if (request.method == "PUT")
                std::printf("written: PUT %s %s\n", request.path().constData(), request.body.constData());
        }
        std::fflush(stdout);
    });
    writes.start(500);
    Testing::TimelineWindow window;
    if (parser->value(QStringLiteral("sequence")).toBool())
        window.showSequence(demo.sequence());
    else
        window.showClip(demo.clip(QStringLiteral("demo-clip-01")));
    window.setWindowTitle(QStringLiteral("Rizive timeline"));
    window.resize(960, 540);
    window.show();
    if (PreviewInterface* current = window.currentInterface())
        current->play();
    const QString screenshot = parser->value(QStringLiteral("screenshot")).toString();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(parser->value(QStringLiteral("after")).toInt(), &window, [&window, screenshot] {
            window.screen()->grabWindow(window.winId()).save(screenshot);
            window.close();
        });
    }
    return app.exec();
}
