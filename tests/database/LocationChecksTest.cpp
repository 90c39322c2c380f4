#include "RowTestSupport.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtTest/QTest>

// Whether a media-space location is still in use and whether it is locked, when the server answers
// and when it does not: a question that cannot be answered must never let a location go.
class LocationChecksTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_next = 0;

    int newID() { return 1700000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + ++m_next; }
    int connectionId() { return executeSingleIntResultQuery(QStringLiteral("SELECT CONNECTION_ID()"), "corvanel"); }

private slots:
    void answersFromRows_data()
    {
        QTest::addColumn<QString>("linkTable");
        QTest::addColumn<int>("lockDays");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("locked");
        QTest::newRow("unused, no lock") << QString() << 0 << false << false;
        QTest::newRow("online link") << "files_in_media_spaces" << 0 << true << false;
        QTest::newRow("gone link") << "gone_file_locations" << 0 << true << false;
        QTest::newRow("archive link, lock ends tomorrow") << "archive_file_locations" << 1 << true << true;
        QTest::newRow("lock ended yesterday") << QString() << -1 << false << true;
    }

    void answersFromRows()
    {
        QFETCH(QString, linkTable);
        QFETCH(int, lockDays);
        QFETCH(bool, inUse);
        QFETCH(bool, locked);
        const int location = newID();
        QVERIFY(m_db.exec("INSERT INTO corvanel.media_space_locations (media_space_location_id, path) VALUES (?, ?)",
                          {location, "p"}));
        if (!linkTable.isEmpty())
            QVERIFY(m_db.exec(QStringLiteral("INSERT INTO corvanel.%1 (file_id, media_space_location_id) VALUES (?, ?)")
                                  .arg(linkTable),
                              {newID(), location}));
        const QDateTime end = QDateTime::currentDateTimeUtc().addDays(lockDays).addMSecs(0);
        const QDateTime endSeconds = QDateTime::fromSecsSinceEpoch(end.toSecsSinceEpoch(), Qt::UTC);
        if (lockDays != 0)
            QVERIFY(m_db.exec("INSERT INTO corvanel.locked_locations (media_space_location_id, until) VALUES (?, ?)",
                              {location, endSeconds.toString("yyyy-MM-dd hh:mm:ss")}));
        QCOMPARE(SQL::Location::isLocationInUse(location), inUse);
        QDateTime until;
        QCOMPARE(SQL::Location::lockedUntil(location, &until), locked);
        QCOMPARE(until, locked ? endSeconds : QDateTime());
    }

    // Inside a transaction a lost connection is not reopened, so both questions fail.
    void lostServerKeepsTheLocation()
    {
        const int location = newID();
        QVERIFY(m_db.exec("INSERT INTO corvanel.media_space_locations (media_space_location_id, path) VALUES (?, ?)",
                          {location, "p"}));
        DatabaseTest::LogCapture log;
        Database::Transaction transaction(QStringLiteral("corvanel"));
        QVERIFY(transaction.isActive());
        QVERIFY2(m_db.client().kill(connectionId()), qPrintable(m_db.client().lastError()));
        QVERIFY(SQL::Location::isLocationInUse(location));
        QDateTime until = QDateTime::currentDateTimeUtc();
        QVERIFY(SQL::Location::lockedUntil(location, &until));
        QVERIFY(until.isNull());
        QCOMPARE(log.count(QtWarningMsg, "counting it as locked"), 1);
        QCOMPARE(log.count(QtWarningMsg, "keeping it"), 1);
        QVERIFY(!Database::lastStatementError().isEmpty());
    }
};

RIZIVE_TEST(LocationChecksTest)
#include "LocationChecksTest.moc"
