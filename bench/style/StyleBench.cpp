// Rendering under the application style with its style sheet against Qt's Fusion style with the same
// sheet, in one run: a tree view of 10 000 rows rendered page by page until every row was painted,
// and a form of 500 mixed widgets rendered whole. Fusion without a sheet is printed beside them.
// Target: our style at most 1.2 times Fusion's time with the same sheet.
//
// With --gallery FILE or --login FILE (run under an X server) it instead shows a window of the
// general widgets, or the login dialog, under the application's look and saves a screenshot.

#include "app/login/LoginDialog.h"
#include "widgets/containers/CustomTabWidget.h"
#include "widgets/containers/DockWidget.h"
#include "widgets/general/DragArea.h"
#include "widgets/general/ImageLabel.h"
#include "widgets/general/WarningIcon.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/tables/MetaDataTable.h"
#include "widgets/tokens/StringTokenListWidget.h"
#include "widgets/views/CheckListComboBox.h"
#include "widgets/views/DropIndicatorTableView.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The application's resources (its style sheet) live in the static app library.
static void initialiseBenchAppResources()
{
    // Qt's macro can't be used inside a namespace, so this function stands outside the anonymous
    // one. It has to run before installLook reads the style sheet.
    Q_INIT_RESOURCE(app);
}

namespace {

// treeModel divides this by its 100 folders, so it should stay a multiple of 100.
constexpr int treeRows = 10000;
constexpr int formWidgets = 500;
const QSize treeSize(800, 600);

// The look under test: the style and whether the application's sheet sits on top.
void installLook(const QString& look)
{
    // Three looks are used: "corvanel" is our style with the sheet, "fusion-sheet" is Fusion with
    // the same sheet and "fusion-plain" is Fusion alone. The application takes ownership of the
    // new style and deletes the one before it.
    if (look == QLatin1String("corvanel"))
        QApplication::setStyle(new CorvanelStyle);
    else
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Set for every look, so that a sheet left by the benchmark before is removed for
    // "fusion-plain".
    qApp->setStyleSheet(look == QLatin1String("fusion-plain") ? QString() : CorvanelStyle::readStyleSheet());
}

// The parent owns the model. Views don't take ownership of a model they are given, so callers pass
// the view itself.
QStandardItemModel* treeModel(QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    // 100 folders of 99 clips: 10 000 rows when all are expanded.
    for (int folder = 0; folder < 100; ++folder) {
        auto* item = new QStandardItem(QStringLiteral("Folder %1").arg(folder));
        // 10000 / 100 - 1 gives 99 clips, which with the folder's own row makes 100 rows per
        // folder. The second column is zero-padded: clip 75 shows 00:00:15:00.
        for (int clip = 0; clip < treeRows / 100 - 1; ++clip)
            item->appendRow({new QStandardItem(QStringLiteral("Clip %1-%2").arg(folder).arg(clip)),
                             new QStandardItem(QStringLiteral("00:00:%1:00").arg(clip % 60, 2, 10, QLatin1Char('0')))});
        model->appendRow({item, new QStandardItem(QString())});
    }
    return model;
}

// Ten kinds of widget take turns, fifty of each. The caller owns the returned form, and the form
// owns the widgets through its layout.
QWidget* formOfWidgets()
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    for (int i = 0; i < formWidgets; ++i) {
        QWidget* widget = nullptr;
        // The same remainder picks the grid column below, so each column holds one kind: widget
        // 237 is a sunken frame in row 23, column 7.
        switch (i % 10) {
        case 0:
            widget = new QLabel(QStringLiteral("Label %1").arg(i));
            break;
        case 1:
            widget = new QLineEdit(QStringLiteral("text %1").arg(i));
            break;
        case 2: {
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
            widget = combo;
            break;
        }
        case 3:
            widget = new QCheckBox(QStringLiteral("Check %1").arg(i));
            break;
        case 4:
            widget = new QPushButton(QStringLiteral("Button %1").arg(i));
            break;
        case 5:
            widget = new QSpinBox;
            break;
        case 6:
            widget = new QSlider(Qt::Horizontal);
            break;
        case 7: {
            auto* frame = new QFrame;
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            widget = frame;
            break;
        }
        case 8:
            widget = new QGroupBox(QStringLiteral("Group %1").arg(i));
            break;
        default: {
            auto* frame = new QFrame;
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
            widget = frame;
            break;
        }
        }
        // Frames without content would otherwise ask for hardly any room and leave little to
        // paint.
        widget->setMinimumSize(120, 24);
        grid->addWidget(widget, i / 10, i % 10);
    }
    // The form is never shown, so nothing else gives it its full size; makeSubjects takes the
    // canvas size from it.
    form->resize(form->sizeHint());
    return form;
}

// The console report, keeping each run's milliseconds per iteration: processor time, which a machine
// shared with other work distorts far less than the wall clock, and the wall clock beside it.
class RenderReporter : public benchmark::ConsoleReporter
{
public:
    // Stores the times before the base class prints the runs. They are in each run's own unit,
    // which is milliseconds because main registers the benchmarks so. A later run with the same
    // name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            cpuMs[run.benchmark_name()] = run.GetAdjustedCPUTime();
            realMs[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by the full benchmark name, such as "tree/corvanel/iterations:5"; main builds the same
    // names to read the results.
    std::map<std::string, double> cpuMs;
    std::map<std::string, double> realMs;
};

// What one benchmark renders and the images it renders into. It lives inside the benchmark
// function, so the widgets are gone before the next look is installed.
struct Subjects
{
    std::unique_ptr<QTreeView> tree;
    std::unique_ptr<QWidget> form;
    QImage treeCanvas;
    QImage formCanvas;
};

// Call it after installLook: size hints and polishing depend on the style in force when the
// widgets are made.
Subjects makeSubjects()
{
    Subjects made;
    made.tree.reset(new QTreeView);
    made.tree->setModel(treeModel(made.tree.get()));
    // Collapsed folders would leave only 100 rows to paint instead of 10 000.
    made.tree->expandAll();
    made.tree->resize(treeSize);
    // Polishing normally comes with showing a widget, and this tree is never shown.
    made.tree->ensurePolished();
    made.form.reset(formOfWidgets());
    // Premultiplied ARGB is a format Qt's raster painter draws into quickly, so the time goes to
    // the style rather than to pixel conversion.
    made.treeCanvas = QImage(treeSize, QImage::Format_ARGB32_Premultiplied);
    made.formCanvas = QImage(made.form->size(), QImage::Format_ARGB32_Premultiplied);
    // A first render lays everything out and polishes it, outside the timing.
    made.tree->render(&made.treeCanvas);
    made.form->render(&made.formCanvas);
    return made;
}

// One iteration is a walk from the top of the tree to its bottom, one render per page.
void renderTree(benchmark::State& state, const QString& look)
{
    installLook(look);
    Subjects subjects = makeSubjects();
    QScrollBar* bar = subjects.tree->verticalScrollBar();
    for (auto _ : state) {
        // The scroll bar clamps values beyond its maximum, so the last page is rendered at the
        // very end before the loop stops. With a maximum of 95 and a page step of 20 the values
        // run 0, 20, 40, 60, 80, 100, and the last one shows position 95. A tree that fits on one
        // page is rendered once.
        for (int value = 0;; value += bar->pageStep()) {
            bar->setValue(value);
            subjects.tree->render(&subjects.treeCanvas);
            if (value >= bar->maximum())
                break;
        }
    }
    // Makes the library report rows per second next to the time.
    state.SetItemsProcessed(state.iterations() * treeRows);
}

// The canvas is as large as the form, so a single render paints all the widgets and no scrolling
// is needed.
void renderForm(benchmark::State& state, const QString& look)
{
    installLook(look);
    Subjects subjects = makeSubjects();
    for (auto _ : state)
        subjects.form->render(&subjects.formCanvas);
    state.SetItemsProcessed(state.iterations() * formWidgets);
}

// A window holding the general widgets, for a look at the application's style.
QWidget* gallery()
{
    // The window is returned without a parent; screenshot takes ownership of it.
    auto* window = new QMainWindow;
    auto* tabs = new CustomTabWidget;
    tabs->setMessage(QStringLiteral("2 jobs need attention"));
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* tree = new HighlightedTreeView;
    tree->setModel(treeModel(tree));
    tree->expand(tree->model()->index(1, 0));
    // The current cell is the timecode of the first clip in Folder 1, which is visible only
    // because that folder was expanded just before.
    tree->setCurrentIndex(tree->model()->index(0, 1, tree->model()->index(1, 0)));
    tree->highlightRow(tree->model()->index(1, 0));
    // The tree fills the left column over three rows, the table, tokens and input row stack up
    // beside it, and the bottom row spans both columns.
    grid->addWidget(tree, 0, 0, 3, 1);

    auto* table = new MetaDataTable;
    table->setSubject({{QStringLiteral("Interview"), QStringLiteral("Mayor at the harbour")},
                       {QStringLiteral("B-roll"), QStringLiteral("Ships leaving at dawn")}});
    grid->addWidget(table, 0, 1);

    auto* tokens = new StringTokenListWidget;
    tokens->setTokens({StringToken::fixedText(QStringLiteral("NEWS_")),
                       StringToken::list({QStringLiteral("CAM-A"), QStringLiteral("CAM-B")}, QStringLiteral("CAM-A")),
                       StringToken::number(0, 999, 3, 7), StringToken::freeText(QStringLiteral("take"))});
    tokens->dragArea()->setSelectedIndex(1);
    grid->addWidget(tokens, 1, 1);

    auto* row = new QHBoxLayout;
    auto* combo = new CheckListComboBox;
    combo->addItems({QStringLiteral("Sports"), QStringLiteral("Politics"), QStringLiteral("Weather")});
    combo->setCheckedItems({QStringLiteral("Sports"), QStringLiteral("Weather")});
    row->addWidget(combo);
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(QStringLiteral("Project name"));
    // The icon is a child of the line edit and is not put in the layout, so it lies over the edit
    // instead of taking room beside it.
    auto* warning = new WarningIcon(edit);
    warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    warning->setText(QStringLiteral("A project needs a name"));
    row->addWidget(edit);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(40);
    row->addWidget(slider);
    auto* heading = new QLabel(QStringLiteral("Heading"));
    // Style sheet selectors can match a dynamic property. Setting it before the label is polished
    // means the sheet need not be applied again.
    heading->setProperty("quarn-font", QStringLiteral("microgamma"));
    row->addWidget(heading);
    grid->addLayout(row, 2, 1);

    auto* bottom = new QHBoxLayout;
    auto* image = new ImageLabel;
    image->setFixedSize(120, 68);
    // Smaller than the label's fixed 120x68, so the screenshot shows how the label handles a
    // picture that doesn't fill it.
    QPixmap picture(100, 56);
    picture.fill(QColor(60, 90, 140));
    image->setImage(picture);
    bottom->addWidget(image);
    auto* group = new QGroupBox(QStringLiteral("Options"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QCheckBox(QStringLiteral("Play proxy files")));
    groupLayout->addWidget(new QPushButton(QStringLiteral("Apply")));
    bottom->addWidget(group);
    auto* sunken = new QFrame;
    sunken->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    sunken->setMinimumSize(80, 60);
    bottom->addWidget(sunken);
    grid->addLayout(bottom, 3, 0, 1, 2);

    tabs->addTab(page, QStringLiteral("Widgets"));
    tabs->addTab(new QWidget, QStringLiteral("Jobs"));
    tabs->setTabClosable(1, true);
    window->setCentralWidget(tabs);
    auto* dock = new DockWidget(QStringLiteral("Dock"), window);
    auto* drops = new DropIndicatorTableView;
    drops->setModel(treeModel(drops));
    dock->setWidget(drops);
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    window->resize(1200, 720);
    return window;
}

// Returns the event loop's exit code. The value "--login" picks the dialog and anything else the
// gallery.
int screenshot(const char* what, const char* file)
{
    // The order matters: the resources hold the sheet, installLook applies it, and the widgets are
    // made afterwards under the finished look.
    initialiseBenchAppResources();
    installLook(QStringLiteral("corvanel"));
    // Qt turns to the substitute when the machine has no Arial. The application font keeps its
    // point size and changes only its family.
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QApplication::setFont(QFont(QStringLiteral("arial"), QApplication::font().pointSize()));
    std::unique_ptr<QWidget> window(std::strcmp(what, "--login") == 0 ? static_cast<QWidget*>(new LoginDialog)
                                                                      : gallery());
    window->show();
    // The delay lets the event loop lay out and paint the window first. The lambda captures by
    // reference, which holds because it runs inside exec() below, while the window and the file
    // name still exist.
    QTimer::singleShot(800, [&] {
        window->grab().save(QString::fromLocal8Bit(file));
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one option and one file name ask for a screenshot; other arguments are left to the
    // benchmark library.
    const bool shot = argc == 3 && (std::strcmp(argv[1], "--gallery") == 0 || std::strcmp(argv[1], "--login") == 0);
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (shot)
        return screenshot(argv[1], argv[2]);
    initialiseBenchAppResources();
    benchmark::Initialize(&argc, argv);
    std::printf("tree of %d rows rendered page by page at %dx%d; form of %d widgets\n", treeRows, treeSize.width(),
                treeSize.height(), formWidgets);
    for (const char* look : {"corvanel", "fusion-sheet", "fusion-plain"}) {
        const QString name = QString::fromLatin1(look);
        // The fixed iteration count gives each look the same amount of work. It also becomes part
        // of the benchmark's name, which the summary below relies on.
        benchmark::RegisterBenchmark((std::string("tree/") + look).c_str(), renderTree, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("form/") + look).c_str(), renderForm, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    RenderReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* subject : {"tree", "form"}) {
        // Must equal the counts registered above. With another number the names wouldn't match and
        // the summary line would be left out.
        const int iterations = std::strcmp(subject, "tree") == 0 ? 5 : 20;
        const auto name = [&](const char* look) {
            return std::string(subject) + "/" + look + "/iterations:" + std::to_string(iterations);
        };
        // A benchmark that a filter left out is missing from the map, so the lookup yields 0 and
        // the check below skips the summary for that subject.
        const double ours = reporter.cpuMs[name("corvanel")];
        const double fusion = reporter.cpuMs[name("fusion-sheet")];
        const double plain = reporter.cpuMs[name("fusion-plain")];
        if (ours > 0 && fusion > 0)
            std::printf("%s: ours %.1f ms, Fusion with the sheet %.1f ms, Fusion without a sheet %.1f ms of processor "
                        "time per full render; ours / Fusion %.2f (target at most 1.2); wall clock %.1f / %.1f ms\n",
                        subject, ours, fusion, plain, ours / fusion, reporter.realMs[name("corvanel")],
                        reporter.realMs[name("fusion-sheet")]);
    }
    benchmark::Shutdown();
    return 0;
}
