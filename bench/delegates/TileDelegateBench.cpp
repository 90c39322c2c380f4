// Thumbnail tiles as the asset list's icon mode paints them: 5 000 tiles of 120 x 116 (a 320 x 180
// thumbnail fitted to the tile, its frame and status column, the name under it) painted by the list
// delegate, against a plain loop of smooth QImage::scaled of the same pictures to the same tile
// picture size, drawn at the same places. Both paint into one offscreen image. The delegate should keep
// at least half the loop's rate.

#include "../SecondsReporter.h"
#include "widgets/delegates/AssetViewItemDelegate.h"
#include "widgets/delegates/MediaMetaDataRoles.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionViewItem>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int tileCount = 5000;
constexpr int pictureCount = 16;
constexpr int columns = 10;
constexpr int rows = 6;
const QSize pictureSize(320, 180);
const QSize decorationSize(120, 90);
const QSize tileSize(120, 116);

std::vector<QImage>& benchPictures()
{
    static std::vector<QImage> pictures = [] {
        std::vector<QImage> made;
        for (int i = 0; i < pictureCount; ++i) {
            QImage image(pictureSize, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 22, 200, 220));
            QPainter painter(&image);
            painter.fillRect(20 + i * 4, 20, 120, 80, Qt::black);
            painter.end();
            made.push_back(image);
        }
        return made;
    }();
    return pictures;
}

QStandardItemModel& benchModel()
{
    // Made on first use after the application object, kept for the process.
    static QStandardItemModel* model = [] {
        auto* made = new QStandardItemModel(pictureCount, 1);
        for (int i = 0; i < pictureCount; ++i) {
            const QModelIndex index = made->index(i, 0);
            made->setData(index, QStringLiteral("Clip %1 day one").arg(i));
            made->setData(index, QPixmap::fromImage(benchPictures()[i]), Qt::DecorationRole);
            made->setData(index, 0x01, StatusFlagsRole);
            made->setData(index, QStringLiteral("mov"), FileTypeRole);
        }
        return made;
    }();
    return *model;
}

QRect benchTile(int i)
{
    const int slot = i % (columns * rows);
    return QRect(QPoint((slot % columns) * tileSize.width(), (slot / columns) * tileSize.height()), tileSize);
}

QImage& benchCanvas()
{
    static QImage canvas(QSize(columns * tileSize.width(), rows * tileSize.height()),
                         QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

void smoothScaledLoop(benchmark::State& state)
{
    const std::vector<QImage>& pictures = benchPictures();
    // The picture area the delegate gives a 16:9 thumbnail in a 120 x 90 tile.
    const QSize target(96, 54);
    for (auto _ : state) {
        QPainter painter(&benchCanvas());
        for (int i = 0; i < tileCount; ++i) {
            const QImage scaled
                = pictures[i % pictures.size()].scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(benchTile(i).topLeft() + QPoint(4, 18), scaled);
        }
    }
    state.SetItemsProcessed(state.iterations() * tileCount);
}

void listDelegateTiles(benchmark::State& state)
{
    AssetViewItemDelegate delegate;
    QStandardItemModel& model = benchModel();
    QStyleOptionViewItem option;
    option.decorationSize = decorationSize;
    option.decorationPosition = QStyleOptionViewItem::Top;
    option.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.textElideMode = Qt::ElideRight;
    option.fontMetrics = QFontMetrics(option.font);
    for (auto _ : state) {
        QPainter painter(&benchCanvas());
        for (int i = 0; i < tileCount; ++i) {
            option.rect = benchTile(i);
            delegate.paint(&painter, option, model.index(i % pictureCount, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * tileCount);
}

} // namespace

BENCHMARK(smoothScaledLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(listDelegateTiles)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d tiles of %dx%d from %dx%d pictures\n", tileCount, tileSize.width(), tileSize.height(),
                pictureSize.width(), pictureSize.height());
    // Artwork is loaded once per process, before either side is timed.
    {
        AssetViewItemDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = decorationSize;
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.rect = benchTile(0);
        QPainter painter(&benchCanvas());
        delegate.paint(&painter, option, benchModel().index(0, 0));
    }
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double loop = reporter.seconds["smoothScaledLoop/iterations:5"];
    const double tiles = reporter.seconds["listDelegateTiles/iterations:5"];
    if (loop > 0 && tiles > 0)
        std::printf("list delegate tiles per second / smooth QImage::scaled loop rate: %.2f (target at least 0.5)\n",
                    loop / tiles);
    benchmark::Shutdown();
    return 0;
}
