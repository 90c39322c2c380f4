/*
 * Creates metadata rows through SQL::MetaData and reads the stored columns back with plain SQL
 * over m_db, so the code under test does not vouch for itself. Clip rows are inserted directly,
 * with or without an asset, to give a metadata row its users. linkToFile ties the two together,
 * and removal, refusals and revision bumps are checked from there. Tests that care about messages
 * create a LogCapture just before the calls in question, because the assertions count what it has
 * gathered.
 */
#include "database/clip/MetaDataRows.h"

#include "RowTestSupport.h"
#include "database/asset/AssetRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Clip metadata rows against the test MariaDB server: creation, the link of clips to their row, and
// removal only once no clip uses the row.
class MetaDataRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int newClipRow(int assetID = -1)
    {
        if (!m_db.exec("INSERT INTO corvanel.clips (asset_id) VALUES (?)",
                       {assetID > 0 ? QVariant(assetID) : QVariant()}))
            return -1;
        // The operator <=> is null-safe equality: without an asset the bound value is NULL, and a
        // plain = would match no row. MAX finds the row just inserted as long as ids grow and
        // nobody else adds clips with the same asset in between.
        return m_db.count("SELECT MAX(clip_id) FROM corvanel.clips WHERE asset_id <=> ?",
                          {assetID > 0 ? QVariant(assetID) : QVariant()});
    }

    QVariant metaColumn(const char* column, int id)
    {
        // A column name cannot be bound to a placeholder, so it is put into the text; callers pass
        // literals only.
        return m_db.scalar(QStringLiteral("SELECT %1 FROM corvanel.clip_meta_data WHERE clip_meta_id = ?").arg(column),
                           {id});
    }

private slots:

    void createStoresEveryColumn()
    {
        const Media::FrameRate rate(25, 1, false);
        Quarn::ClipMetaData metadata;
        metadata.setClipName(RowTest::unique(QStringLiteral("clip")));
        metadata.setScene(QStringLiteral("7"));
        metadata.setTake(QStringLiteral("2"));
        metadata.setCaptured(QDateTime(QDate(2022, 2, 3), QTime(4, 5, 6), Qt::UTC));
        metadata.setTimecodeIn(Media::Timecode(1, 0, 0, 0, rate));
        QVERIFY(SQL::MetaData::createMetaData(metadata));
        QVERIFY(isPositiveID(metadata.metadataID()));
        QVERIFY(!metadata.uuid().isNull());
        const int id = metadata.metadataID();
        QCOMPARE(metaColumn("clipname", id).toString(), metadata.clipName());
        QCOMPARE(metaColumn("scene", id).toString(), QStringLiteral("7"));
        QCOMPARE(metaColumn("take", id).toString(), QStringLiteral("2"));
        QCOMPARE(metaColumn("captured", id).toDateTime().toString(Qt::ISODate), QStringLiteral("2022-02-03T04:05:06"));
        // The text holds the timecode followed by the rate, here 25/1. A timecode that was never
        // set is stored as dashes, not as NULL, unlike a missing capture time.
        QCOMPARE(metaColumn("timecode_in", id).toString(), QStringLiteral("01:00:00:00:25/1"));
        QCOMPARE(metaColumn("timecode_out", id).toString(), QStringLiteral("--:--:--:--:--"));
        QCOMPARE(metaColumn("clip_meta_data_uuid", id).toString(), metadata.uuid().toString(QUuid::WithoutBraces));

        Quarn::ClipMetaData uncaptured;
        QVERIFY(SQL::MetaData::createMetaData(uncaptured));
        QVERIFY(metaColumn("captured", uncaptured.metadataID()).isNull());
    }

    void rowUsedByClipsIsKept()
    {
        Quarn::ClipMetaData metadata;
        QVERIFY(SQL::MetaData::createMetaData(metadata));
        const int first = newClipRow();
        const int second = newClipRow();
        SQL::MetaData::linkToFile(first, metadata.metadataID());
        SQL::MetaData::linkToFile(second, metadata.metadataID());
        // Capturing starts after the first two links, so the checks below see only the repeated
        // link and the refused removal.
        DatabaseTest::LogCapture log;
        SQL::MetaData::linkToFile(second, metadata.metadataID()); // already linked: no failure
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(!SQL::MetaData::removeMetaData(metadata.metadataID()));
        QCOMPARE(log.warnings().size(), 1);
        // The count is 2 although linkToFile ran three times: linking the second clip again added
        // no user.
        QVERIFY(log.warnings().first().startsWith("There are still 2 links to this meta data."));
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clip_meta_id = ?", {metadata.metadataID()}),
            1);

        // Deleting the clips is enough to release the row; no separate unlink call is needed
        // before the removal succeeds.
        QVERIFY(m_db.exec("DELETE FROM corvanel.clips WHERE clip_id IN (?, ?)", {first, second}));
        QVERIFY(SQL::MetaData::removeMetaData(metadata.metadataID()));
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clip_meta_id = ?", {metadata.metadataID()}),
            0);
    }

    void invalidIdsTouchNothing()
    {
        DatabaseTest::LogCapture log;
        // The statements are counted from the log, so query logging has to be on; otherwise a
        // count of 0 could simply mean that nothing was logged.
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::MetaData::removeMetaData(0));
        QVERIFY(!SQL::MetaData::removeMetaData(-1));
        SQL::MetaData::linkToFile(5, -1);
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(log.warnings(), QStringList{"MetaData::linkToFile - can't link 5 to -1"});
    }

    void revisionsOfTheAssetsOfItsClipsAreBumped()
    {
        Quarn::AssetData asset;
        asset.setAssetType(Quarn::AssetData::TypeClip);
        QVERIFY(SQL::Asset::createAsset(asset));
        Quarn::ClipMetaData metadata;
        QVERIFY(SQL::MetaData::createMetaData(metadata));
        // Two clips of one asset share the metadata row, so the asset can be reached twice in a
        // single bumpAssetRevisions call. The revision must read 2 afterwards.
        SQL::MetaData::linkToFile(newClipRow(asset.assetID()), metadata.metadataID());
        SQL::MetaData::linkToFile(newClipRow(asset.assetID()), metadata.metadataID());
        SQL::MetaData::bumpAssetRevisions(metadata.metadataID());
        QCOMPARE(m_db.count("SELECT revision FROM corvanel.assets WHERE asset_id = ?", {asset.assetID()}), 2);
    }
};

RIZIVE_TEST(MetaDataRowsTest)
#include "MetaDataRowsTest.moc"
