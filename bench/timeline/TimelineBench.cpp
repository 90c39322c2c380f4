// Repaints of the timeline slider carrying 5 000 log marks, 500 sequence entries and both range lines
// while its playhead moves 50 times a second for 10 s (500 moves, each followed by a full repaint of
// the view into one offscreen image), against a bare QGraphicsScene holding as many plain rectangle
// items, one of which moves the same way and is repainted the same way. Prints the repaints per
// second of each and the ratio slider / bare scene; the target is at least 0.8.
//
// With --shot FILE [--zoom Z] (run under an X server) it instead shows the timeline of a sequence
// with log entries, markers, trims and ranges in a window and saves a screenshot.

#include "../SecondsReporter.h"
#include "widgets/timeline/TimelineSlider.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr int moves = 500;
constexpr int logMarks = 5000;
constexpr int entries = 500;
constexpr int entryFrames = 100;
const Media::FrameRate benchRate(25, 1, false);

Media::Timecode benchAt(qint64 frames)
{
    return Media::Timecode(10, 0, 0, 0, benchRate).addFrames(frames);
}

void setUpView(QGraphicsView& view, QGraphicsScene& scene, int width, int height)
{
    scene.setBackgroundBrush(Qt::black);
    view.setScene(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    view.resize(width, height);
}

// The slider as the player panel hosts it, filled as a long logged sequence.
struct SliderPanel
{
    QGraphicsScene scene;
    QGraphicsView view;
    TimelineSlider* slider;
    int totalFrames = entries * entryFrames;

    SliderPanel(int width, int height, int marks, int entryCount, int framesPerEntry)
    {
        totalFrames = entryCount * framesPerEntry;
        setUpView(view, scene, width, height);
        slider = new TimelineSlider(&scene);
        scene.addItem(slider);
        QResizeEvent resize(view.size(), QSize());
        QApplication::sendEvent(&view, &resize);
        slider->setPeriod(Media::TimecodePeriod(benchAt(0), benchAt(totalFrames)));
        QList<TimelineEntry> records;
        QList<QImage> thumbnails;
        for (int i = 0; i < entryCount; ++i) {
            TimelineEntry entry;
            entry.id = i + 1;
            entry.clipPeriod = Media::TimecodePeriod(benchAt(0), benchAt(framesPerEntry + 40));
            entry.entryPeriod = Media::TimecodePeriod(benchAt(20), benchAt(20 + framesPerEntry - 1));
            records << entry;
            QImage thumbnail(64, 36, QImage::Format_RGB32);
            thumbnail.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
            thumbnails << thumbnail;
        }
        slider->setEntries(records, thumbnails, false);
        const QList<QColor> colours{Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        for (int i = 0; i < marks; ++i) {
            const qint64 in = qint64(i) * totalFrames / marks;
            // Every third is a marker, the rest log entries a few frames long.
            const Media::Timecode out = i % 3 == 0 ? Media::Timecode() : benchAt(in + 3 + i % 7);
            slider->addMark(i + 1, benchAt(in), out, QImage(), QStringLiteral("mark %1").arg(i + 1),
                            colours.at(i % colours.size()));
        }
        slider->setRanges({Media::TimecodePeriod(benchAt(0), benchAt(totalFrames / 2))},
                          {Media::TimecodePeriod(benchAt(totalFrames / 3), benchAt(totalFrames))});
        slider->setRangesVisible(true);
        slider->setTrimInOut(benchAt(totalFrames / 10), benchAt(totalFrames * 9 / 10));
        slider->setTrimMarksVisible(true);
    }
};

// The peer: as many plain rectangle items, one of which moves.
struct BareScene
{
    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsRectItem* moving = nullptr;

    BareScene(int width, int height, int items)
    {
        setUpView(view, scene, width, height);
        scene.setSceneRect(0, 0, width, height);
        for (int i = 0; i < items; ++i) {
            auto* item = scene.addRect(QRectF(0, 20, 2, 12), Qt::NoPen, QColor::fromHsv((i * 11) % 360, 200, 220));
            item->setPos(double(i % width), 0);
        }
        moving = scene.addRect(QRectF(0, 22, 1, 19), Qt::NoPen, Qt::red);
    }
};

constexpr int benchWidth = 1200;
constexpr int benchHeight = 60;

SliderPanel& benchSlider()
{
    static SliderPanel* panel = new SliderPanel(benchWidth, benchHeight, logMarks, entries, entryFrames);
    return *panel;
}

BareScene& benchBare()
{
    // The slider's items: its marks, entries, two ranges, playhead, trims, labels, the two layers
    // painting the marks, scroll bar.
    static BareScene* bare = new BareScene(benchWidth, benchHeight, logMarks + entries + 2 + 3 + 2 + 2 + 1);
    return *bare;
}

QImage& benchCanvas()
{
    static QImage canvas(benchWidth, benchHeight, QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

void sliderRepaints(benchmark::State& state)
{
    SliderPanel& panel = benchSlider();
    QImage& canvas = benchCanvas();
    qint64 frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < moves; ++i) {
            // 50 moves a second of 25 fps media: half a frame each, a new frame every other move.
            frame = (frame + 1) % (2 * panel.totalFrames);
            panel.slider->setCurrentTimecode(benchAt(frame / 2));
            QPainter painter(&canvas);
            panel.view.render(&painter);
        }
    }
    state.SetItemsProcessed(state.iterations() * moves);
}

void bareSceneRepaints(benchmark::State& state)
{
    BareScene& bare = benchBare();
    QImage& canvas = benchCanvas();
    const int frames = benchSlider().totalFrames;
    qint64 frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < moves; ++i) {
            frame = (frame + 1) % (2 * frames);
            bare.moving->setPos(double(frame / 2) * benchWidth / frames, 0);
            QPainter painter(&canvas);
            bare.view.render(&painter);
        }
    }
    state.SetItemsProcessed(state.iterations() * moves);
}

int takeScreenshot(const char* file, double zoom)
{
    SliderPanel panel(900, 64, 40, 12, 250);
    panel.view.setWindowTitle(QStringLiteral("Timeline"));
    panel.view.show();
    panel.slider->setCurrentTimecode(benchAt(1234));
    panel.slider->selectEntries({5});
    panel.slider->selectMark(7);
    if (zoom > 1.0)
        panel.slider->zoomAround(1234, zoom);
    QImage shot;
    QTimer::singleShot(600, [&]() {
        shot = panel.view.grab().toImage();
        QApplication::quit();
    });
    QApplication::exec();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "could not save %s\n", file);
        return 1;
    }
    return 0;
}

} // namespace

BENCHMARK(bareSceneRepaints)->Iterations(3);
BENCHMARK(sliderRepaints)->Iterations(3);

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    double zoom = 1.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0)
            shot = argv[i + 1];
        if (std::strcmp(argv[i], "--zoom") == 0)
            zoom = std::atof(argv[i + 1]);
    }
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (shot)
        return takeScreenshot(shot, zoom);
    benchmark::Initialize(&argc, argv);
    benchSlider();
    benchBare();
    std::printf("%d playhead moves with full repaints of a %dx%d view: slider with %d log marks, %d entries and two "
                "ranges; bare scene of as many rectangles\n",
                moves, benchWidth, benchHeight, logMarks, entries);
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double peer = reporter.seconds["bareSceneRepaints/iterations:3"];
    const double ours = reporter.seconds["sliderRepaints/iterations:3"];
    if (peer > 0 && ours > 0)
        std::printf("repaints per second: slider %.0f, bare scene %.0f; ratio %.2f (target at least 0.8)\n",
                    moves / ours, moves / peer, peer / ours);
    benchmark::Shutdown();
    return 0;
}
