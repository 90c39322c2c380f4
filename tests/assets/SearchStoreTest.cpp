#include "assets/store/SearchStore.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/store/StoreFactories.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/results/ResultWithData.h"
#include "search/results/ResultsNotifier.h"
#include "services/ServicesSettings.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace SearchStoreTestData {

constexpr int searchStoreWaitMs = 20000;

const Key pagedKey = registerSettingsKey("mediabrowser/paged-search-results");

// The asset register and the metadata stand-in (AssetsTest::Fixture) with the search stand-in over the
// test database beside them; the store's mode is chosen through its setting. Clips carry a tape unique to
// the fixture, so that searches find only what this test wrote.
class Fixture : public AssetsTest::Fixture
{
public:
    explicit Fixture(bool paged)
        : tape(QStringLiteral("s") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        Settings::instance()->setValue(pagedKey, paged, Settings::Level::Override);
        Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
        database = Testing::Peers::mysql();
        if (!database.isValid())
            return;
        search = std::make_unique<Testing::StandInSearchService>(database);
        searchPlacement.emplace(Quarn::Service::Search, search->address(), search->port());
    }
    ~Fixture()
    {
        searchPlacement.reset();
        Settings::instance()->setValue(pagedKey, QVariant(), Settings::Level::Override);
        Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), QVariant(),
                                       Settings::Level::Override);
    }

    bool isReady() const { return bool(search); }

    // Clips "<prefix> 00" up to count - 1 on the fixture's tape; their ids in order.
    QList<int> addClips(int count, const QString& prefix = QStringLiteral("clip"))
    {
        QList<Testing::StandInSearchService::Clip> clips;
        for (int i = 0; i < count; ++i) {
            Testing::StandInSearchService::Clip clip;
            clip.clipName = QStringLiteral("%1 %2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
            clip.tape = tape;
            clip.project = QStringLiteral("project");
            clips.append(clip);
        }
        QString error;
        const QList<int> ids = Testing::StandInSearchService::addClips(database, clips, &error);
        if (ids.isEmpty())
            qWarning() << "SearchStoreTest: adding clips failed:" << error;
        return ids;
    }

    Search::Description ofTape(const QString& suffix = QString()) const
    {
        Search::Description description(QStringLiteral("tape"));
        description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, QString(tape + suffix)));
        return description;
    }

    // Requests to the search stand-in with the method whose path starts with the prefix.
    QList<Testing::StandInRequest> searchRequests(const QByteArray& method, const QString& prefix) const
    {
        QList<Testing::StandInRequest> found;
        for (const Testing::StandInRequest& request : search->requests())
            if (request.method == method && QString::fromLatin1(request.path()).startsWith(prefix))
                found.append(request);
        return found;
    }

    Testing::PeerAddress database;
    std::unique_ptr<Testing::StandInSearchService> search;
    std::optional<Testing::ServicePlacement> searchPlacement;
    const QString tape;
};

// A paged store of the description, set up as the asset browser does it, and started.
std::unique_ptr<SearchStore> startPaged(const Search::Description& description, int rowsPerPage,
                                        const Search::Sort& sort)
{
    std::unique_ptr<SearchStore> store(static_cast<SearchStore*>(makeSearchStore(description, nullptr)));
    store->setPageSize(rowsPerPage);
    store->setSorting(sort);
    store->init();
    return store;
}

Search::Sort byName(int order = 0)
{
    Search::Sort sort;
    sort.fixedField = Search::CLIPNAME;
    sort.order = order;
    return sort;
}

QStringList rowNames(SearchStore& store)
{
    QStringList names;
    for (int i = 0; i < store.count(); ++i)
        names.append(store.entryAt(i)->name());
    return names;
}

QStringList clipNames(const QString& prefix, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names.append(QStringLiteral("%1 %2").arg(prefix).arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

// Everything the notifier says, in order.
class NotifierLog : public QObject
{
public:
    NotifierLog()
    {
        Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
        connect(notifier, &Search::ResultsNotifier::searchStarted, this,
                [this](const Search::Description&) { ++started; });
        connect(notifier, &Search::ResultsNotifier::searchCompleted, this,
                [this](const Search::Description&, int count) { completed.append(count); });
        connect(notifier, &Search::ResultsNotifier::searchMessage, this,
                [this](const QString& message) { messages.append(message); });
    }
    int started = 0;
    QList<int> completed;
    QStringList messages;
};

// The number of rows the store holds at every event-loop turn while it fills: a zero timer samples it.
class TurnSampler : public QObject
{
public:
    explicit TurnSampler(AssetDataStore* store)
        : m_store(store)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const int rows = m_store->count();
            if (samples.isEmpty() || samples.last() != rows)
                samples.append(rows);
        });
        m_timer.start(0);
    }
    // The largest growth between two turns.
    int largestStep() const
    {
        int largest = 0;
        for (int i = 1; i < samples.size(); ++i)
            largest = qMax(largest, samples.at(i) - samples.at(i - 1));
        return largest;
    }
    QList<int> samples;

private:
    AssetDataStore* m_store;
    QTimer m_timer;
};

// A reply body in the serialised QVariant form the search client asks for.
QByteArray variantReply(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_DefaultCompiledVersion);
    stream << value;
    return bytes;
}

// A range reply of the cached-set route, with the hits as the service sends them.
QByteArray rangeReply(const QList<Search::ResultWithData>& hits)
{
    QVariantList results;
    for (const Search::ResultWithData& hit : hits)
        results.append(hit.toJSON());
    const QVariantMap page{{QStringLiteral("cache_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {QStringLiteral("complete"), true},
                           {QStringLiteral("total"), hits.size()},
                           {QStringLiteral("start"), 0},
                           {QStringLiteral("range"), hits.size()},
                           {QStringLiteral("results"), results}};
    return variantReply(page);
}

} // namespace SearchStoreTestData

// The search store against the stand-in search service over MariaDB and the asset register: paged
// ranges, incomplete sets, re-sorts, stale replies, failures, plain result lists and the kinds of row.
class SearchStoreTest : public QObject
{
    Q_OBJECT

    using Fixture = SearchStoreTestData::Fixture;

private slots:
    void pagedRanges()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QSignalSpy pages(store.get(), &AssetDataStore::pageChanged);
        SearchStoreTestData::TurnSampler turns(store.get());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(SearchStoreTestData::rowNames(*store), SearchStoreTestData::clipNames("clip", 0, 9));
        QCOMPARE(notes.started, 1);
        QCOMPARE(notes.messages, QStringList({"25 result(s) found", "Showing 1-10 of 25 results"}));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().first().toInt(), 0);
        QCOMPARE(store->pageCount(), 3);
        QCOMPARE(store->currentPage(), 0);
        QVERIFY(store->searchId().isNull());

        // The last page is the remainder, in the asked order; rows arrive at most ten per turn.
        QVERIFY(store->setCurrentPage(2));
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.size(), 3, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(notes.messages.last(), QStringLiteral("Showing 21-25 of 25 results"));
        QTRY_COMPARE(store->count(), 5);
        QCOMPARE(SearchStoreTestData::rowNames(*store), SearchStoreTestData::clipNames("clip", 20, 24));
        QCOMPARE(store->currentPage(), 2);
        QCOMPARE(pages.last().first().toInt(), 2);
        QVERIFY2(turns.largestStep() <= 10, qPrintable(QString::number(turns.largestStep())));
        const auto ranges = f.searchRequests("GET", QStringLiteral("/search/cached/"));
        QCOMPARE(ranges.size(), 2);
        const QUrlQuery query = ranges.last().query();
        QCOMPARE(query.queryItemValue("start"), QStringLiteral("20"));
        QCOMPARE(query.queryItemValue("max_results"), QStringLiteral("10"));
        QCOMPARE(query.queryItemValue("sort_by"), QStringLiteral("CLIPNAME"));
    }

    // A page of 25 hits shown at once comes in three turns: ten, ten, five.
    void rowsTenPerTurn()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 100, SearchStoreTestData::byName());
        QSignalSpy added(store.get(), &AssetDataStore::entryAdded);
        SearchStoreTestData::TurnSampler turns(store.get());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 25, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(added.size(), 25);
        QCOMPARE(turns.samples.mid(turns.samples.indexOf(10)), QList<int>({10, 20, 25}));
    }

    // While the service fills the set, each reply replaces the rows and the store asks again at once.
    void incompleteSets()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(12).size(), 12);
        f.search->setReadsToComplete(3);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 100, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.size(), 4, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(notes.messages.last(), QStringLiteral("Showing 1-12 of 12 results"));
        QTRY_COMPARE(store->count(), 12);
        QCOMPARE(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 3);
        QTest::qWait(200);
        QCOMPARE(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 3);
        QCOMPARE(store->count(), 12);
    }

    void resorting_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<bool>("asksService");
        QTest::newRow("set larger than the range") << 15 << true;
        QTest::newRow("set shown whole") << 6 << false;
    }

    void resorting()
    {
        QFETCH(int, clips);
        QFETCH(bool, asksService);
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(clips).size(), clips);
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), qMin(clips, 10), SearchStoreTestData::searchStoreWaitMs);
        // The same order again never asks.
        store->setSorting(SearchStoreTestData::byName());
        store->setSorting(SearchStoreTestData::byName(1));
        if (asksService) {
            QTRY_COMPARE_WITH_TIMEOUT(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 2,
                                      SearchStoreTestData::searchStoreWaitMs);
            QTRY_COMPARE(SearchStoreTestData::rowNames(*store).value(0), QStringLiteral("clip %1").arg(clips - 1));
            const QUrlQuery query = f.searchRequests("GET", QStringLiteral("/search/cached/")).last().query();
            QCOMPARE(query.queryItemValue("sort_order"), QStringLiteral("descending"));
        } else {
            QTest::qWait(300);
            QCOMPARE(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 1);
            QCOMPARE(store->count(), clips);
        }
    }

    // A reply to a request the user has moved past is dropped; only the newest page is shown.
    void staleRepliesDropped()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
        f.search->setDelay(400);
        store->setCurrentPage(1);
        // Sent while the request for page 1 is on its way.
        QTRY_COMPARE_WITH_TIMEOUT(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 2,
                                  SearchStoreTestData::searchStoreWaitMs);
        store->setCurrentPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 3,
                                  SearchStoreTestData::searchStoreWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.size(), 3, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(notes.messages.last(), QStringLiteral("Showing 21-25 of 25 results"));
        QTest::qWait(500);
        QCOMPARE(notes.messages.size(), 3);
        QCOMPARE(SearchStoreTestData::rowNames(*store), SearchStoreTestData::clipNames("clip", 20, 24));
        QCOMPARE(store->currentPage(), 2);
    }

    void mediaSpaceRestriction()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        const Quarn::MediaSpaceData space(3, QUuid::createUuid(), QStringLiteral("space"), 0, 0, QString(), QDateTime(),
                                          QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(),
                                          false, QStringList(), QStringList(), false, false, false);
        std::unique_ptr<AssetDataStore> spaceStore(makeMediaSpaceStore(space, nullptr));
        QVERIFY(spaceStore);
        QCOMPARE(spaceStore->searchId(), space.uuid());
        QVERIFY(spaceStore->isPaged());
        std::unique_ptr<AssetDataStore> plain(makeSearchStore(f.ofTape(), nullptr));
        QVERIFY(plain->searchId().isNull());
        // Only the first uuid of the first such filter counts; an empty list restricts nothing.
        Search::Description both;
        const QUuid first = QUuid::createUuid();
        both.root.filters.append(Search::Filter(Search::MEDIA_SPACES_UUIDS, Search::EQUAL_TO,
                                                QStringList{first.toString(), QUuid::createUuid().toString()}));
        std::unique_ptr<AssetDataStore> two(makeSearchStore(both, nullptr));
        QCOMPARE(two->searchId(), first);
        Search::Description none;
        none.root.filters.append(Search::Filter(Search::MEDIA_SPACES_UUIDS, Search::EQUAL_TO, QStringList()));
        std::unique_ptr<AssetDataStore> empty(makeSearchStore(none, nullptr));
        QVERIFY(empty->searchId().isNull());
    }

    // Each failure the stand-in can script, paged and plain: what the user is told, how often the search
    // runs, which rows stay.
    void failures_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("creates");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");

        // A failed create reports the failure, not "0 result(s) found".
        QTest::newRow("create refused") << true << QByteArray("POST") << "/search/cached" << 500 << QByteArray() << 1
                                        << 1 << "Search failed: " << 0;
        // A busy service is one that does not answer now: said so, and the search runs again later.
        QTest::newRow("create busy") << true << QByteArray("POST") << "/search/cached" << 503 << QByteArray() << 1 << 1
                                     << "The search service is not answering; the search will run again when it is "
                                        "back."
                                     << 0;
        QTest::newRow("create answer truncated") << true << QByteArray("POST") << "/search/cached" << 200
                                                 << QByteArray("{\"results\": 3,") << 1 << 1 << "Search failed: " << 0;
        // The set may have expired: made again once, then shown.
        QTest::newRow("range gone once") << true << QByteArray("GET") << "/search/cached/" << 404 << QByteArray("gone")
                                         << 1 << 2 << "Showing 1-10 of 25 results" << 10;
        // Failing again is reported once, with the rows kept; the search is not run a third time.
        QTest::newRow("range always failing") << true << QByteArray("GET") << "/search/cached/" << 500
                                              << QByteArray("\"no index\"") << -1 << 2 << "Search failed: " << 10;
        QTest::newRow("range answer truncated") << true << QByteArray("GET") << "/search/cached/" << 200
                                                << QByteArray("{\"cache_id\": ") << -1 << 2 << "Search failed: " << 10;
        QTest::newRow("plain refused") << false << QByteArray("GET") << "/search" << 500 << QByteArray("\"no index\"")
                                       << 1 << 0 << "Search failed: " << 0;
    }

    void failures()
    {
        QFETCH(bool, paged);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, times);
        QFETCH(int, creates);
        QFETCH(QString, message);
        QFETCH(int, rows);
        Fixture f(paged);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        const bool rangeFailure = path.endsWith(QLatin1Char('/'));
        std::unique_ptr<SearchStore> store;
        if (rangeFailure) {
            // The first page is shown before the service starts failing; the user then pages on.
            store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
            QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
            auto route = f.search->service().routePrefix(method, path).reply(status, body);
            if (times > 0)
                route.times(times);
            notes.messages.clear();
            store->setCurrentPage(1);
            if (times > 0) {
                // The remade set answers page 1 again.
                message = QStringLiteral("Showing 11-20 of 25 results");
            }
        } else {
            auto route = f.search->service().route(method, path).reply(status, body);
            if (times > 0)
                route.times(times);
            store.reset(static_cast<SearchStore*>(makeSearchStore(f.ofTape(), nullptr)));
            store->setPageSize(10);
            store->init();
        }
        QTRY_VERIFY_WITH_TIMEOUT(notes.messages.size() >= 1 && !notes.messages.last().endsWith("found"),
                                 SearchStoreTestData::searchStoreWaitMs);
        QVERIFY2(notes.messages.last().startsWith(message), qPrintable(notes.messages.join(" | ")));
        if (message.startsWith("Search failed"))
            QVERIFY2(notes.messages.last().size() > message.size(), "the reason is given");
        QTRY_COMPARE(store->count(), rows);
        // Nothing more comes: the failure is not retried without limit.
        QTest::qWait(500);
        QCOMPARE(f.searchRequests("POST", QStringLiteral("/search/cached")).size(), creates);
        QCOMPARE(notes.messages.filter("Search failed").size(), message.startsWith("Search failed") ? 1 : 0);
        QCOMPARE(store->count(), rows);
        if (!paged)
            QCOMPARE(notes.completed, QList<int>({0}));
    }

    // A search that meets a service that does not answer runs again by itself and shows its rows once the
    // service answers, in both modes; cancelled, it stops waiting for it.
    void searchedAgainOnceServiceAnswers_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << false << QByteArray("GET") << "/search";
        QTest::newRow("paged") << true << QByteArray("POST") << "/search/cached";
    }

    void searchedAgainOnceServiceAnswers()
    {
        QFETCH(bool, paged);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        Fixture f(paged);
        if (!f.isReady())
            QSKIP("no database");
        const QList<int> ids = f.addClips(5);
        QCOMPARE(ids.size(), 5);
        // A plain search's rows are the clips the metadata service serves.
        for (const int id : ids)
            f.serveClip(AssetsTest::clipRecord(id, 250, QStringLiteral("clip %1").arg(id)));
        const QString away
            = QStringLiteral("The search service is not answering; the search will run again when it is back.");
        // The searches themselves, not the setting read beside them.
        const auto searches = [&] {
            int sent = 0;
            for (const Testing::StandInRequest& request : f.searchRequests(method, path))
                sent += QString::fromLatin1(request.path()) == path ? 1 : 0;
            return sent;
        };
        SearchStoreTestData::NotifierLog notes;
        f.search->service().route(method, path).reply(503).times(1);
        std::unique_ptr<SearchStore> store(static_cast<SearchStore*>(makeSearchStore(f.ofTape(), nullptr)));
        QSignalSpy searching(store.get(), &AssetDataStore::searchingChanged);
        store->setPageSize(10);
        store->init();
        QTRY_VERIFY_WITH_TIMEOUT(notes.messages.contains(away), SearchStoreTestData::searchStoreWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 5, 20000);
        QCOMPARE(searches(), 2);
        // What the browser shows over the rows: the count (plain) or the range (paged) after the words.
        if (paged)
            QCOMPARE(notes.messages.last(), QStringLiteral("Showing 1-5 of 5 results"));
        else
            QCOMPARE(notes.completed, QList<int>({5}));
        QCOMPARE(searching.size(), 2);
        QCOMPARE(searching.last().first().toBool(), false);

        // Not answering for good: the user cancels the wait, and nothing is asked any more.
        f.search->service().route(method, path).reply(503);
        notes.messages.clear();
        store->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(notes.messages.contains(away), SearchStoreTestData::searchStoreWaitMs);
        const int asked = searches();
        store->cancelSearch();
        QCOMPARE(notes.messages.last(), QStringLiteral("Search cancelled"));
        QCOMPARE(searching.last().first().toBool(), false);
        QTest::qWait(7000);
        QCOMPARE(searches(), asked);
        QCOMPARE(store->count(), 5);
    }

    // A failure of a request the user has moved past is ignored: no new search, the newest page shown.
    void staleFailureIgnored()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
        f.search->service().routePrefix("GET", "/search/cached/").reply(500).delay(400).times(1);
        store->setCurrentPage(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 2,
                                  SearchStoreTestData::searchStoreWaitMs);
        store->setCurrentPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.last(), QStringLiteral("Showing 21-25 of 25 results"),
                                  SearchStoreTestData::searchStoreWaitMs);
        QTest::qWait(300);
        QCOMPARE(f.searchRequests("POST", QStringLiteral("/search/cached")).size(), 1);
        QCOMPARE(notes.messages.filter("Search failed").size(), 0);
        QCOMPARE(SearchStoreTestData::rowNames(*store), SearchStoreTestData::clipNames("clip", 20, 24));
    }

    // The service goes away while a range is on its way: said in words, and the rows shown stay.
    void serviceGoneMidRange()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
        f.search->setDelay(300);
        store->setCurrentPage(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.searchRequests("GET", QStringLiteral("/search/cached/")).size(), 2,
                                  SearchStoreTestData::searchStoreWaitMs);
        f.search.reset();
        const QString away = QStringLiteral("The search service is not answering; the search will run again when it "
                                            "is back.");
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.last(), away, SearchStoreTestData::searchStoreWaitMs);
        QTest::qWait(300);
        QCOMPARE(notes.messages.filter(QStringLiteral("Search failed")).size(), 0);
        QCOMPARE(store->count(), 10);
    }

    // Paged: the set made again after a failed range finds nothing now (the clips were deleted
    // meanwhile); no range comes to replace the rows shown, so they go with the new count.
    void remadeSetFindsNothing()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(25).size(), 25);
        SearchStoreTestData::NotifierLog notes;
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 10, SearchStoreTestData::searchStoreWaitMs);
        f.search->service().routePrefix("GET", "/search/cached/").reply(404, "gone").times(1);
        const QVariantMap empty{{QStringLiteral("cache_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                {QStringLiteral("results"), 0}};
        f.search->service()
            .route("POST", "/search/cached")
            .reply(200, SearchStoreTestData::variantReply(empty), "application/x-qvariant")
            .times(1);
        notes.messages.clear();
        store->setCurrentPage(1);
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages, QStringList{"0 result(s) found"},
                                  SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(f.searchRequests("POST", QStringLiteral("/search/cached")).size(), 2);
        QCOMPARE(store->count(), 0);
        QTest::qWait(100);
        QCOMPARE(store->count(), 0);
        QCOMPARE(store->pendingCount(), 0);
    }

    void noHits_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::newRow("paged") << true;
        QTest::newRow("plain") << false;
    }

    void noHits()
    {
        QFETCH(bool, paged);
        Fixture f(paged);
        if (!f.isReady())
            QSKIP("no database");
        SearchStoreTestData::NotifierLog notes;
        std::unique_ptr<SearchStore> store(static_cast<SearchStore*>(makeSearchStore(f.ofTape("none"), nullptr)));
        store->setPageSize(10);
        store->init();
        if (paged) {
            QTRY_COMPARE_WITH_TIMEOUT(notes.messages, QStringList{"0 result(s) found"},
                                      SearchStoreTestData::searchStoreWaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(notes.completed, QList<int>{0}, SearchStoreTestData::searchStoreWaitMs);
            QVERIFY(notes.messages.isEmpty());
        }
        QTest::qWait(100);
        QCOMPARE(store->count(), 0);
        QCOMPARE(store->pendingCount(), 0);
    }

    // Plain mode: every hit at once, its clips generated through the metadata service, each once.
    void plainResults()
    {
        Fixture f(false);
        if (!f.isReady())
            QSKIP("no database");
        const QList<int> ids = f.addClips(14, QStringLiteral("plain"));
        QCOMPARE(ids.size(), 14);
        for (int id : ids)
            f.serveClip(AssetsTest::clipRecord(id, 250, QStringLiteral("plain %1").arg(id)));
        SearchStoreTestData::NotifierLog notes;
        std::unique_ptr<SearchStore> store(static_cast<SearchStore*>(makeSearchStore(f.ofTape(), nullptr)));
        store->init();
        QTRY_COMPARE_WITH_TIMEOUT(store->count(), 14, SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(notes.started, 1);
        QCOMPARE(notes.completed, QList<int>{14});
        for (int id : ids)
            QCOMPARE(f.count("GET", QStringLiteral("/clips/%1").arg(id)), 1);
        // Running it again adds nothing: the rows already shown are kept once.
        store->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(notes.completed.size(), 2, SearchStoreTestData::searchStoreWaitMs);
        QTest::qWait(200);
        QCOMPARE(store->count(), 14);
    }

    // Plain: hits whose clip the metadata service no longer has (deleted since the index took it) make
    // no row, and the count told agrees with the rows; a run again that finds nothing clears them.
    void countAgreesWithRows()
    {
        Fixture f(false);
        if (!f.isReady())
            QSKIP("no database");
        const QList<int> ids = f.addClips(5, QStringLiteral("counted"));
        QCOMPARE(ids.size(), 5);
        for (int id : ids.mid(0, 3))
            f.serveClip(AssetsTest::clipRecord(id, 250, QStringLiteral("counted %1").arg(id)));
        SearchStoreTestData::NotifierLog notes;
        std::unique_ptr<SearchStore> store(static_cast<SearchStore*>(makeSearchStore(f.ofTape(), nullptr)));
        store->init();
        // Each gone clip corrects the count as its load fails.
        QTRY_COMPARE_WITH_TIMEOUT(notes.messages.value(notes.messages.size() - 1), QStringLiteral("3 result(s) found"),
                                  SearchStoreTestData::searchStoreWaitMs);
        QCOMPARE(notes.completed, QList<int>{5});
        // The last valid row may still be loading when the last gone clip corrects the count.
        QTRY_COMPARE(store->count(), 3);
        const int told = notes.messages.size();

        const QByteArray nothing = SearchStoreTestData::variantReply(QVariantList());
        for (const char* base : {"/search", "/api/v2/search"})
            f.search->service().route("GET", QLatin1String(base)).reply(200, nothing, "application/x-qvariant");
        store->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(notes.completed, (QList<int>{5, 0}), SearchStoreTestData::searchStoreWaitMs);
        QTRY_COMPARE(store->count(), 0);
        QCOMPARE(store->pendingCount(), 0);
        QCOMPARE(notes.messages.size(), told);
    }

    // Every kind of hit a range can carry becomes its kind of row, from the records of the reply.
    void rowKinds()
    {
        Fixture f(true);
        if (!f.isReady())
            QSKIP("no database");
        QCOMPARE(f.addClips(1).size(), 1);
        Search::ResultWithData clip;
        clip.clipID = 9101;
        clip.clip = AssetsTest::clipRecord(9101, 250, QStringLiteral("whole clip"));
        Search::ResultWithData logEntry = clip;
        logEntry.logEntryID = 77;
        logEntry.name = QStringLiteral("a log entry");
        logEntry.in = AssetsTest::tc(10, 0, 1, 0);
        logEntry.out = AssetsTest::tc(10, 0, 2, 0);
        logEntry.comment = QStringLiteral("said");
        Search::ResultWithData marker = clip;
        marker.markerID = 78;
        marker.name = QStringLiteral("a marker");
        marker.in = AssetsTest::tc(10, 0, 3, 0);
        marker.color = QColor(Qt::cyan);
        Search::ResultWithData image;
        image.imageID = 9102;
        image.image.setEssenceID(9102);
        Search::ResultWithData file;
        file.fileID = 9103;
        file.file.fileData().setFileID(9103);
        Search::ResultWithData sequence;
        sequence.sequenceID = 9104;
        sequence.projectID = 5;
        sequence.sequence.setSequenceID(9104);
        sequence.sequence.setDatabaseEntryID(9104);
        f.search->service()
            .routePrefix("GET", "/search/cached/")
            .reply(200, SearchStoreTestData::rangeReply({clip, logEntry, marker, image, file, sequence}),
                   "application/x-qvariant");
        auto store = SearchStoreTestData::startPaged(f.ofTape(), 10, SearchStoreTestData::byName());
        QTRY_COMPARE_WITH_TIMEOUT(store->count() + store->pendingCount(), 6, SearchStoreTestData::searchStoreWaitMs);
        QTRY_VERIFY(store->count() >= 5);
        AssetEntry* rows[5];
        for (int i = 0; i < 5; ++i)
            rows[i] = store->entryAt(i);
        QVERIFY(rows[0]->clip && rows[0]->logEntryId == -1 && rows[0]->markerId == -1);
        QCOMPARE(rows[0]->clip->clipId(), 9101);
        QCOMPARE(rows[1]->logEntryId, 77);
        QCOMPARE(rows[1]->entryName, QStringLiteral("a log entry"));
        QCOMPARE(rows[1]->entryIn, AssetsTest::tc(10, 0, 1, 0));
        QCOMPARE(rows[1]->entryOut, AssetsTest::tc(10, 0, 2, 0));
        QCOMPARE(rows[1]->entryComment, QStringLiteral("said"));
        QCOMPARE(rows[2]->markerId, 78);
        QCOMPARE(rows[2]->entryIn, AssetsTest::tc(10, 0, 3, 0));
        QCOMPARE(rows[2]->markerColor, QColor(Qt::cyan));
        // One live clip serves the three rows.
        QCOMPARE(rows[1]->clip.data(), rows[0]->clip.data());
        QVERIFY(rows[3]->image);
        QVERIFY(rows[4]->file);
        // The sequence row waits in the store until its sequence is loaded, or is a row already.
        AssetEntry* sequenceRow = store->count() > 5 ? store->entryAt(5) : nullptr;
        if (sequenceRow) {
            QVERIFY(sequenceRow->sequence);
            QCOMPARE(sequenceRow->projectId, 5);
        }
    }
};

RIZIVE_TEST(SearchStoreTest)
#include "SearchStoreTest.moc"
