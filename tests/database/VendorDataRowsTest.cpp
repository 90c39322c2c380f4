/*
 * Creates vendor data rows through SQL::VendorData, then reads them back both through the same
 * functions and with plain SQL, so that an error made alike in writing and reading still shows.
 * Link cases take fresh target ids from newTarget and rows are counted by unique item keys, which
 * keeps the cases apart in the shared tables. Where the number of statements matters, query
 * logging is switched on just around the calls in question and the captured log is counted.
 */
#include "database/vendor/VendorDataRows.h"

#include "RowTestSupport.h"
#include "database/query/Conversions.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtTest/QTest>

#include <time.h>

// Vendor data rows against the test MariaDB server: values and times as stored and read back, the
// links to assets, projects and folders, and the undoing of a partly failed creation. A vendor data row
// whose item key is "refuse-link" cannot be linked to an asset (testing/sql).
class VendorDataRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Raised before use, so the first target of a run ends in 1. With process id 123456 the ids
    // start at 900000000 + 23456 * 100 + 1 = 902345601. More than 100 targets in one run would
    // reach into the range of the next process id.
    int m_nextTarget = 0;

    // An id no other test links vendor data to.
    int newTarget() { return 900000000 + int(QCoreApplication::applicationPid() % 100000) * 100 + ++m_nextTarget; }

    static Quarn::VendorData record(const QString& key, const QVariant& value)
    {
        Quarn::VendorData data;
        data.setVendor(QStringLiteral("vendor"));
        data.setKey(key);
        data.setValue(value);
        return data;
    }

    int rowsWithKey(const QString& key)
    {
        return m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.vendor_data WHERE item_key = ?"), {key});
    }

private slots:

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("stored");
        // The stored column is JSON text, so a plain string keeps its quotes in the row while a
        // number has none. The comparison is byte for byte, which also fixes the map's compact
        // form without spaces.
        QTest::newRow("map") << QVariant(QVariantMap{{"name", "x"}}) << QByteArray("{\"name\":\"x\"}");
        QTest::newRow("text") << QVariant(QStringLiteral("plain")) << QByteArray("\"plain\"");
        QTest::newRow("number") << QVariant(42) << QByteArray("42");
    }

    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, stored);
        Quarn::VendorData data = record(RowTest::unique(QStringLiteral("value")), value);
        QVERIFY(SQL::VendorData::create(data));
        QVERIFY(isPositiveID(data.id()));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT json_value FROM corvanel.vendor_data WHERE id = ?"), {data.id()})
                     .toByteArray(),
                 stored);
        const Quarn::VendorData read = SQL::VendorData::get(data.id());
        QCOMPARE(read.id(), data.id());
        QCOMPARE(read.value(), value);
        QCOMPARE(read.key(), data.key());
        // A record fresh from the database counts as unmodified: filling it in while reading must
        // not leave fields marked as set.
        QVERIFY(!read.hasSetFields());
    }

    void timesAreStoredInUtcWhateverTheLocalZone()
    {
        // POSIX zone strings count westward, so the minus sign puts local time two hours ahead of
        // UTC: 12:00 local is 10:00 UTC. The C library takes up the changed variable at tzset.
        qputenv("TZ", "UTC-02:00");
        tzset();
        Quarn::VendorData data = record(RowTest::unique(QStringLiteral("time")), 1);
        const QDateTime local(QDate(2023, 6, 1), QTime(12, 0), Qt::LocalTime);
        // Proves that the zone change took effect; on a machine running in UTC the later checks
        // would otherwise pass even if local time were stored unconverted.
        QCOMPARE(local.toUTC().time(), QTime(10, 0));
        data.setFirstSeen(local);
        data.setLastSeen(local.addSecs(60));
        QVERIFY(SQL::VendorData::create(data));
        // The server formats the time itself, so no conversion on the client can hide a wrong
        // stored hour.
        QCOMPARE(m_db.scalar(QStringLiteral(
                                 "SELECT DATE_FORMAT(first_seen, '%H:%i') FROM corvanel.vendor_data WHERE id = ?"),
                             {data.id()})
                     .toString(),
                 QStringLiteral("10:00"));
        const Quarn::VendorData read = SQL::VendorData::get(data.id());
        QCOMPARE(read.firstSeen(), QDateTime(QDate(2023, 6, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(read.firstSeen().timeSpec(), Qt::UTC);
        QCOMPARE(read.lastSeen(), QDateTime(QDate(2023, 6, 1), QTime(10, 1), Qt::UTC));
    }

    void missingRowGivesDefaultRecord()
    {
        DatabaseTest::LogCapture log;
        // An id that could exist is looked up and its absence logged as a warning. Id 0 is turned
        // down before any statement is sent, for reading and for removing, which the count of 0
        // below shows.
        QCOMPARE(SQL::VendorData::get(999999999).id(), -1);
        QCOMPARE(log.warnings(), QStringList{"SQL::VendorData::get: incorrect number of values"});
        log.clear();
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::VendorData::get(0).id(), -1);
        QVERIFY(!SQL::VendorData::remove(0));
        DatabaseUtil::setDebugQueries(false);
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void linkingTwiceInsertsOneLink()
    {
        const int asset = newTarget();
        Quarn::VendorData data = record(RowTest::unique(QStringLiteral("link")), 1);
        QVERIFY(SQL::VendorData::create(data));
        // The first link is made before the log starts, so the count below covers the second call
        // alone: it finds the link and skips the insert.
        QVERIFY(SQL::VendorData::linkToAsset(data.id(), asset));
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(SQL::VendorData::linkToAsset(data.id(), asset));
        DatabaseUtil::setDebugQueries(false);
        QCOMPARE(RowTest::statementCount(log), 1); // the lookup only
        QCOMPARE(SQL::VendorData::idsForAsset(asset), QList<int>{data.id()});
    }

    void createAllLinksToTheFirstTarget_data()
    {
        QTest::addColumn<bool>("asset");
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("folder");
        QTest::newRow("asset before the others") << true << true << true;
        QTest::newRow("project before folder") << false << true << true;
        QTest::newRow("folder alone") << false << false << true;
        QTest::newRow("no target") << false << false << false;
    }

    // Only one kind of target is linked, in the order asset, project, folder. With all three
    // given, the two rows hang on the asset and the other lists stay empty; with none given, the
    // rows are still created and the call succeeds. A target left out is passed as -1, for which
    // the id lookups give an empty list.
    void createAllLinksToTheFirstTarget()
    {
        QFETCH(bool, asset);
        QFETCH(bool, project);
        QFETCH(bool, folder);
        const int assetID = asset ? newTarget() : -1;
        const int projectID = project ? newTarget() : -1;
        const int folderID = folder ? newTarget() : -1;
        const QString key = RowTest::unique(QStringLiteral("all"));
        QVERIFY(SQL::VendorData::createAll(assetID, projectID, folderID, {record(key, 1), record(key, 2)}));
        QCOMPARE(rowsWithKey(key), 2);
        QCOMPARE(SQL::VendorData::idsForAsset(assetID).size(), asset ? 2 : 0);
        QCOMPARE(SQL::VendorData::idsForProject(projectID).size(), !asset && project ? 2 : 0);
        QCOMPARE(SQL::VendorData::idsForFolder(folderID).size(), !asset && !project && folder ? 2 : 0);
    }

    void failedLinkRemovesWhatTheCallCreated()
    {
        const int asset = newTarget();
        const QString key = RowTest::unique(QStringLiteral("undo"));
        // The failing record stands in the middle, so one record is already created and linked
        // when the refusal comes. Both neighbours share the key, so a count of 0 covers the undone
        // first row and the third, whether or not it was ever created.
        const QList<Quarn::VendorData> list{record(key, 1), record(QStringLiteral("refuse-link"), 2), record(key, 3)};
        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!SQL::VendorData::createForAsset(asset, list));
        QCOMPARE(rowsWithKey(key), 0);
        QVERIFY(SQL::VendorData::idsForAsset(asset).isEmpty());
        QCOMPARE(log.count(QtWarningMsg, "SQL::VendorData::linkToAsset failed to execute insert query"), 1);
        QCOMPARE(list.first().id(), -1); // the caller's list is not changed
    }

    void removeTakesEveryLinkAlong()
    {
        const int asset = newTarget();
        const int project = newTarget();
        Quarn::VendorData data = record(RowTest::unique(QStringLiteral("remove")), 1);
        QVERIFY(SQL::VendorData::create(data));
        QVERIFY(SQL::VendorData::linkToAsset(data.id(), asset));
        QVERIFY(SQL::VendorData::linkToProject(data.id(), project));
        QCOMPARE(SQL::VendorData::getForAsset(asset).size(), 1);
        // Removing for the asset deletes the data rows themselves and not just the asset's links.
        // That is why the project, which the call never mentions, loses its link too and the id
        // reads back as -1.
        QVERIFY(SQL::VendorData::removeForAsset(asset));
        QVERIFY(SQL::VendorData::idsForAsset(asset).isEmpty());
        QVERIFY(SQL::VendorData::idsForProject(project).isEmpty());
        QCOMPARE(SQL::VendorData::get(data.id()).id(), -1);
    }
};

RIZIVE_TEST(VendorDataRowsTest)
#include "VendorDataRowsTest.moc"
