/*
 * Checks the single object through which search events reach the rest of the program as Qt
 * signals. A test calls a notify method and watches the signal that comes out, with a QSignalSpy
 * or with lambdas tied to a receiver object. As all the tests share one instance, their
 * connections must end with the test that made them. Counts are checked on one thread; order and
 * the delivering thread are checked by sending from a second.
 */
#include "search/results/ResultsNotifier.h"

#include "testing/TestRegistry.h"

#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

class ResultsNotifierTest : public QObject
{
    Q_OBJECT

private slots:
    void oneObjectPerProcess()
    {
        Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
        QVERIFY(notifier);
        QCOMPARE(Search::ResultsNotifier::instance(), notifier);
        // With no parent, no other QObject deletes the notifier when it is destroyed itself.
        QVERIFY(!notifier->parent());
    }

    void completedCounts_data()
    {
        QTest::addColumn<int>("results");
        QTest::newRow("empty list") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("many") << 250;
    }

    void completedCounts()
    {
        QFETCH(int, results);
        Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
        QSignalSpy completed(notifier, &Search::ResultsNotifier::searchCompleted);
        Search::Description description(QStringLiteral("shots"));
        description.uuid = QUuid::createUuid();

        QList<Search::Result> list;
        for (int i = 0; i < results; ++i) {
            Search::Result hit;
            hit.clipID = i + 1;
            list.append(hit);
        }
        notifier->notifySearchCompleted(description, list);
        // The second overload takes the count itself instead of a list. Adding 7 keeps the two
        // signals apart: the row "many" must record 250 and then 257, and "empty list" 0 and then
        // 7.
        notifier->notifySearchCompleted(description, results + 7);

        QCOMPARE(completed.size(), 2);
        QCOMPARE(completed.at(0).at(0).value<Search::Description>().uuid, description.uuid);
        QCOMPARE(completed.at(0).at(1).toInt(), results);
        QCOMPARE(completed.at(1).at(1).toInt(), results + 7);
    }

    // Stores running on another thread report through the same object: listeners on the main thread get
    // the description and the texts intact, queued, in the order they were sent.
    void fromAnotherThread()
    {
        Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
        QStringList events;
        QThread* receiverThread = QThread::currentThread();
        bool allOnMainThread = true;
        auto note = [&](const QString& event) {
            allOnMainThread = allOnMainThread && QThread::currentThread() == receiverThread;
            events.append(event);
        };
        // The receiver lives in the thread that runs the test, so signals emitted by the worker
        // are queued for that thread. Declared after everything the lambdas capture by reference,
        // it is destroyed first, which cuts the connections while those variables still exist.
        QObject context;
        connect(notifier, &Search::ResultsNotifier::searchStarted, &context,
                [&](const Search::Description& description) { note("started " + description.name); });
        connect(notifier, &Search::ResultsNotifier::searchCompleted, &context,
                [&](const Search::Description& description, int count) {
                    note(QStringLiteral("completed %1 %2").arg(description.name).arg(count));
                });
        connect(notifier, &Search::ResultsNotifier::searchMessage, &context,
                [&](const QString& message) { note("message " + message); });

        QThread* worker = QThread::create([notifier] {
            const Search::Description description(QStringLiteral("remote"));
            notifier->notifySearchStarted(description);
            notifier->notifySearchMessage(QStringLiteral("Search failed: timeout"));
            notifier->notifySearchCompleted(description, 3);
        });
        worker->start();
        // Waiting blocks this thread without running its event loop, so the three deliveries stay
        // queued for the checks that follow.
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(events.isEmpty()); // queued: nothing arrives before the loop turns
        // The macro runs the event loop while it waits for the third event.
        QTRY_COMPARE(events.size(), 3);
        QCOMPARE(events, QStringList({"started remote", "message Search failed: timeout", "completed remote 3"}));
        QVERIFY(allOnMainThread);
    }
};

RIZIVE_TEST(ResultsNotifierTest)
#include "ResultsNotifierTest.moc"
