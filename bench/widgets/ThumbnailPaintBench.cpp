// Painting asset thumbnails as the lists do: 10 000 decorated 160 x 90 thumbnails with
// paintAssetThumbnail (fitted to the display aspect, frame, status column, marker handle) against a
// plain loop of QPainter::drawPixmap of the same pre-scaled pixmaps at the same places, both into one
// offscreen image. The decorations should keep at least half the plain rate.

#include "../SecondsReporter.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int thumbnailCount = 10000;
constexpr int columns = 10;
constexpr int rows = 10;
const QSize thumbnailSize(160, 90);
// A cell holds the thumbnail and its 16 pixel status column.
const QSize cellSize(176, 90);

std::vector<QPixmap>& benchThumbnails()
{
    static std::vector<QPixmap> pixmaps = [] {
        std::vector<QPixmap> made;
        for (int i = 0; i < 16; ++i) {
            QImage image(thumbnailSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(i * 22, 200, 220));
            QPainter painter(&image);
            painter.fillRect(10 + i, 10, 60, 40, Qt::black);
            painter.end();
            made.push_back(QPixmap::fromImage(image));
        }
        return made;
    }();
    return pixmaps;
}

QRect benchCell(int i)
{
    const int slot = i % (columns * rows);
    return QRect(QPoint((slot % columns) * cellSize.width(), (slot / columns) * cellSize.height()), cellSize);
}

QImage& benchCanvas()
{
    static QImage canvas(QSize(columns * cellSize.width(), rows * cellSize.height()),
                         QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

void plainDrawPixmap(benchmark::State& state)
{
    const std::vector<QPixmap>& pixmaps = benchThumbnails();
    for (auto _ : state) {
        QPainter painter(&benchCanvas());
        for (int i = 0; i < thumbnailCount; ++i)
            painter.drawPixmap(benchCell(i).topLeft(), pixmaps[i % pixmaps.size()]);
    }
    state.SetItemsProcessed(state.iterations() * thumbnailCount);
}

void decoratedThumbnails(benchmark::State& state)
{
    const std::vector<QPixmap>& pixmaps = benchThumbnails();
    const Media::AspectRatio display(16, 9, true);
    const QColor markers[] = {QColor(), QColor(Qt::red), QColor(Qt::blue), QColor(Qt::yellow)};
    const int flags[] = {0x01, 0x01 | 0x02, 0x04, 0x01 | 0x80};
    for (auto _ : state) {
        QPainter painter(&benchCanvas());
        for (int i = 0; i < thumbnailCount; ++i)
            paintAssetThumbnail(&painter, benchCell(i), display, pixmaps[i % pixmaps.size()], QString(), flags[i % 4],
                                markers[i % 4], false, false, 0);
    }
    state.SetItemsProcessed(state.iterations() * thumbnailCount);
}

} // namespace

BENCHMARK(plainDrawPixmap)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(decoratedThumbnails)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d thumbnails of %dx%d\n", thumbnailCount, thumbnailSize.width(), thumbnailSize.height());
    // Artwork and tinted handles are made once per process, before either side is timed.
    {
        QPainter painter(&benchCanvas());
        for (int i = 0; i < 8; ++i)
            paintAssetThumbnail(&painter, benchCell(i), Media::AspectRatio(16, 9, true), benchThumbnails()[0],
                                QString(), 0x01 | 0x80, QColor::fromHsv(i * 60, 255, 255), true, true, i % 3);
    }
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.seconds["plainDrawPixmap/iterations:10"];
    const double decorated = reporter.seconds["decoratedThumbnails/iterations:10"];
    if (plain > 0 && decorated > 0)
        std::printf("paintAssetThumbnail rate / plain drawPixmap rate: %.2f (target at least 0.5)\n",
                    plain / decorated);
    benchmark::Shutdown();
    return 0;
}
