#include "search/thread/SearchThread.h"

#include "SearchTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPair>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace SearchThreadTestData {

// The owner's side: takes each payload once per signal, on its own thread, as the search store does.
class Owner : public QObject
{
public:
    explicit Owner(Search::Thread* thread)
        : m_thread(thread)
    {
        connect(thread, &Search::Thread::completed, this, [this](const Search::Description& description) {
            results.append(m_thread->takeResults());
            completedTapes.append(description.root.filters.value(0).value.toString());
        });
        connect(thread, &Search::Thread::searchCreated, this,
                [this](const QUuid& id, int count) { created.append(qMakePair(id, count)); });
        connect(thread, &Search::Thread::rangeRequestCompleted, this, [this](const QUuid& id) {
            ranges.append(id);
            pages.append(m_thread->takeRange());
        });
        connect(thread, &Search::Thread::rangeRequestFailed, this,
                [this](const QUuid& id) { failedRanges.append(id); });
        connect(thread, &Search::Thread::searchFailed, this,
                [this](const Search::Description&, const QString& reason) { failures.append(reason); });
    }

    Search::RangeRequest request(const QUuid& cacheId, int start, int count) const
    {
        Search::RangeRequest range;
        range.requestId = QUuid::createUuid();
        range.cacheId = cacheId;
        range.sort.fixedField = Search::CLIPNAME;
        range.start = start;
        range.count = count;
        return range;
    }

    QList<QList<Search::Result>> results;
    QStringList completedTapes;
    QList<QPair<QUuid, int>> created;
    QList<QUuid> ranges;
    QList<Search::ResultPage> pages;
    QList<QUuid> failedRanges;
    QStringList failures;

private:
    Search::Thread* m_thread;
};

QList<int> clipIds(const QList<Search::Result>& results)
{
    QList<int> ids;
    for (const Search::Result& result : results)
        ids.append(result.clipID);
    return ids;
}

// Generous: a database holding many clips makes the stand-in slow to answer on a busy machine.
constexpr int searchWaitMs = 60000;

} // namespace SearchThreadTestData

using namespace SearchThreadTestData;

class SearchThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void plainSearchesSortedByClipId()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        const QList<int> ids = fixture.addClips(
            {SearchTest::clipOnTape("a", tape), SearchTest::clipOnTape("b", tape), SearchTest::clipOnTape("c", tape)});
        QCOMPARE(ids.size(), 3);
        Search::Thread thread;
        thread.setUser(SearchTest::testUser());
        Owner owner(&thread);
        thread.addSearch(SearchTest::searchOfTape(tape));
        QTRY_COMPARE_WITH_TIMEOUT(owner.results.size(), 1, searchWaitMs);
        QCOMPARE(clipIds(owner.results.first()), QList<int>({ids.at(2), ids.at(1), ids.at(0)}));
        QVERIFY(owner.failures.isEmpty());
        // The run has ended; the next search starts it again.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), searchWaitMs);
        thread.addSearch(SearchTest::searchOfTape(tape + "none"));
        QTRY_COMPARE_WITH_TIMEOUT(owner.results.size(), 2, searchWaitMs);
        QVERIFY(owner.results.at(1).isEmpty());
        QCOMPARE(fixture.standIn->requests().first().header("X-Quarn-User"), QByteArray("ann"));
    }

    // A search waiting behind another is queued once; one already taken can be added again.
    void duplicatesAndInvalidSearches()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips({SearchTest::clipOnTape("a", tape)});
        fixture.standIn->setDelay(300);
        Search::Thread thread;
        thread.setUser(SearchTest::testUser());
        Owner owner(&thread);
        thread.addSearch(SearchTest::searchOfTape(tape));
        QVERIFY(fixture.standIn->service().waitForRequests(1, searchWaitMs));
        QTest::ignoreMessage(QtDebugMsg, "skipping duplicate search");
        thread.addSearch(SearchTest::searchOfTape(tape + "b"));
        thread.addSearch(SearchTest::searchOfTape(tape + "b"));
        // Without criteria: skipped with a warning, and what waits behind it still runs.
        QTest::ignoreMessage(QtWarningMsg, "skipping invalid search");
        thread.addSearch(Search::Description());
        thread.addSearch(SearchTest::searchOfTape(tape + "c"));
        thread.addSearch(SearchTest::searchOfTape(tape));
        QTRY_COMPARE_WITH_TIMEOUT(owner.completedTapes.size(), 4, searchWaitMs);
        QCOMPARE(owner.completedTapes, QStringList({tape, tape + "b", tape + "c", tape}));
        QCOMPARE(owner.results.at(3).size(), 1);
    }

    // Every search handed over while the worker finishes its last step still runs.
    void noSearchIsLostWhileTheWorkerStops()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        Search::Thread thread;
        thread.setUser(SearchTest::testUser());
        Owner owner(&thread);
        const int count = 40;
        for (int i = 0; i < count; ++i) {
            thread.addSearch(SearchTest::searchOfTape(fixture.tag() + QString::number(i)));
            QTest::qWait(i % 7);
        }
        QTRY_COMPARE_WITH_TIMEOUT(owner.completedTapes.size(), count, searchWaitMs);
    }

    void pagedSearch()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips(
            {SearchTest::clipOnTape("b", tape), SearchTest::clipOnTape("a", tape), SearchTest::clipOnTape("c", tape)});
        QUuid second;
        {
            Search::Thread thread;
            thread.setPaged(true);
            thread.setUser(SearchTest::testUser());
            Owner owner(&thread);
            thread.addSearch(SearchTest::searchOfTape(tape));
            QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 1, searchWaitMs);
            const QUuid first = owner.created.first().first;
            QVERIFY(!first.isNull());
            QCOMPARE(owner.created.first().second, 3);

            const Search::RangeRequest request = owner.request(first, 1, 2);
            thread.addRequest(request);
            QTRY_COMPARE_WITH_TIMEOUT(owner.ranges.size(), 1, searchWaitMs);
            QCOMPARE(owner.ranges.first(), request.requestId);
            const Search::ResultPage page = owner.pages.first();
            QCOMPARE(page.results.size(), 2);
            QCOMPARE(page.results.at(0).clip.metadata().clipName(), QStringLiteral("b"));
            QCOMPARE(page.results.at(1).clip.metadata().clipName(), QStringLiteral("c"));
            QVERIFY(page.complete);

            // A new search deletes the set it replaces before it makes its own.
            thread.addSearch(SearchTest::searchOfTape(tape + "x"));
            thread.addSearch(SearchTest::searchOfTape(tape));
            QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 3, searchWaitMs);
            QCOMPARE(owner.created.at(1), qMakePair(QUuid(), 0));
            second = owner.created.at(2).first;
            QStringList methods;
            for (const Testing::StandInRequest& sent : fixture.standIn->requests())
                methods.append(QString::fromLatin1(sent.method));
            // The search without hits left no cache id to delete.
            QCOMPARE(methods, QStringList({"POST", "GET", "DELETE", "POST", "POST"}));
            QVERIFY(!fixture.standIn->cachedSets().contains(first));
            QVERIFY(fixture.standIn->cachedSets().contains(second));
            // Without criteria: dropped without a signal.
            thread.addSearch(Search::Description());
            QTest::qWait(100);
            QCOMPARE(owner.created.size(), 3);
        }
        // Destroying the thread deletes the set it owns.
        QVERIFY(!fixture.standIn->cachedSets().contains(second));
        QCOMPARE(fixture.requests("DELETE", QString()).last().path(),
                 QByteArray("/search/cached/") + second.toString(QUuid::WithoutBraces).toLatin1());
    }

    // Only the newest range request waits; a set that is not yet complete is asked for again.
    void coalescedAndIncompleteRanges()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        QList<Testing::StandInSearchService::Clip> clips;
        for (int i = 0; i < 8; ++i)
            clips.append(SearchTest::clipOnTape(QStringLiteral("clip%1").arg(i), tape));
        fixture.addClips(clips);
        fixture.standIn->setReadsToComplete(3);
        Search::Thread thread;
        thread.setPaged(true);
        thread.setUser(SearchTest::testUser());
        Owner owner(&thread);
        thread.addSearch(SearchTest::searchOfTape(tape));
        QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 1, searchWaitMs);
        const QUuid cache = owner.created.first().first;

        fixture.standIn->setDelay(300);
        QList<Search::RangeRequest> requests;
        for (int i = 0; i < 5; ++i)
            requests.append(owner.request(cache, 0, 100));
        thread.addRequest(requests.at(0));
        QVERIFY(fixture.standIn->service().waitForRequests(2, searchWaitMs));
        for (int i = 1; i < 5; ++i)
            thread.addRequest(requests.at(i));
        QTRY_COMPARE_WITH_TIMEOUT(owner.ranges.size(), 2, searchWaitMs);
        QCOMPARE(owner.ranges, QList<QUuid>({requests.at(0).requestId, requests.at(4).requestId}));
        QTest::qWait(400);
        QCOMPARE(owner.ranges.size(), 2);
        QCOMPARE(fixture.requests("GET", QString()).size(), 2);
        QVERIFY(!owner.pages.at(0).complete);
        QVERIFY(!owner.pages.at(1).complete);
        QVERIFY(owner.pages.at(0).results.size() < owner.pages.at(1).results.size());

        thread.addRequest(owner.request(cache, 0, 100));
        QTRY_COMPARE_WITH_TIMEOUT(owner.ranges.size(), 3, searchWaitMs);
        QVERIFY(owner.pages.at(2).complete);
        QCOMPARE(owner.pages.at(2).results.size(), 8);
        QCOMPARE(owner.pages.at(2).total, 8);
    }

    // Failures are told apart from searches without hits, with their reason.
    void failedSearches()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        const QString tape = fixture.tag();
        fixture.addClips({SearchTest::clipOnTape("a", tape)});
        fixture.standIn->service().route("GET", QStringLiteral("/search")).reply(500, "\"no index\"");
        {
            Search::Thread thread;
            thread.setUser(SearchTest::testUser());
            Owner owner(&thread);
            thread.addSearch(SearchTest::searchOfTape(tape));
            QTRY_COMPARE_WITH_TIMEOUT(owner.results.size(), 1, searchWaitMs);
            QVERIFY(owner.results.first().isEmpty());
            QCOMPARE(owner.failures.size(), 1);
            // In the service's own words; the request itself goes to the log.
            QVERIFY2(owner.failures.first().contains(QStringLiteral("no index")), qPrintable(owner.failures.first()));
        }

        Search::Thread thread;
        thread.setPaged(true);
        thread.setUser(SearchTest::testUser());
        Owner owner(&thread);
        thread.addSearch(SearchTest::searchOfTape(tape + "none"));
        QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 1, searchWaitMs);
        QCOMPARE(owner.created.first(), qMakePair(QUuid(), 0));
        QVERIFY(owner.failures.isEmpty());

        fixture.standIn->service()
            .route("POST", QStringLiteral("/search/cached"))
            .reply(200, "{\"results\": 3,")
            .times(1);
        thread.addSearch(SearchTest::searchOfTape(tape));
        QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 2, searchWaitMs);
        QCOMPARE(owner.created.at(1), qMakePair(QUuid(), 0));
        QCOMPARE(owner.failures.size(), 1);

        thread.addSearch(SearchTest::searchOfTape(tape + "again"));
        thread.addSearch(SearchTest::searchOfTape(tape));
        QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 4, searchWaitMs);
        const Search::RangeRequest request = owner.request(owner.created.at(3).first, 0, 10);
        fixture.standIn->service().routePrefix("GET", QStringLiteral("/search/cached/")).reply(404, "gone");
        thread.addRequest(request);
        QTRY_COMPARE_WITH_TIMEOUT(owner.failedRanges, QList<QUuid>{request.requestId}, searchWaitMs);
        QVERIFY(owner.pages.isEmpty());
        // The failed range says why, before its own signal.
        QCOMPARE(owner.failures.size(), 2);
        QVERIFY2(owner.failures.at(1).contains(QStringLiteral("gone")), qPrintable(owner.failures.at(1)));
        // A request without a cache id is dropped without a signal.
        thread.addRequest(owner.request(QUuid(), 0, 10));
        QTest::qWait(100);
        QCOMPARE(owner.failedRanges.size(), 1);
    }

    void destroyingAnIdleThread()
    {
        QTest::ignoreMessage(QtDebugMsg, "\nMediaMetaDataSearchThread - not shutdown");
        Search::Thread thread;
        thread.setPaged(true);
        QVERIFY(!thread.isRunning());
    }

    // Stopping cuts the back-off of a failing create short; the set made before is still deleted.
    void stoppingCutsRetries()
    {
        SearchTest::Fixture fixture;
        if (!fixture.isReady())
            return;
        fixture.setRetry(true);
        fixture.useRealSleeps();
        const QString tape = fixture.tag();
        fixture.addClips({SearchTest::clipOnTape("a", tape)});
        QElapsedTimer timer;
        {
            Search::Thread thread;
            thread.setPaged(true);
            thread.setUser(SearchTest::testUser());
            Owner owner(&thread);
            thread.addSearch(SearchTest::searchOfTape(tape));
            QTRY_COMPARE_WITH_TIMEOUT(owner.created.size(), 1, searchWaitMs);
            fixture.standIn->service().route("POST", QStringLiteral("/search/cached")).reply(503);
            thread.addSearch(SearchTest::searchOfTape(tape + "x"));
            // The previous set is deleted, then the create is refused and the worker waits 5 s to retry.
            QTRY_COMPARE_WITH_TIMEOUT(fixture.requests("POST", QString()).size(), 2, searchWaitMs);
            QTest::qWait(200);
            timer.start();
        }
        // Well before the first pause would have ended; the attempt the cut pause leads to is the last.
        QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(fixture.requests("POST", QString()).size() <= 3);
    }
};

RIZIVE_TEST(SearchThreadTest)
#include "SearchThreadTest.moc"
