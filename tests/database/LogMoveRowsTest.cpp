#include "database/log/LogMoveRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

// Counting and moving the log entries and markers of capture chains against the test MariaDB server.
class LogMoveRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_nextChain = 0;

    int newChain() { return 700000000 + int(QCoreApplication::applicationPid() % 100000) * 100 + ++m_nextChain; }

    void addLogEntries(int chain, const QStringList& sources)
    {
        for (const QString& source : sources)
            QVERIFY(m_db.exec("INSERT INTO corvanel.logging (chain_id, source) VALUES (?, ?)", {chain, source}));
    }

private slots:

    void sourceFilters_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("filter");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("no known source") << 128 << "";
        QTest::newRow("user") << 1 << " AND ( source = 'user' )";
        QTest::newRow("user and ingest") << 5 << " AND ( source = 'user' OR source = 'ingest' )";
        QTest::newRow("approvals") << 64 << " AND ( source = 'review_approve' )";
    }

    void sourceFilters()
    {
        QFETCH(int, mask);
        QFETCH(QString, filter);
        QCOMPARE(SQL::Logging::sourceFilter(mask), filter);
    }

    void countsBySource()
    {
        const int chain = newChain();
        addLogEntries(chain, {"user", "user", "qc", "ingest"});
        QCOMPARE(SQL::Logging::logEntryCount(chain, 0), 4);
        QCOMPARE(SQL::Logging::logEntryCount(chain, 1), 2);
        QCOMPARE(SQL::Logging::logEntryCount(chain, 5), 3);
        QCOMPARE(SQL::Logging::logEntryCount(chain, 128), 4);
        QCOMPARE(SQL::Logging::logEntryCount(newChain(), 0), 0);
    }

    void movesCarryEveryRow()
    {
        const int from = newChain();
        const int into = newChain();
        addLogEntries(from, {"user", "qc"});
        addLogEntries(into, {"ingest"});
        QVERIFY(m_db.exec("INSERT INTO corvanel.markers (chain_id) VALUES (?), (?), (?)", {from, from, from}));
        QVERIFY(SQL::Logging::moveLogEntriesBetweenCaptures(from, into));
        QVERIFY(SQL::Markers::moveMarkersBetweenCaptures(from, into));
        QCOMPARE(SQL::Logging::logEntryCount(from, 0), 0);
        QCOMPARE(SQL::Logging::logEntryCount(into, 0), 3);
        QCOMPARE(SQL::Markers::markerCount(from), 0);
        QCOMPARE(SQL::Markers::markerCount(into), 3);
        // Nothing left to move is no failure.
        QVERIFY(SQL::Logging::moveLogEntriesBetweenCaptures(from, into));
        QVERIFY(SQL::Markers::moveMarkersBetweenCaptures(from, into));
    }

    void movesThatNeedNoStatement_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("into");
        QTest::addColumn<bool>("result");
        QTest::newRow("same chain") << 7 << 7 << true;
        QTest::newRow("from chain 0") << 0 << 7 << false;
        QTest::newRow("into chain -1") << 7 << -1 << false;
    }

    void movesThatNeedNoStatement()
    {
        QFETCH(int, from);
        QFETCH(int, into);
        QFETCH(bool, result);
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::Logging::moveLogEntriesBetweenCaptures(from, into), result);
        QCOMPARE(SQL::Markers::moveMarkersBetweenCaptures(from, into), result);
        QCOMPARE(RowTest::statementCount(log), 0);
    }
};

RIZIVE_TEST(LogMoveRowsTest)
#include "LogMoveRowsTest.moc"
