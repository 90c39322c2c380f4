// Scrolling the asset view against plain Qt views in one run: 100 000 rows in the details table and
// in the thumbnails list, scrolled a page per frame and rendered to an image, beside a QTableView and
// a QListView over a QStandardItemModel of the same texts and pixmaps. Target: at least 60 frames a
// second and at least 0.8 of the plain view's rate.
//
// With --screenshot FILE MODE (run under an X server) it instead shows the asset browser in the
// program's look over a few clips with ffmpeg-made thumbnails, in mode 0 (details) or 1 (thumbnails),
// and saves a screenshot.

#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/store/AssetDataStore.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/assets/AssetView.h"
#include "browser/assets/MediaMetaDataModel.h"
#include "core/filetype/FileType.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/clip/ClipData.h"
#include "services/ServicesSettings.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// The application's resources (its style sheet) live in the static app library.
static void initialiseBrowserBenchAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {

constexpr int benchRows = 100000;
constexpr int pictureCount = 16;
constexpr int thumbnailWidth = 120;
const QSize viewSize(1024, 768);

// A store of clips made from records in memory: the rows the views show, without a server.
class MemoryStore : public AssetDataStore
{
public:
    void init() override {}
};

Quarn::ClipData benchClipRecord(int id)
{
    Quarn::ClipData record;
    record.setClipID(id);
    record.assetData().setAssetID(id + 1000000);
    record.metadata().setMetadataID(id + 2000000);
    record.metadata().setClipName(QStringLiteral("Harbour interview %1 take %2").arg(id / 7).arg(id % 7 + 1));
    record.metadata().setScene(QStringLiteral("%1").arg(id % 40));
    record.metadata().setTake(QString::number(id % 7 + 1));
    record.metadata().setCaptured(QDateTime(QDate(2026, 3, 1 + id % 28), QTime(9, id % 60)));
    record.capture().setTape(QStringLiteral("TAPE-%1").arg(id % 40, 3, 10, QLatin1Char('0')));
    Quarn::VideoEssenceData video;
    video.setEssenceID(id + 4000000);
    const Media::FrameRate rate(25, 1, false);
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, id % 60, id % 59, id % 25, rate));
    video.setTimecodeEndFromFrameCount(250 + id % 1000);
    video.setSize(Media::FrameSize(1920, 1080));
    video.setVideoCodec(QStringLiteral("DNxHD 120"));
    Quarn::FileData file;
    file.setFileID(id + 5000000);
    file.setFileSize(qint64(1000000) + id * 977);
    file.setType(FileType::fromSuffix(QStringLiteral("mov")));
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
}

// Thumbnails drawn as a test card of their own colour, one per index.
QList<QPixmap> drawnPictures()
{
    QList<QPixmap> pictures;
    for (int i = 0; i < pictureCount; ++i) {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 360 / pictureCount, 160, 200));
        QPainter painter(&image);
        painter.fillRect(10, 10, 60, 30, Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        pictures.append(QPixmap::fromImage(image));
    }
    return pictures;
}

MemoryStore* memoryStore(int rows, const QList<QPixmap>& pictures)
{
    auto* store = new MemoryStore;
    QList<AssetEntry*> entries;
    entries.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        auto* entry = new AssetEntry(Quarn::Clip::clipForRecord(benchClipRecord(i + 1)));
        entry->setThumbnailPixmap(pictures.at(i % pictures.size()));
        entries.append(entry);
    }
    store->addEntries(entries);
    return store;
}

// The same texts and pictures as the asset model shows, in items of their own.
QStandardItemModel* plainCopy(const QAbstractItemModel& model, bool allColumns)
{
    const int rows = model.rowCount();
    const int columns = allColumns ? model.columnCount() : 1;
    auto* copy = new QStandardItemModel(rows, columns);
    for (int column = 0; column < columns; ++column)
        copy->setHorizontalHeaderItem(column, new QStandardItem(model.headerData(column, Qt::Horizontal).toString()));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model.index(row, column);
            auto* item = new QStandardItem;
            item->setData(model.data(index, Qt::DisplayRole), Qt::DisplayRole);
            if (column == 0)
                item->setData(model.data(index, Qt::DecorationRole), Qt::DecorationRole);
            copy->setItem(row, column, item);
        }
    }
    return copy;
}

class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Names carry the run's options after the case ("details/AssetView/min_time:2.000").
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            framesPerSecond[name.substr(0, name.find("/min_time"))] = run.counters.at("frames/s");
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> framesPerSecond;
};

struct Subjects
{
    QList<QPixmap> pictures;
    std::unique_ptr<AssetView> details;
    std::unique_ptr<AssetView> thumbnails;
    std::unique_ptr<QTableView> plainTable;
    std::unique_ptr<QListView> plainList;
    std::unique_ptr<QStandardItemModel> tableCopy;
    std::unique_ptr<QStandardItemModel> listCopy;
};

Subjects* subjects = nullptr;

void makeSubjects()
{
    subjects = new Subjects;
    subjects->pictures = drawnPictures();
    subjects->details = std::make_unique<AssetView>();
    subjects->details->setViewMode(0);
    subjects->details->setDataStore(memoryStore(benchRows, subjects->pictures));
    subjects->thumbnails = std::make_unique<AssetView>();
    subjects->thumbnails->setThumbnailSize(QSize(thumbnailWidth, 0));
    subjects->thumbnails->setViewMode(1);
    subjects->thumbnails->setDataStore(memoryStore(benchRows, subjects->pictures));

    subjects->tableCopy.reset(plainCopy(*subjects->details->sortModel(), true));
    subjects->plainTable = std::make_unique<QTableView>();
    subjects->plainTable->setModel(subjects->tableCopy.get());
    subjects->plainTable->verticalHeader()->hide();
    subjects->plainTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    subjects->plainTable->setTextElideMode(Qt::ElideMiddle);
    subjects->plainTable->setFrameShape(QFrame::NoFrame);
    const QHeaderView* assetHeader = static_cast<QTableView*>(subjects->details->currentView())->horizontalHeader();
    for (int section = 0; section < subjects->tableCopy->columnCount(); ++section)
        subjects->plainTable->horizontalHeader()->resizeSection(section, assetHeader->sectionSize(section));

    subjects->listCopy.reset(plainCopy(*subjects->thumbnails->sortModel(), false));
    subjects->plainList = std::make_unique<QListView>();
    subjects->plainList->setModel(subjects->listCopy.get());
    subjects->plainList->setViewMode(QListView::IconMode);
    subjects->plainList->setResizeMode(QListView::Adjust);
    subjects->plainList->setTextElideMode(Qt::ElideMiddle);
    subjects->plainList->setFrameShape(QFrame::NoFrame);
    subjects->plainList->setIconSize(subjects->thumbnails->iconSize());
    subjects->plainList->setGridSize(subjects->thumbnails->gridSize());

    for (QWidget* widget : std::initializer_list<QWidget*>{subjects->details.get(), subjects->thumbnails.get(),
                                                           subjects->plainTable.get(), subjects->plainList.get()}) {
        widget->resize(viewSize);
        widget->ensurePolished();
    }
}

QAbstractScrollArea* scrolledArea(QWidget* widget)
{
    if (auto* view = qobject_cast<AssetView*>(widget))
        return view->currentView();
    return qobject_cast<QAbstractScrollArea*>(widget);
}

// One frame: a page further down (back to the top after the last page), then the whole widget rendered.
void scrollFrames(benchmark::State& state, QWidget* widget)
{
    QImage canvas(viewSize, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = scrolledArea(widget)->verticalScrollBar();
    // A first render lays everything out and polishes it, outside the timing.
    widget->render(&canvas);
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        widget->render(&canvas);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

int screenshot(const char* file, int mode)
{
    initialiseBrowserBenchAppResources();
    CorvanelStyle::installOnApplication();

    // Thumbnails are frames of ffmpeg's test sources, as a clip's proxy would give them.
    QList<QPixmap> pictures;
    QTemporaryDir folder;
    const QStringList sources{QStringLiteral("testsrc"), QStringLiteral("smptebars"), QStringLiteral("rgbtestsrc"),
                              QStringLiteral("testsrc2")};
    for (const QString& source : sources) {
        const QString path = folder.filePath(source + QStringLiteral(".png"));
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           source + QStringLiteral("=size=320x180:rate=25"), QStringLiteral("-frames:v"),
                           QStringLiteral("1"), path});
        pictures.append(QPixmap(path));
    }
    Settings::instance()->setValue(registerSettingsKey("mediabrowser/view-mode"), mode, Settings::Level::Override);
    auto browser = std::make_unique<AssetDozorod>();
    // As the browser shows a new source: the store, then the column layout it keeps (the defaults here).
    browser->view()->setDataStore(memoryStore(23, pictures));
    browser->view()->restoreHeaderState(QByteArray());
    browser->resize(900, 620);
    browser->show();
    QTimer::singleShot(800, [&] {
        browser->grab().save(QString::fromLocal8Bit(file));
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    const bool shot = argc == 4 && std::strcmp(argv[1], "--screenshot") == 0;
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // No cluster: the stores' question to the search service fails at once instead of retrying.
    Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
    if (shot)
        return screenshot(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    QElapsedTimer setUp;
    setUp.start();
    makeSubjects();
    std::printf("%d rows, views of %dx%d, thumbnails %d px wide; set up in %.1f s\n", benchRows, viewSize.width(),
                viewSize.height(), thumbnailWidth, setUp.elapsed() / 1000.0);
    const std::pair<const char*, QWidget*> cases[] = {
        {"details/AssetView", subjects->details.get()},
        {"details/QTableView", subjects->plainTable.get()},
        {"thumbnails/AssetView", subjects->thumbnails.get()},
        {"thumbnails/QListView", subjects->plainList.get()},
    };
    for (const auto& [name, widget] : cases)
        benchmark::RegisterBenchmark(name, scrollFrames, widget)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"details", "thumbnails"}) {
        const double ours = reporter.framesPerSecond[std::string(kind) + "/AssetView"];
        const double plain
            = reporter.framesPerSecond[std::string(kind)
                                       + (std::strcmp(kind, "details") == 0 ? "/QTableView" : "/QListView")];
        std::printf("%s: %.0f frames/s, plain Qt view %.0f frames/s, ratio %.2f (target >= 60 frames/s and >= 0.8)\n",
                    kind, ours, plain, plain > 0 ? ours / plain : 0.0);
    }
    delete subjects;
    return 0;
}
