// A quick search typed into the media browser's search page until the first rows of its hits are painted
// in the asset pane beside it (100 a page), against curl making the same POST "/search/cached" and GET of
// the first page, in the same run; the search thread's own time to that page is printed beside them. The
// stand-in search service holds --assets seeded clips (100 000 unless told; seeded when there are fewer)
// beside the demo library of the stand-in cluster. Targets: under 1 s, and within 2x of curl.
//
//   quicksearch_bench [--assets N] [--rounds R] [--picture FILE.png]
// Needs the environment of testing/peers/start-all. Draws on the X server of DISPLAY (Xvfb) when there
// is one, offscreen otherwise; --picture saves what the window shows after the last round.

#include "../search/QuickSearchPeer.h"
#include "assets/register/AssetRegister.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/assets/AssetView.h"
#include "browser/search/SearchPage.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/json/JsonText.h"
#include "services/ServicesSettings.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSortFilterProxyModel>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <cstdio>

namespace {

using namespace SearchBench;

// Notes the moment the view's viewport is painted with rows in it.
class FirstRowsPainted : public QObject
{
public:
    explicit FirstRowsPainted(AssetView* view)
        : m_view(view)
    {}

    // Watches the view of the current mode from now on; the moment is taken again.
    void arm(QElapsedTimer* clock)
    {
        m_clock = clock;
        paintedMs = -1;
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    double paintedMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedMs < 0 && watched == m_watched) {
            const QAbstractItemModel* model = m_view->sortModel();
            if (model && model->rowCount() > 0) {
                // Taken once the paint is done: the filter runs before it.
                QTimer::singleShot(0, this, [this] {
                    if (paintedMs < 0)
                        paintedMs = m_clock->nsecsElapsed() / 1e6;
                });
            }
        }
        return false;
    }

public:
    // Called on every turn while waiting: the view of a mode is made anew with each store.
    void follow()
    {
        QAbstractItemView* view = m_view->currentView();
        QWidget* viewport = view ? view->viewport() : nullptr;
        if (viewport && viewport != m_watched) {
            if (m_watched)
                m_watched->removeEventFilter(this);
            m_watched = viewport;
            m_watched->installEventFilter(this);
        }
    }

private:
    AssetView* m_view;
    QPointer<QWidget> m_watched;
    QElapsedTimer* m_clock = nullptr;
};

// Milliseconds from the Enter key typed after the words to the first rows painted; -1 on failure.
double typeUntilPainted(QLineEdit* line, AssetDozorod* pane, FirstRowsPainted* painted, const QString& words)
{
    // The rows of the round before go first: only the new search's rows count.
    pane->view()->setDataStore(nullptr);
    QCoreApplication::processEvents();
    line->clear();
    QTest::keyClicks(line, words);
    QElapsedTimer clock;
    painted->arm(&clock);
    clock.start();
    QTest::keyClick(line, Qt::Key_Return);
    QElapsedTimer limit;
    limit.start();
    while (painted->paintedMs < 0 && limit.elapsed() < 60000) {
        painted->follow();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return painted->paintedMs;
}

// Lets the pane's store go and waits until the stand-in has heard nothing for a while: what the pane
// still asks after its first page (further pages, thumbnails) must not queue before the peer's requests.
void settle(AssetDozorod* pane, Testing::StandInSearchService& standIn)
{
    pane->view()->setDataStore(nullptr);
    int heard = -1;
    QElapsedTimer quiet;
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int now = standIn.service().requestCount();
        if (now != heard) {
            heard = now;
            quiet.start();
        } else if (quiet.elapsed() > 300) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Xvfb when there is an X server, offscreen otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false\ndefault.warning=false"));
    int assets = 100000;
    int rounds = 5;
    QString picture;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--picture"))
            picture = args.at(i + 1);
    }
    readQuickSearchOptions(args, &assets, &rounds);
    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    if (!database.isValid()) {
        std::printf("no MariaDB server (RIZIVE_TEST_MYSQL_*): the figures need testing/peers/start-all\n");
        return 0;
    }
    const int clips = seedQuickSearchClips(database, assets);
    if (clips < 0)
        return 1;
    // The demo library beside the seeded clips, as the stand-in cluster holds it.
    QString error;
    const QString library = Testing::DemoLibrary::folder(&error);
    Testing::DemoLibrary::Rows demo;
    if (library.isEmpty() || !Testing::DemoLibrary::install(database, library, &demo, &error)) {
        std::fprintf(stderr, "quicksearch_bench: no demo library: %s\n", qPrintable(error));
        return 1;
    }

    Testing::StandInSearchService standIn(database);
    const QuickSearchStandInUse searchUse(standIn);
    // The demo clips' records and thumbnails, as the stand-in cluster serves them, for the picture.
    Testing::StandInMetadataService metadata;
    for (const Quarn::ClipData& clip : Testing::DemoLibrary::clipRecords(library, demo))
        metadata.answer("GET", QStringLiteral("/clips/%1").arg(clip.clipID()), clip.toJSON(),
                        Testing::StandInMetadataService::Body::QVariant);
    Testing::StandInFilesService files(QDir(library).filePath(QStringLiteral("files")));
    const Testing::ServicePlacement metadataPlacement(Quarn::Service::Metadata, metadata.port());
    const Testing::ServicePlacement filesPlacement(Quarn::Service::FilesHttp, files.port());
    Settings* settings = Settings::instance();
    settings->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
    settings->setValue(registerSettingsKey("mediabrowser/paged-search-results"), true, Settings::Level::Override);
    settings->setValue(registerSettingsKey("mediabrowser/paged-search-results-size"), 100, Settings::Level::Override);
    // The list of rows (mode 2), sorted by name as curl's page is.
    settings->setValue(registerSettingsKey("mediabrowser/view-mode"), 2, Settings::Level::Override);
    Quarn::AssetRegister::create();

    // The search page and the asset pane as the main window's media browser holds them side by side.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quick search"));
    auto* layout = new QHBoxLayout(&window);
    auto* page = new SearchPage(&window);
    auto* pane = new AssetDozorod(&window);
    layout->addWidget(page, 1);
    layout->addWidget(pane, 3);
    QObject::connect(page, &SearchPage::search, pane, &AssetDozorod::setSearch);
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000)) {
        std::fprintf(stderr, "quicksearch_bench: the window was never shown\n");
        return 1;
    }
    auto* line = page->findChild<QLineEdit*>(QStringLiteral("quick_search_text"));
    if (!line) {
        std::fprintf(stderr, "quicksearch_bench: the search page has no quick search line\n");
        return 1;
    }
    FirstRowsPainted painted(pane->view());

    const QByteArray body
        = variantToJson(Search::Description(benchWord, Quarn::CustomMetaDataConfigurationData()).root.toJSON(0));
    std::printf("platform %s; %d seeded clips and the %d clips of the demo library\n",
                qPrintable(QGuiApplication::platformName()), clips, int(demo.clipIds.size()));
    std::vector<double> typed;
    std::vector<double> engine;
    std::vector<double> curl;
    for (int round = 0; round < rounds; ++round) {
        int hits = 0;
        // The peer first, on a quiet service: what the pane and the thread leave running cannot slow it.
        curl.push_back(runCurl(standIn.port(), body));
        engine.push_back(runThread(&hits));
        typed.push_back(typeUntilPainted(line, pane, &painted, benchWord));
        settle(pane, standIn);
        std::printf("round %d: typed to painted %.0f ms, search thread %.0f ms, curl %.0f ms\n", round + 1,
                    typed.back(), engine.back(), curl.back());
        std::fflush(stdout);
        if (typed.back() < 0 || engine.back() < 0 || curl.back() < 0)
            return 1;
    }
    // A demo clip by its name, to see it among the hits.
    const double demoMs = typeUntilPainted(line, pane, &painted, QStringLiteral("demo-counter"));
    std::printf("quick search over %d clips typed until its first rows are painted (100 a page): %.0f ms "
                "(search thread alone %.0f ms), curl %.0f ms, ratio %.2f (targets: under 1000 ms, ratio at most "
                "2); a demo clip by name %.0f ms\n",
                clips, median(typed), median(engine), median(curl), median(typed) / median(curl), demoMs);
    std::fflush(stdout);
    if (!picture.isEmpty())
        window.grab().save(picture);
    Quarn::AssetRegister::destroy();
    return 0;
}
