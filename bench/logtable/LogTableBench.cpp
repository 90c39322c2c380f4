// Frames of the log panel's table: 10 000 entries read from the stand-in metadata service, each with a
// picture, sorted by in time, the view scrolled one page per frame and its viewport painted into an
// offscreen image; against a plain QTableView over a QStandardItemModel holding the same texts and
// pictures in the same columns, row heights and sort, painted the same way in the same run. Prints
// both frame rates, each the best of three alternating rounds, and the ratio ours / peer (target at
// least 0.8).
// Usage: logtable_bench [entries [frames]] (default 10000 300).
#include "browser/logging/LoggingModel.h"
#include "browser/logging/LoggingSortModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "browser/logging/view/LoggingPanel.h"
#include "testing/services/LogCaptureSequence.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <vector>

namespace {

constexpr int pictureCount = 16;
const QSize tableSize(1000, 700);

std::vector<QImage> benchLogPictures()
{
    std::vector<QImage> pictures;
    for (int i = 0; i < pictureCount; ++i) {
        QImage image(300, 169, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 22, 180, 200));
        QPainter painter(&image);
        painter.fillRect(20 + i * 8, 30, 100, 60, Qt::black);
        pictures.push_back(image);
    }
    return pictures;
}

// Frames per second of a table scrolled a page per frame, each frame painted into an image.
double framesPerSecond(QTableView* table, int frames)
{
    QImage target(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(0);
    table->viewport()->render(&target);
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < frames; ++frame) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        table->viewport()->render(&target);
    }
    return frames / (clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int frames = args.size() > 2 ? args.at(2).toInt() : 300;
    const Media::FrameRate rate(25, 1, false);

    Testing::StandInMetadataClient client;
    Testing::StandInLogStore store(client.standIn);
    for (int i = 0; i < count; ++i) {
        // In times spread over the ten seconds of the clip, out of order.
        const Media::Timecode in = Media::Timecode(10, 0, 0, 0, rate).addFrames((i * 37) % 240);
        store.addLogEntry(Testing::StandInLogStore::logEntry(
            50, QStringLiteral("Entry %1").arg(i), in.toString(Media::Timecode::FormatWithRate),
            in.addFrames(5).toString(Media::Timecode::FormatWithRate), QStringLiteral("Comment of entry %1").arg(i)));
    }

    // The process's panel, never freed, as the main window's.
    auto* panel = new Logging::Panel;
    QWidget& page = *panel->page();
    page.resize(tableSize);
    Logging::QuarnLogDataProvider provider;
    panel->model()->setFlushInterval(3600000);
    panel->setLogDataProvider(&provider);
    panel->setSequences({Testing::logCaptureSequence(50)});
    Logging::LoggingModel* model = panel->model();
    if (model->rowCount() != count) {
        std::fprintf(stderr, "logtable_bench: read %d entries, not %d\n", model->rowCount(), count);
        return 1;
    }
    const std::vector<QImage> pictures = benchLogPictures();
    for (int row = 0; row < count; ++row)
        model->setData(model->index(row, Logging::LoggingModel::ThumbColumn), pictures[row % pictureCount]);
    QTableView* ours = panel->tableView();
    ours->sortByColumn(Logging::LoggingModel::InColumn, Qt::AscendingOrder);
    // The panel sizes its widget when made; both tables get the same room.
    page.resize(tableSize);
    page.show();
    app.processEvents();

    // The peer: the texts each column shows and the same pictures, one row height, sorted the same way.
    QStandardItemModel peerModel(count, model->columnCount());
    for (int column = 0; column < model->columnCount(); ++column)
        peerModel.setHeaderData(column, Qt::Horizontal, model->headerData(column, Qt::Horizontal));
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            auto* item = new QStandardItem(model->index(row, column).data().toString());
            if (column == Logging::LoggingModel::ThumbColumn) {
                item->setText(QString());
                item->setData(pictures[row % pictureCount], Qt::DecorationRole);
            }
            peerModel.setItem(row, column, item);
        }
    }
    QTableView peer;
    peer.resize(tableSize);
    peer.setModel(&peerModel);
    peer.setIconSize(QSize(65, 40));
    peer.verticalHeader()->hide();
    peer.verticalHeader()->setDefaultSectionSize(ours->rowHeight(0));
    for (int column = 0; column < model->columnCount(); ++column) {
        peer.setColumnWidth(column, ours->columnWidth(column));
        peer.setColumnHidden(column, ours->isColumnHidden(column));
    }
    peer.setWordWrap(true);
    peer.setSortingEnabled(true);
    peer.sortByColumn(Logging::LoggingModel::InColumn, Qt::AscendingOrder);
    peer.show();
    app.processEvents();

    std::printf("rows shown: panel %d of %d (viewport %dx%d), peer %d (viewport %dx%d)\n", ours->model()->rowCount(),
                count, ours->viewport()->width(), ours->viewport()->height(), peer.model()->rowCount(),
                peer.viewport()->width(), peer.viewport()->height());
    // Warm both once (fonts, pixmap caches); the panel fits its rows to their comments on the way, and
    // the peer's rows take the same heights, so that a page holds the same rows in both.
    framesPerSecond(ours, 20);
    for (int row = 0; row < count; ++row)
        peer.setRowHeight(row, ours->rowHeight(row));
    framesPerSecond(&peer, 20);
    if (!qEnvironmentVariableIsEmpty("LOGTABLE_BENCH_PICTURES")) {
        const QString folder = qEnvironmentVariable("LOGTABLE_BENCH_PICTURES");
        ours->viewport()->grab().save(folder + QStringLiteral("/panel.png"));
        peer.viewport()->grab().save(folder + QStringLiteral("/peer.png"));
    }
    // Alternating rounds, the best of each side: a busy machine slows whichever runs at that moment.
    double oursFps = 0;
    double peerFps = 0;
    for (int round = 0; round < 3; ++round) {
        oursFps = qMax(oursFps, framesPerSecond(ours, frames));
        peerFps = qMax(peerFps, framesPerSecond(&peer, frames));
    }
    std::printf("%8s %8s %12s %12s %8s\n", "entries", "frames", "panel fps", "qtable fps", "ratio");
    std::printf("%8d %8d %12.1f %12.1f %8.2f\n", count, frames, oursFps, peerFps,
                peerFps > 0 ? oursFps / peerFps : 0.0);
    return 0;
}
