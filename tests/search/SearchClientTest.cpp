#include "SearchTestSupport.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/json/JsonText.h"
#include "search/client/SearchJSONClient.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace SearchClientTestData {

// The client as the program makes it (serialised variants), or one on the gateway's JSON transport.
std::unique_ptr<Search::JSONClient> makeClient(const SearchTest::Fixture& fixture, bool qvariant)
{
    // This branch takes nothing from the fixture: the client gets a user, but no address, port or
    // scheme. The JSON client below is given all of them.
    if (qvariant)
        return std::make_unique<Search::JSONClient>(SearchTest::testUser());
    auto client = std::make_unique<Search::JSONClient>(fixture.standIn->address(),
                                                       qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
    client->setExplicitPort(fixture.standIn->port());
    client->setScheme(Util::JSONClient::Scheme::Http);
    client->setGatewayMode(true);
    return client;
}

// Keeps the order of the hits and any duplicates, so comparing the list with the expected names
// checks sorting as well as content.
QStringList clipNames(const QList<Search::ResultWithData>& hits)
{
    QStringList names;
    for (const Search::ResultWithData& hit : hits)
        names.append(hit.clip.metadata().clipName());
    return names;
}

// The comment is derived from the name, so a test can tell that a comment came back with the right
// clip. The capture time is fixed at noon UTC on 1 May 2024, and the date rows of operators_data()
// depend on that very moment.
Testing::StandInSearchService::Clip clip(const QString& name, const QString& tape, const QString& scene = {},
                                         const QVariantMap& custom = {})
{
    Testing::StandInSearchService::Clip made = SearchTest::clipOnTape(name, tape);
    made.scene = scene;
    made.comments = QStringLiteral("comment of ") + name;
    made.custom = custom;
    made.captured = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    return made;
}

} // namespace SearchClientTestData

using namespace SearchClientTestData;

// A test that talks to the service makes its own Fixture, and checks on totals, such as the two
// POSTs in failures() or the one cached set in searchWithoutHits(), count on starting from
// nothing.
class SearchClientTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test takes the rows of a test from the slot with the same name plus _data, and doesn't
    // run such slots as tests. That is why cachedSearch_data() and plainSearch_data() both call
    // this one to run on either transport.
    void transports_data()
    {
        QTest::addColumn<bool>("qvariant");
        QTest::newRow("serialised variants") << true;
        QTest::newRow("JSON") << false;
    }

    // A cached search made, read in sorted ranges and deleted; every request as the service receives it.
    void cachedSearch_data() { transports_data(); }
    void cachedSearch()
    {
        QFETCH(bool, qvariant);
        SearchTest::Fixture fixture;
        // Nothing below works without a ready fixture, so the test leaves before it adds a clip or
        // makes a client.
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        // The clips are added as b, c, a, so neither sort direction can come out right by mere
        // order of insertion. The fourth lies on a tape whose name only begins with the tag; the
        // total of 3 below shows that the whole tape name has to match.
        const QList<int> ids = fixture.addClips({clip(tape + " b", tape), clip(tape + " c", tape),
                                                 clip(tape + " a", tape), clip(tape + " other", tape + "x")});
        QCOMPARE(ids.size(), 4);
        auto client = makeClient(fixture, qvariant);

        const Search::Description description = SearchTest::searchOfTape(tape);
        // Starts as true so that the check after the call proves the client cleared it. Where a
        // failure is expected, the tests start from false for the same reason.
        bool failed = true;
        const Search::ResultPage created = client->createCachedSearch(description, &failed);
        QVERIFY2(!failed, qPrintable(Util::JSONClient::lastErrorMessage()));
        QCOMPARE(created.total, 3);
        QVERIFY(!created.cacheId.isNull());
        // Creating a search yields only the number of hits and the id of the set; the hits
        // themselves have to be fetched with getCachedRange().
        QVERIFY(created.results.isEmpty());
        QVERIFY(!created.complete);

        const QString type = qvariant ? QStringLiteral("application/x-qvariant") : QStringLiteral("application/json");
        const Testing::StandInRequest post = fixture.requests("POST", QString()).last();
        QCOMPARE(QString::fromLatin1(post.header("Content-Type")), type);
        QCOMPARE(QString::fromLatin1(post.header("Accept")), type);
        // Both transports must name the same user: the JSON client has it from the pair in
        // makeClient(), the other from testUser().
        QCOMPARE(post.header("X-Quarn-User"), QByteArray("ann"));
        // Only the root node is sent: no name, uuid or mask.
        QCOMPARE(jsonToVariant(post.body), QVariant(description.root.toJSON(0)));

        Search::RangeRequest request;
        // The request id doesn't appear in the query compared below.
        request.requestId = QUuid::createUuid();
        request.cacheId = created.cacheId;
        request.sort.fixedField = Search::CLIPNAME;
        // Order 1 sorts descending and 0 ascending. Of c, b, a the count of 2 leaves c and b,
        // while the total still reports all 3.
        request.sort.order = 1;
        request.count = 2;
        Search::ResultPage page = client->getCachedRange(request, &failed);
        QVERIFY(!failed);
        QCOMPARE(page.cacheId, created.cacheId);
        QVERIFY(page.complete);
        QCOMPARE(page.total, 3);
        QCOMPARE(clipNames(page.results), QStringList({tape + " c", tape + " b"}));
        // The ids stand in the order in which the clips were added, so index 1 belongs to c.
        QCOMPARE(page.results.first().clipID, ids.at(1));
        QCOMPARE(page.results.first().comment, QStringLiteral("comment of ") + tape + " c");
        QCOMPARE(page.results.first().clip.capture().tape(), tape);

        const Testing::StandInRequest get = fixture.requests("GET", QString()).last();
        // Only the part after the question mark is compared, as the path before it holds a new
        // cache id on each run. The items have a fixed order, and a start of 0 is left out.
        QCOMPARE(QString::fromLatin1(get.target).section(QLatin1Char('?'), 1),
                 QStringLiteral("sort_order=descending&sort_by=CLIPNAME&max_results=2&wait_for_results=true"));
        // On this GET only the serialised transport is expected to name a type it accepts.
        QCOMPARE(QString::fromLatin1(get.header("Accept")), qvariant ? type : QString());
        QVERIFY(!get.hasHeader("Content-Type"));

        // A count of 0 means no limit and drops max_results from the query. Ascending order gives
        // a, b, c, and starting at 2 skips the first two, which leaves c.
        request.sort.order = 0;
        request.start = 2;
        request.count = 0;
        page = client->getCachedRange(request, &failed);
        QCOMPARE(clipNames(page.results), QStringList({tape + " c"}));
        QCOMPARE(page.start, 2);
        QCOMPARE(QString::fromLatin1(fixture.requests("GET", QString()).last().target).section(QLatin1Char('?'), 1),
                 QStringLiteral("sort_order=ascending&sort_by=CLIPNAME&start=2&wait_for_results=true"));

        QVERIFY(client->deleteCachedSearch(created.cacheId));
        QVERIFY(fixture.standIn->cachedSets().isEmpty());
        // QUuid writes braces by default, but the path holds the id without them.
        QVERIFY(QString::fromLatin1(fixture.requests("DELETE", QString()).last().path())
                    .endsWith(QStringLiteral("/cached/") + created.cacheId.toString(QUuid::WithoutBraces)));
        // The set is gone: reading it fails.
        client->getCachedRange(request, &failed);
        QVERIFY(failed);
        // Deleting succeeds once: for an id that the service no longer knows the result is false.
        QVERIFY(!client->deleteCachedSearch(created.cacheId));
    }

    void plainSearch_data() { transports_data(); }
    // The plain search returns its hits from a single request, with no cached set and no second
    // read.
    void plainSearch()
    {
        QFETCH(bool, qvariant);
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        const QList<int> ids = fixture.addClips({clip(tape + " a", tape), clip(tape + " b", tape)});
        auto client = makeClient(fixture, qvariant);
        bool failed = true;
        const QList<Search::Result> hits = client->search(SearchTest::searchOfTape(tape), &failed);
        QVERIFY(!failed);
        QCOMPARE(hits.size(), 2);
        // Compared as sets because the search asks for no sort order, so the two hits may come in
        // either order.
        QCOMPARE(QSet<int>({hits.at(0).clipID, hits.at(1).clipID}), QSet<int>(ids.begin(), ids.end()));
        const Testing::StandInRequest get = fixture.requests("GET", QString()).last();
        QVERIFY(get.path().endsWith("/search"));
        // Although this is a GET, the search travels in its body, in the same form as in the POST
        // of a cached search.
        QCOMPARE(jsonToVariant(get.body), QVariant(SearchTest::searchOfTape(tape).root.toJSON(0)));

        // No clip lies on this tape. The list is empty just as after a failure, so callers need
        // the flag to tell the two apart.
        QVERIFY(client->search(SearchTest::searchOfTape(tape + "none"), &failed).isEmpty());
        QVERIFY(!failed);
    }

    // No hits is not a failure, and the cache id of an empty set is never taken.
    void searchWithoutHits()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        auto client = makeClient(fixture, true);
        bool failed = true;
        const Search::ResultPage page = client->createCachedSearch(SearchTest::searchOfTape(fixture.tag()), &failed);
        QVERIFY(!failed);
        QCOMPARE(page.total, 0);
        QVERIFY(page.cacheId.isNull());
        // The service did keep a set for this search, although the page carries a null id. A
        // caller therefore has to look at the total before it reads a range.
        QCOMPARE(fixture.standIn->cachedSets().size(), 1);
    }

    void nullIdsSendNothing()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        auto client = makeClient(fixture, true);
        bool failed = false;
        const Search::ResultPage page = client->getCachedRange(Search::RangeRequest(), &failed);
        QVERIFY(failed);
        QVERIFY(page.results.isEmpty());
        QVERIFY(!client->deleteCachedSearch(QUuid()));
        QCOMPARE(fixture.standIn->requests().size(), 0);
    }

    // The query is built from encoded values, so that a custom key cannot add or change query items.
    void rangeQueryEncoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "cf_text";
        // Put into the query as it stands, this key would end sort_by at "a", add an item start=5
        // and open a fragment at the hash sign.
        QTest::newRow("query characters") << "a&start=5#x";
        QTest::newRow("plus and blank") << "a+b c";
        // The percent sign itself has to be encoded, giving 100%2525. Sent unchanged, the key
        // would be decoded to "100%".
        QTest::newRow("percent") << "100%25";
        QTest::newRow("not ascii") << "größe";
    }
    void rangeQueryEncoding()
    {
        QFETCH(QString, key);
        Search::RangeRequest request;
        request.cacheId = QUuid::createUuid();
        request.sort.customFieldName = key;
        const QString path = Search::JSONClient::rangePath(request);
        QVERIFY(path.startsWith(QStringLiteral("/cached/") + request.cacheId.toString(QUuid::WithoutBraces) + "?"));
        const QUrlQuery query(path.section(QLatin1Char('?'), 1));
        // The three items are sort_order, sort_by and wait_for_results. Start and count keep their
        // defaults here and add none, so a fourth item could only have come out of the key.
        QCOMPARE(query.queryItems().size(), 3);
        QCOMPARE(query.queryItemValue(QStringLiteral("sort_by"), QUrl::FullyDecoded), key);
        QVERIFY(!query.hasQueryItem(QStringLiteral("start")));
        QVERIFY(!path.contains(QLatin1Char(' ')));
        QVERIFY(!path.contains(QLatin1Char('#')));
    }

    // With neither a fixed field nor a custom name there is no sort_by, yet sort_order is still
    // sent with its default, ascending.
    void rangeQueryWithoutSort()
    {
        Search::RangeRequest request;
        request.cacheId = QUuid::createUuid();
        request.count = 100;
        QCOMPARE(Search::JSONClient::rangePath(request).section(QLatin1Char('?'), 1),
                 QStringLiteral("sort_order=ascending&max_results=100&wait_for_results=true"));
    }

    // Every failure is reported as one, also a reply that cannot be read, and nothing is made of it.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("404") << 404 << QByteArray("no") << 0;
        QTest::newRow("408") << 408 << QByteArray() << 0;
        QTest::newRow("500") << 500 << QByteArray("\"broken\"") << 0;
        QTest::newRow("503") << 503 << QByteArray() << 0;
        // Status and body are those of a normal JSON reply, so the delay decides this row. The
        // client waits 1500 / 5 = 300 ms for each request, and four of them take about 1.2
        // seconds.
        QTest::newRow("time-out") << 200 << QByteArray("{}") << 1500;
        QTest::newRow("empty body") << 200 << QByteArray() << 0;
        // The text breaks off inside a key, so it is not valid JSON. The next row is valid JSON,
        // but a string where an object is needed.
        QTest::newRow("undecodable body") << 200 << QByteArray("{\"results\": 3, \"cache_") << 0;
        QTest::newRow("wrong kind of value") << 200 << QByteArray("\"three\"") << 0;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips({clip(tape + " a", tape)});
        auto client = makeClient(fixture, false);
        // Made while the service still answers normally, so the range read and the delete below
        // use an id that exists and can fail only because of the reply. It is also the first of
        // the two POSTs counted at the end.
        const QUuid cache = client->createCachedSearch(SearchTest::searchOfTape(tape)).cacheId;
        QVERIFY(!cache.isNull());
        // Each of the time-out's four requests sits through it: short beside the delay, long beside a reply.
        client->setTimeoutMs(delayMs > 0 ? delayMs / 5 : 1000);

        // Exact routes come before prefix routes, and the newest of either kind wins.
        Testing::StandInService& service = fixture.standIn->service();
        service.route("POST", QStringLiteral("/api/v2/search/cached"))
            .reply(status, body, "application/json")
            .delay(delayMs);
        service.route("GET", QStringLiteral("/api/v2/search")).reply(status, body, "application/json").delay(delayMs);
        // These paths end in the cache id, which changes from run to run, so they are matched by
        // prefix.
        for (const char* method : {"GET", "DELETE"})
            service.routePrefix(method, QStringLiteral("/api/v2/search/cached/"))
                .reply(status, body, "application/json")
                .delay(delayMs);

        bool failed = false;
        Search::ResultPage page = client->createCachedSearch(SearchTest::searchOfTape(tape), &failed);
        QVERIFY(failed);
        QVERIFY(!Util::JSONClient::lastErrorMessage().isEmpty());
        QCOMPARE(page.total, 0);
        QVERIFY(page.cacheId.isNull());

        Search::RangeRequest request;
        request.cacheId = cache;
        // Reset before each call, as a true left over from the one before would satisfy the check
        // by itself.
        failed = false;
        page = client->getCachedRange(request, &failed);
        QVERIFY(failed);
        QVERIFY(page.results.isEmpty());
        QVERIFY(page.cacheId.isNull());

        failed = false;
        QVERIFY(client->search(SearchTest::searchOfTape(tape), &failed).isEmpty());
        QVERIFY(failed);
        QVERIFY(!Util::JSONClient::lastErrorMessage().isEmpty());

        // Deleting goes by the status alone and doesn't read the body. The rows with status 200
        // and an empty, cut-off or wrong body therefore succeed here, while the three calls above
        // fail on them.
        QCOMPARE(client->deleteCachedSearch(cache), status == 200 && delayMs == 0);
        // Retries are off: one request each.
        QCOMPARE(fixture.requests("POST", QString()).size(), 2);
    }

    // A create is repeated only when the service says it is unavailable; reads are repeated on passing failures.
    void retries_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("requests");
        // The last column is the number of requests the service should see: 2 when the client
        // tries again, 1 when it gives up.
        QTest::newRow("POST 503") << QByteArray("POST") << 503 << 0 << 2;
        QTest::newRow("POST 500") << QByteArray("POST") << 500 << 0 << 1;
        // After a time-out the client can't know whether the service made the set, and a repeat
        // could leave a second one behind.
        QTest::newRow("POST time-out") << QByteArray("POST") << 200 << 1500 << 1;
        QTest::newRow("GET 500") << QByteArray("GET") << 500 << 0 << 2;
        QTest::newRow("GET 408") << QByteArray("GET") << 408 << 0 << 2;
        // Asking again for something that doesn't exist would not help, so a 404 is final even for
        // a read.
        QTest::newRow("GET 404") << QByteArray("GET") << 404 << 0 << 1;
    }
    void retries()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(int, requests);
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        // Retrying is switched on through the fixture before the client is made; the check on
        // client->retry() confirms that the client picked it up.
        fixture.setRetry(true);
        const QString tape = fixture.tag();
        fixture.addClips({clip(tape + " a", tape)});
        auto client = makeClient(fixture, true);
        QVERIFY(client->retry());
        Search::RangeRequest request;
        request.cacheId = client->createCachedSearch(SearchTest::searchOfTape(tape)).cacheId;
        QVERIFY(!request.cacheId.isNull());
        client->setTimeoutMs(delayMs > 0 ? delayMs / 5 : 1000);
        // Forgets the requests of the setup. Otherwise the POST that made the cached set would be
        // counted too, and the row "POST 503" would see 3 instead of 2.
        fixture.standIn->service().clearRequests();

        // The faulty route answers only once, after which the normal route takes over again. A
        // repeated request therefore succeeds.
        Testing::StandInService& service = fixture.standIn->service();
        (method == "POST" ? service.route(method, QStringLiteral("/search/cached"))
                          : service.routePrefix(method, QStringLiteral("/search/cached/")))
            .reply(status, "{}", "application/json")
            .delay(delayMs)
            .times(1);
        bool failed = false;
        if (method == "POST")
            client->createCachedSearch(SearchTest::searchOfTape(tape), &failed);
        else
            client->getCachedRange(request, &failed);
        QCOMPARE(fixture.requests(method, QString()).size(), requests);
        // Two requests mean that the second got the normal answer, one means that the faulty
        // answer was final. "GET 500" ends with 2 requests and no failure, "GET 404" with 1
        // request and a failure.
        QCOMPARE(failed, requests == 1);
    }

    // The stand-in evaluates every operator over the clips of the database.
    void operators_data()
    {
        // The expected names must be listed in alphabetical order, because operators() reads the
        // hits sorted by clip name: "one", "three", "two".
        QTest::addColumn<Search::Filter>("filter");
        QTest::addColumn<QStringList>("found");
        const auto text = [](Search::Field field, Search::Match match, const QString& value) {
            return Search::Filter(field, match, value);
        };
        // A custom field is named by its section, its key and the type of its value. The keys have
        // to match those in the maps that operators() gives its clips.
        const Search::SearchField customText(Search::SEARCH_ASSETS, QStringLiteral("cf_text"), QMetaType::QString);
        const Search::SearchField customCount(Search::SEARCH_ASSETS, QStringLiteral("cf_count"), QMetaType::Int);
        // The scene is written in small letters, so this row also shows that case is ignored.
        QTest::newRow("contains") << text(Search::SCENE, Search::CONTAINS, "BEACH") << QStringList{"one", "two"};
        QTest::newRow("does not contain")
            << text(Search::SCENE, Search::DOES_NOT_CONTAIN, "beach") << QStringList{"three"};
        QTest::newRow("equal") << text(Search::SCENE, Search::EQUAL_TO, "beach day") << QStringList{"one"};
        QTest::newRow("not equal") << text(Search::SCENE, Search::IS_NOT_EQUAL_TO, "beach day")
                                   << QStringList{"three", "two"};
        QTest::newRow("begins") << text(Search::SCENE, Search::BEGINS_WITH, "beach") << QStringList{"one"};
        QTest::newRow("ends") << text(Search::SCENE, Search::ENDS_WITH, "beach") << QStringList{"two"};
        QTest::newRow("word") << text(Search::SCENE, Search::CONTAINS_WORD, "day") << QStringList{"one"};
        QTest::newRow("custom text") << Search::Filter(customText, Search::EQUAL_TO, "blue") << QStringList{"two"};
        // The counts are 2, 5 and 9. The limit of 5 equals one of them, so this row and the next
        // show on which side the limit itself falls.
        QTest::newRow("custom number less") << Search::Filter(customCount, Search::LESS_THAN, 5) << QStringList{"one"};
        QTest::newRow("custom number at least")
            << Search::Filter(customCount, Search::GREATER_THAN_EQUAL_TO, 5) << QStringList{"three", "two"};
        // This field compares whole days: a clip captured at noon equals the date, and for the
        // same reason is not later than it in the next row.
        QTest::newRow("date") << Search::Filter(Search::CAPTURED, Search::EQUAL_TO, QDate(2024, 5, 1))
                              << QStringList{"one", "three", "two"};
        QTest::newRow("date later") << Search::Filter(Search::CAPTURED, Search::LATER_THAN, QDate(2024, 5, 1))
                                    << QStringList{};
        // The value is the exact moment of capture, so the clips are found only because the
        // operator includes equality.
        QTest::newRow("date-time earlier") << Search::Filter(Search::CAPTURED_TIME, Search::EARLIER_THAN_EQUAL_TO,
                                                             QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC))
                                           << QStringList{"one", "three", "two"};
        // The number counts days back from the present, so these two rows depend on the clock. The
        // clips are more than 30 days old in any run from June 2024 on.
        QTest::newRow("older than days") << Search::Filter(Search::CAPTURED, Search::IS_OLDER_THAN, 30)
                                         << QStringList{"one", "three", "two"};
        QTest::newRow("newer than days") << Search::Filter(Search::CAPTURED, Search::IS_NEWER_THAN, 30)
                                         << QStringList{};
    }
    void operators()
    {
        QFETCH(Search::Filter, filter);
        QFETCH(QStringList, found);
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips({clip("one", tape, "beach day", {{"cf_text", "red"}, {"cf_count", 2}}),
                          clip("two", tape, "on the beach", {{"cf_text", "blue"}, {"cf_count", 5}}),
                          clip("three", tape, "forest", {{"cf_text", "green"}, {"cf_count", 9}})});
        Search::Description description = SearchTest::searchOfTape(tape);
        // Added beside the filter on the tape, so a clip has to pass both. This keeps a row such
        // as "does not contain" from finding clips of other tapes.
        description.root.filters.append(filter);
        auto client = makeClient(fixture, true);
        const Search::ResultPage page = client->createCachedSearch(description);
        QStringList names;
        // An empty set comes with a null cache id, and reading with that counts as a failure. The
        // names then stay empty, as the rows without hits expect.
        if (page.total > 0) {
            Search::RangeRequest request;
            request.cacheId = page.cacheId;
            request.sort.fixedField = Search::CLIPNAME;
            bool failed = true;
            names = clipNames(client->getCachedRange(request, &failed).results);
        }
        QCOMPARE(names, found);
    }

    void combine()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips({clip("one", tape, "beach"), clip("two", tape, "forest"), clip("three", tape, "city")});
        Search::SearchNode any;
        any.rule = Search::MATCH_ANY;
        any.filters = {Search::Filter(Search::SCENE, Search::EQUAL_TO, QStringLiteral("beach")),
                       Search::Filter(Search::SCENE, Search::EQUAL_TO, QStringLiteral("city"))};
        Search::Description description = SearchTest::searchOfTape(tape);
        // The root joins its own filter and the child by "and", the child joins its two by "or":
        // on the tape, and either beach or city. That finds "one" and "three"; "two" has the scene
        // forest and drops out.
        description.root.children = {any};
        auto client = makeClient(fixture, false);
        QCOMPARE(client->search(description).size(), 2);
        // The quick search of the tag finds the clips through their tape.
        const Search::Description quick(tape, Quarn::CustomMetaDataConfigurationData());
        // Names, scenes and comments of these clips don't contain the tag, so the tape is what all
        // 3 are found by.
        QCOMPARE(client->search(quick).size(), 3);
    }
};

RIZIVE_TEST(SearchClientTest)
#include "SearchClientTest.moc"
