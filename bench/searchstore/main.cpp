// Two figures of the search store, each against a peer in the same run:
//
// 1. A typed quick search to the first row of the store (paged, 100 rows a page), against curl making the
//    same POST "/search/cached" and GET of the first page of the stand-in search service over --assets
//    clips in the MariaDB server of testing/peers (seeded when there are fewer); the search thread's own
//    time to the same page is printed beside them. Targets: under 1 s, and within 1.5x of curl.
// 2. Plain mode: the hits of a search for the clip names beginning "seeded 1" (about 11 000 of 100 000)
//    become entries while a 16 ms timer runs; the longest gap between its ticks against the same timer on
//    an idle loop. Target: under 50 ms.
//
//   searchstore_bench [--assets N] [--rounds R]
// Needs the environment of testing/peers/start-all.

#include "../search/QuickSearchPeer.h"
#include "assets/register/AssetRegister.h"
#include "assets/store/SearchStore.h"
#include "assets/store/StoreFactories.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/json/JsonText.h"
#include "search/results/ResultsNotifier.h"
#include "services/ServicesSettings.h"
#include "services/discovery/ServiceLocations.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

using namespace SearchBench;

const Key pagedSearchKey = registerSettingsKey("mediabrowser/paged-search-results");

std::unique_ptr<AssetDataStore> storeFor(const Search::Description& description, bool paged)
{
    Settings::instance()->setValue(pagedSearchKey, paged, Settings::Level::Override);
    std::unique_ptr<AssetDataStore> store(makeSearchStore(description, nullptr));
    if (paged) {
        Search::Sort sort;
        sort.fixedField = Search::CLIPNAME;
        store->setPageSize(100);
        store->setSorting(sort);
    }
    return store;
}

// Milliseconds from the quick search typed to the first row of the store; -1 on failure.
double storeToFirstRow()
{
    auto store = storeFor(Search::Description(benchWord, Quarn::CustomMetaDataConfigurationData()), true);
    QEventLoop loop;
    QElapsedTimer timer;
    double elapsed = -1;
    QObject::connect(store.get(), &AssetDataStore::entryAdded, &loop, [&] {
        if (elapsed < 0)
            elapsed = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    timer.start();
    store->init();
    loop.exec();
    return elapsed;
}

// The longest gap in ms between ticks of a 16 ms timer over the time given, while the loop runs work.
class TickGaps : public QObject
{
public:
    TickGaps()
    {
        m_timer.setInterval(16);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                longest = qMax(longest, (now - m_last) / 1e6);
            m_last = now;
        });
    }
    void start()
    {
        longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longest = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
};

void plainModeGaps()
{
    Search::Description description(QStringLiteral("plain"));
    description.root.filters.append(
        Search::Filter(Search::CLIPNAME, Search::BEGINS_WITH, QStringLiteral("%1 1").arg(benchWord)));
    TickGaps ticks;

    // The same timer on an idle loop.
    ticks.start();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    ticks.stop();
    const double idleGap = ticks.longest;

    auto store = storeFor(description, false);
    int hits = -1;
    QEventLoop loop;
    QElapsedTimer converting;
    QObject::connect(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted, &loop,
                     [&](const Search::Description&, int count) {
                         hits = count;
                         converting.start();
                         ticks.start();
                     });
    // Every hit has become an entry: a row, or pending until its clip is generated.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (hits >= 0 && store->count() + store->pendingCount() >= hits)
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    store->init();
    loop.exec();
    ticks.stop();
    std::printf("plain search: %d hits became entries in %.0f ms; longest gap of a 16 ms timer %.1f ms, on an idle "
                "loop %.1f ms (target under 50 ms)\n",
                hits, hits >= 0 ? converting.nsecsElapsed() / 1e6 : -1.0, ticks.longest, idleGap);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false\ndefault.warning=false"));
    int assets = 100000;
    int rounds = 5;
    readQuickSearchOptions(app.arguments(), &assets, &rounds);
    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    if (!database.isValid()) {
        std::printf("no MariaDB server (RIZIVE_TEST_MYSQL_*): the figures need testing/peers/start-all\n");
        return 0;
    }
    const int clips = seedQuickSearchClips(database, assets);
    if (clips < 0)
        return 1;

    Testing::StandInSearchService standIn(database);
    const QuickSearchStandInUse searchUse(standIn);
    Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
    Quarn::AssetRegister::create();
    const QByteArray body
        = variantToJson(Search::Description(benchWord, Quarn::CustomMetaDataConfigurationData()).root.toJSON(0));

    std::vector<double> store;
    std::vector<double> engine;
    std::vector<double> curl;
    for (int round = 0; round < rounds; ++round) {
        int hits = 0;
        store.push_back(storeToFirstRow());
        engine.push_back(runThread(&hits));
        curl.push_back(runCurl(standIn.port(), body));
        std::printf("round %d: store %.0f ms, search thread %.0f ms, curl %.0f ms\n", round + 1, store.back(),
                    engine.back(), curl.back());
        std::fflush(stdout);
        if (store.back() < 0 || engine.back() < 0 || curl.back() < 0)
            return 1;
    }
    std::printf("quick search over %d clips to the first row (100 a page): store %.0f ms (search thread alone "
                "%.0f ms), curl %.0f ms, ratio %.2f (targets: under 1000 ms, ratio at most 1.5)\n",
                clips, median(store), median(engine), median(curl), median(store) / median(curl));
    std::fflush(stdout);

    plainModeGaps();
    Quarn::AssetRegister::destroy();
    return 0;
}
