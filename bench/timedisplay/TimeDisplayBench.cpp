// Repaints of the time display while its current time runs, frame by frame, against a plain widget
// that paints the same background pixmap and the same four texts (in, duration, out, current) with
// QPainter::drawText at the same places, both repainted the same way (QWidget::render into one
// offscreen image). Prints the repaints per second of each and the ratio display / drawText; the
// target is at least 1.0: the glyph cache is there so that the running time costs little.

#include "../SecondsReporter.h"
#include "widgets/time/TimeDisplayWidget.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int repaintsPerRun = 5000;
const Media::FrameRate benchRate(25, 1, false);
const Media::Timecode benchIn(10, 0, 0, 0, benchRate);
const Media::Timecode benchOut(10, 59, 59, 24, benchRate);

QString benchText(const Media::Timecode& time)
{
    return time.toString(Media::Timecode::FormatDisplay);
}

// The peer: the background pixmap and four drawText calls.
class DrawTextTimes : public QWidget
{
public:
    QPixmap background;
    QRect rects[4];
    QString texts[4];

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, background);
        for (int i = 0; i < 4; ++i)
            painter.drawText(rects[i], Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
};

struct BenchWidgets
{
    TimeDisplayWidget display{nullptr, TimeDisplayWidget::DurationToOut};
    DrawTextTimes peer;
    QImage canvas;

    BenchWidgets()
    {
        QPalette light = display.palette();
        light.setColor(QPalette::WindowText, QColor(230, 236, 240));
        display.setPalette(light);
        display.resize(display.sizeHint().width() + 40, display.sizeHint().height());
        display.setInTime(benchIn);
        display.setOutTime(benchOut);
        canvas = QImage(display.size(), QImage::Format_ARGB32_Premultiplied);

        // The same background: the display drawn with invisible text.
        TimeDisplayWidget bare(nullptr, TimeDisplayWidget::DurationToOut);
        QPalette invisible = bare.palette();
        invisible.setColor(QPalette::WindowText, Qt::transparent);
        bare.setPalette(invisible);
        bare.resize(display.size());
        QImage background(display.size(), QImage::Format_ARGB32_Premultiplied);
        bare.render(&background);
        peer.background = QPixmap::fromImage(background);
        peer.setPalette(light);
        peer.resize(display.size());
        const QRect current = display.currentRect();
        const int step = 100 + current.width() + 2 * 8; // arrow, time and two spacings
        for (int i = 0; i < 4; ++i)
            peer.rects[i] = current.translated((i - 3) * step, 0);
        peer.texts[0] = benchText(benchIn);
        peer.texts[1] = benchText(benchIn.durationTo(benchOut));
        peer.texts[2] = benchText(benchOut);
        // Both warmed up: the glyphs and the cached background are made before timing.
        display.setCurrentTimecode(benchIn);
        display.render(&canvas);
        peer.texts[3] = benchText(benchIn);
        peer.render(&canvas);
    }
};

BenchWidgets& benchWidgets()
{
    static BenchWidgets* widgets = new BenchWidgets;
    return *widgets;
}

void timeDisplayRepaints(benchmark::State& state)
{
    BenchWidgets& w = benchWidgets();
    qint64 frame = benchIn.toFrameCount();
    for (auto _ : state) {
        for (int i = 0; i < repaintsPerRun; ++i) {
            w.display.setCurrentTimecode(Media::Timecode::fromFrameCount(++frame, benchRate));
            w.display.render(&w.canvas);
        }
    }
    state.SetItemsProcessed(state.iterations() * repaintsPerRun);
}

void drawTextRepaints(benchmark::State& state)
{
    BenchWidgets& w = benchWidgets();
    qint64 frame = benchIn.toFrameCount();
    for (auto _ : state) {
        for (int i = 0; i < repaintsPerRun; ++i) {
            w.peer.texts[3] = benchText(Media::Timecode::fromFrameCount(++frame, benchRate));
            w.peer.render(&w.canvas);
        }
    }
    state.SetItemsProcessed(state.iterations() * repaintsPerRun);
}

} // namespace

BENCHMARK(drawTextRepaints)->Iterations(5);
BENCHMARK(timeDisplayRepaints)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchWidgets();
    std::printf("%d repaints of a %dx%d time display per run\n", repaintsPerRun, benchWidgets().display.width(),
                benchWidgets().display.height());
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double peer = reporter.seconds["drawTextRepaints/iterations:5"];
    const double ours = reporter.seconds["timeDisplayRepaints/iterations:5"];
    if (peer > 0 && ours > 0)
        std::printf("repaints per second: time display %.0f, drawText %.0f; ratio %.2f (target at least 1.0)\n",
                    repaintsPerRun / ours, repaintsPerRun / peer, peer / ours);
    benchmark::Shutdown();
    return 0;
}
