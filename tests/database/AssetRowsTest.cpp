/*
 * Calls SQL::Asset and compares the records it hands back with the raw rows read through m_db, so
 * a value that changed only in memory is noticed. Tests that need a plain stored asset start from
 * createdAsset; those that set further fields before the insert start from newAsset and call
 * createAsset themselves. File tests use RowTest::storedFile, whose file arrives with an asset and
 * a plain link of its own. The tests share one database, so the one that changes which site is
 * local puts the flags back when it ends.
 */
#include "database/asset/AssetRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "database/site/SiteRows.h"
#include "database/vendor/VendorDataRows.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Asset rows against the test MariaDB server: creation with its defaults, custom values, origin site
// and vendor data; reading by id and uuid; updates with their revision bumps, also from several
// threads at once; the file, clip and site links; deletion.
class AssetRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // The asset exists in memory only and has no id until createAsset has stored it.
    static Quarn::AssetData newAsset(int type = Quarn::AssetData::TypeClip)
    {
        Quarn::AssetData asset;
        asset.setAssetType(type);
        asset.setComment(RowTest::unique(QStringLiteral("asset")));
        return asset;
    }

    // createAsset fills in the id, uuid and revision of the object passed to it, so the returned
    // asset can be used for updates at once. qFail records the failure but does not leave the
    // calling test, which goes on with the asset as it is.
    Quarn::AssetData createdAsset(int type = Quarn::AssetData::TypeClip)
    {
        Quarn::AssetData asset = newAsset(type);
        if (!SQL::Asset::createAsset(asset))
            QTest::qFail("the asset could not be created", __FILE__, __LINE__);
        return asset;
    }

    // A placeholder can stand for a value but not for a column, so the name is pasted into the
    // statement and has to be a fixed column name. The id is bound.
    QVariant column(const char* name, int assetID)
    {
        return m_db.scalar(QStringLiteral("SELECT %1 FROM corvanel.assets WHERE asset_id = ?").arg(name), {assetID});
    }

    // The condition becomes part of the statement text; it needs one question mark for each entry
    // of values, in the same order.
    int linkRows(const QString& condition, const QList<QVariant>& values)
    {
        return m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE ") + condition, values);
    }

private slots:

    void createGivesDefaultsAndCustomValues()
    {
        Quarn::AssetData asset = newAsset();
        asset.setNleID(QString());
        asset.setCustomValue("cf_count", 12);
        asset.setCustomValue("cf_text", QStringLiteral("text"));
        // One second of slack allows for a modification time without fractions: an asset made at
        // 12:00:00.700 may carry 12:00:00, which is still later than 11:59:59.700.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        QVERIFY(SQL::Asset::createAsset(asset));
        QVERIFY(isPositiveID(asset.assetID()));
        QVERIFY(!asset.uuid().isNull());
        QCOMPARE(asset.revision(), 1);
        QVERIFY(asset.lastModified() >= before);
        // Creation must clear the marks of set fields, since updateAsset goes by them; a mark left
        // over would count as a change in the next update.
        QVERIFY(!asset.hasSetFields());

        QCOMPARE(column("uuid", asset.assetID()).toString(), asset.uuid().toString(QUuid::WithoutBraces));
        QCOMPARE(column("revision", asset.assetID()).toInt(), 1);
        QVERIFY(column("nle_id", asset.assetID()).isNull());
        QVERIFY(column("version", asset.assetID()).isNull());
        QVERIFY(column("version_creation_time", asset.assetID()).isNull());

        const Quarn::AssetData read = SQL::Asset::getAsset(asset.assetID(), true);
        QCOMPARE(read.assetID(), asset.assetID());
        QCOMPARE(read.uuid(), asset.uuid());
        QCOMPARE(read.comment(), asset.comment());
        // Equality here means that createAsset left the stored time in the object, with no finer
        // fraction than the column keeps.
        QCOMPARE(read.lastModified(), asset.lastModified());
        QCOMPARE(read.lastModified().timeSpec(), Qt::UTC);
        QCOMPARE(read.customValue("cf_count"), QVariant(12));
        QCOMPARE(read.customValue("cf_text"), QVariant(QStringLiteral("text")));
        // cf_flag was not set above, so this is the default of a custom value that the asset
        // lacks.
        QCOMPARE(read.customValue("cf_flag"), QVariant(false));
        QVERIFY(!read.hasSetFields());

        // With -1 as the id the uuid alone selects the row.
        QCOMPARE(SQL::Asset::getAsset(-1, asset.uuid(), true, false).assetID(), asset.assetID());
        QCOMPARE(SQL::Asset::assetType(asset.assetID()), int(Quarn::AssetData::TypeClip));
        // An id of 0 gives type 0, while an id without a row gives -1, so callers can tell the two
        // apart.
        QCOMPARE(SQL::Asset::assetType(0), 0);
        QCOMPARE(SQL::Asset::assetType(999999999), -1);
    }

    void originSiteKnownOnlyByUuidIsInsertedAndLinked()
    {
        Quarn::AssetData asset = newAsset();
        Quarn::SiteData site;
        site.setUuid(QUuid::createUuid());
        site.setLabel(RowTest::unique(QStringLiteral("origin")));
        // The site claims to be local, but as the origin of an asset it must come back as not
        // local, which is checked after the creation.
        site.setLocal(true);
        asset.setOriginSite(site);
        QVERIFY(SQL::Asset::createAsset(asset));
        QVERIFY(asset.originSite().isValid());
        QVERIFY(!asset.originSite().isLocal());
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.sites WHERE uuid = ?",
                            {site.uuid().toString(QUuid::WithoutBraces)}),
                 1);
        QCOMPARE(SQL::Asset::siteForAsset(asset.assetID()), asset.originSite().id());

        // A second asset of the same origin finds the site instead of inserting it again.
        Quarn::AssetData second = newAsset();
        second.setOriginSite(site);
        QVERIFY(SQL::Asset::createAsset(second));
        QCOMPARE(second.originSite().id(), asset.originSite().id());
        QCOMPARE(SQL::Asset::getAsset(second.assetID(), false).originSite().id(), asset.originSite().id());
    }

    void assetWithoutSiteIsLinkedToTheLocalSite()
    {
        // The ids have to be collected before the flags are cleared; afterwards nothing would tell
        // which sites to restore. With the flags cleared, the site created below is the only local
        // one.
        QList<QVariant> others;
        for (const auto& row :
             m_db.client().rows(QStringLiteral("SELECT site_id FROM corvanel.sites WHERE is_local = 1")))
            others.append(row.first());
        for (const QVariant& id : qAsConst(others))
            QVERIFY(m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 0 WHERE site_id = ?"), {id}));
        Quarn::SiteData local;
        local.setLocal(true);
        local.setLabel(QStringLiteral("here"));
        QVERIFY(SQL::Sites::createSite(local));
        // The guard also runs when a failing QVERIFY returns early. It uses others and local by
        // reference, which works because both are declared before it and so are destroyed after
        // it.
        auto restore = qScopeGuard([&] {
            m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 0 WHERE site_id = ?"), {local.id()});
            for (const QVariant& id : qAsConst(others))
                m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 1 WHERE site_id = ?"), {id});
        });

        const Quarn::AssetData asset = createdAsset();
        // Creating the asset writes no site link. This has to be checked before getAsset, because
        // that read is what adds the link to the local site, as the last line of the test shows.
        QCOMPARE(SQL::Asset::siteForAsset(asset.assetID()), -1);
        const Quarn::AssetData read = SQL::Asset::getAsset(asset.assetID(), false);
        QCOMPARE(read.originSite().id(), local.id());
        // The record says not local although the row of that site has is_local = 1.
        QVERIFY(!read.originSite().isLocal());
        QCOMPARE(SQL::Asset::siteForAsset(asset.assetID()), local.id());
    }

    void typeIDComesFromTheTableOfTheKind()
    {
        const Quarn::AssetData sequence = createdAsset(Quarn::AssetData::TypeSequence);
        QVERIFY(m_db.exec("INSERT INTO quarn_bins.sequences (asset_id) VALUES (?)", {sequence.assetID()}));
        // count returns the number the statement selects, so it serves here to fetch an id rather
        // than a number of rows.
        const int sequenceID
            = m_db.count("SELECT sequence_id FROM quarn_bins.sequences WHERE asset_id = ?", {sequence.assetID()});
        const Quarn::AssetData readSequence = SQL::Asset::getAsset(sequence.assetID(), false);
        QCOMPARE(readSequence.assetType(), int(Quarn::AssetData::TypeSequence));
        QCOMPARE(readSequence.assetTypeID(), sequenceID);

        const Quarn::AssetData clip = createdAsset(Quarn::AssetData::TypeClip);
        // No row was added for this clip in a table of its kind, so its type id stays at -1.
        QCOMPARE(SQL::Asset::getAsset(clip.assetID(), false).assetTypeID(), -1);
        // basicOnly reads the row alone.
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::Asset::getAsset(sequence.assetID(), QUuid(), true, false).assetTypeID(), -1);
        QCOMPARE(RowTest::statementCount(log), 1);
    }

    void missingAssetsGiveDefaultRecords()
    {
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        // An id of 0, or -1 together with a null uuid, leaves nothing to look up, so the default
        // record comes back without a statement. The count has to be taken before the next
        // lookups, which do reach the server.
        QCOMPARE(SQL::Asset::getAsset(0, false).assetID(), -1);
        QCOMPARE(SQL::Asset::getAsset(-1, QUuid(), false, false).assetID(), -1);
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(SQL::Asset::getAsset(999999999, false).assetID(), -1);
        const QUuid uuid = QUuid::createUuid();
        QCOMPARE(SQL::Asset::getAsset(-1, uuid, false, false).assetID(), -1);
        QVERIFY(log.debugs().contains("SQL::Asset::getAsset: no asset for id:999999999"));
        QVERIFY(
            log.debugs().contains("SQL::Asset::getAsset: no asset for uuid:" + uuid.toString(QUuid::WithoutBraces)));
    }

    // The result column holds the number of a Database::UpdateResult. 2 goes with the rows in
    // which no field but the revision could differ, and the revision may still move on, as the row
    // that marks only the revision shows. Each asset starts at revision 1, so an expected 2 means
    // one bump.
    void updatesAndRevisions_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("revision");
        QTest::newRow("changed comment bumps") << "comment" << 1 << 2;
        QTest::newRow("same comment changes nothing") << "same comment" << 2 << 1;
        QTest::newRow("only the revision marked still bumps") << "revision" << 2 << 2;
        QTest::newRow("changed custom value bumps") << "custom" << 1 << 2;
        QTest::newRow("explicit revision is written, not bumped") << "explicit" << 1 << 7;
    }

    void updatesAndRevisions()
    {
        QFETCH(QString, change);
        QFETCH(int, result);
        QFETCH(int, revision);
        Quarn::AssetData asset = createdAsset();
        bool explicitRevision = false;
        if (change == "comment") {
            asset.setComment(asset.comment() + QStringLiteral(" changed"));
        } else if (change == "same comment") {
            // Marks the comment as set while its value stays the same: the update must notice that
            // nothing differs and leave the revision at 1.
            asset.markFieldSet(Quarn::AssetData::FieldComment);
        } else if (change == "revision") {
            asset.markFieldSet(Quarn::AssetData::FieldRevision);
        } else if (change == "custom") {
            asset.setCustomValue("cf_ratio", 2.5);
        } else {
            // With explicitRevision the 7 is stored as given, neither replaced by 1 + 1 nor raised
            // to 8.
            asset.setRevision(7);
            explicitRevision = true;
        }
        // The cast is needed because QCOMPARE wants both sides of one type and the data column
        // holds an int.
        QCOMPARE(int(SQL::Asset::updateAsset(asset, explicitRevision)), result);
        QCOMPARE(column("revision", asset.assetID()).toInt(), revision);
        QCOMPARE(asset.revision(), revision);
        // The marks are cleared in each of these cases, also when the update found nothing to
        // change.
        QVERIFY(!asset.hasSetFields());
    }

    void updateWithoutIdFails()
    {
        Quarn::AssetData asset = newAsset();
        DatabaseTest::LogCapture log;
        QCOMPARE(SQL::Asset::updateAsset(asset, false), Database::UpdateResult::Failed);
        QCOMPARE(log.warnings(), QStringList{"SQL::Asset::updateAsset - no asset id - can't update fields"});
    }

    // Stored revisions that are not positive must restart at 1. Adding one would not do: NULL + 1
    // stays NULL in SQL, and -4 + 1 gives -3.
    void revisionOfNothingBecomesOne_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("negative") << QVariant(-4);
    }

    void revisionOfNothingBecomesOne()
    {
        QFETCH(QVariant, stored);
        const Quarn::AssetData asset = createdAsset();
        // last_modified is emptied as well, so that finding it filled later proves that
        // updateRevision wrote it.
        QVERIFY(m_db.exec("UPDATE corvanel.assets SET revision = ?, last_modified = NULL WHERE asset_id = ?",
                          {stored, asset.assetID()}));
        QCOMPARE(SQL::Asset::updateRevision(asset.assetID()), 1);
        QCOMPARE(column("revision", asset.assetID()).toInt(), 1);
        QVERIFY(!column("last_modified", asset.assetID()).isNull());
        QCOMPARE(SQL::Asset::updateRevision(asset.assetID()), 2);
        // -1 reports that there was no revision to raise, both for an id without a row and for 0.
        QCOMPARE(SQL::Asset::updateRevision(999999999), -1);
        QCOMPARE(SQL::Asset::updateRevision(0), -1);
    }

    // Four threads raise the revision of one asset 25 times each. Starting at 1, the 100 bumps
    // must hand out 100 different numbers and end at 101; if two threads read the same old value,
    // a number would appear twice and the final revision would be too low.
    void concurrentBumpsNeverShareARevision()
    {
        const Quarn::AssetData asset = createdAsset();
        const int assetID = asset.assetID();
        const int threads = 4;
        const int bumps = 25;
        QMutex lock;
        QList<int> revisions;
        std::vector<std::unique_ptr<QThread>> running;
        for (int t = 0; t < threads; ++t) {
            // The lambda refers to lock, revisions and assetID by reference, so these have to
            // outlive the threads. Each thread gathers its numbers in mine and takes the lock just
            // once at the end; holding it around the bumps would make them run one after another
            // and test nothing.
            running.emplace_back(QThread::create([&] {
                QList<int> mine;
                for (int i = 0; i < bumps; ++i)
                    mine.append(SQL::Asset::updateRevision(assetID));
                QMutexLocker locker(&lock);
                revisions += mine;
            }));
            running.back()->start();
        }
        // The threads must have finished before revisions is read without the lock below.
        for (auto& thread : running)
            QVERIFY(thread->wait(120000));
        QCOMPARE(revisions.size(), threads * bumps);
        QCOMPARE(QSet<int>(revisions.cbegin(), revisions.cend()).size(), threads * bumps);
        // A single failed bump would still pass the check for distinct numbers, since one -1 is
        // distinct too.
        QVERIFY(!revisions.contains(-1));
        QCOMPARE(column("revision", assetID).toInt(), 1 + threads * bumps);
    }

    void fileLinks()
    {
        const Quarn::FileData file = RowTest::storedFile();
        const int fileID = file.fileID();
        const Quarn::AssetData other = createdAsset();
        // The stored file already has its plain link, the row without a clip or an image. The next
        // step depends on it.
        QCOMPARE(linkRows("file_id = ? AND clip_id IS NULL AND image_id IS NULL", {fileID}), 1);

        // A file that has its plain link gets it updated, not a second one.
        QVERIFY(SQL::Asset::ensureLinks(fileID, other.assetID()));
        QCOMPARE(linkRows("file_id = ?", {fileID}), 1);
        QCOMPARE(linkRows("file_id = ? AND asset_id = ?", {fileID, other.assetID()}), 1);

        // Keeps clip ids of parallel runs apart and within an int: pid 4321 gives 1999995679. The
        // check below confirms that the clip has no link yet.
        const int clipID = 2000000000 - int(QCoreApplication::applicationPid() % 1000000);
        QVERIFY(!SQL::Asset::clipHasLinks(clipID));
        QVERIFY(SQL::Asset::ensureLinks(fileID, other.assetID(), clipID));
        QCOMPARE(linkRows("file_id = ? AND clip_id = ?", {fileID, clipID}), 1);
        QVERIFY(SQL::Asset::clipHasLinks(clipID));
        QVERIFY(SQL::Asset::fileHasLinks(fileID));
        QVERIFY(!SQL::Asset::fileHasLinks(999999999));

        DatabaseTest::LogCapture log;
        // With -1 for everything besides the file there is nothing to link, and a file id of 0 is
        // no file: each call fails with one warning. An asset or clip id of 0, tried after the log
        // is cleared, fails without any.
        QVERIFY(!SQL::Asset::ensureLinks(fileID, -1, -1, -1));
        QVERIFY(!SQL::Asset::ensureLinks(0, other.assetID(), -1, -1));
        QCOMPARE(log.warnings().size(), 2);
        log.clear();
        QVERIFY(!SQL::Asset::ensureLinks(fileID, 0));
        QVERIFY(!SQL::Asset::ensureLinks(fileID, other.assetID(), 0));
        QVERIFY(log.warnings().isEmpty());
    }

    void siteLinkIsWrittenOnce()
    {
        const Quarn::AssetData asset = createdAsset();
        Quarn::SiteData site;
        QVERIFY(SQL::Sites::createSite(site));
        QVERIFY(SQL::Asset::linkToSite(asset.assetID(), site.id()));
        DatabaseTest::LogCapture log;
        // Linking the same pair again counts as success; it logs a message and leaves the single
        // row in place.
        QVERIFY(SQL::Asset::linkToSite(asset.assetID(), site.id()));
        QCOMPARE(log.count(QtWarningMsg, "Asset::linkToSite: already have link"), 1);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.link_assets_sites WHERE asset_id = ?", {asset.assetID()}),
                 1);
        QVERIFY(!SQL::Asset::linkToSite(asset.assetID(), 0));
    }

    // When a file moves to another asset, its former asset goes, together with the links of the
    // file. No link to the primary asset is made here, so a caller that wants one has to add it
    // after this call.
    void fileJoiningAnotherAssetLosesItsOwn()
    {
        const Quarn::FileData file = RowTest::storedFile();
        const int ownAsset = file.assetData().assetID();
        const Quarn::AssetData primary = createdAsset();
        QVERIFY(SQL::Asset::deleteAssetForFile(file.fileID(), primary.assetID()));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {ownAsset}), 0);
        QCOMPARE(linkRows("file_id = ?", {file.fileID()}), 0);

        const Quarn::FileData joined = RowTest::storedFile();
        DatabaseTest::LogCapture log;
        // Here the asset to join is the one the file already has. The call must refuse, since
        // deleting it would remove the very asset the file is meant to keep.
        QVERIFY(!SQL::Asset::deleteAssetForFile(joined.fileID(), joined.assetData().assetID()));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {joined.assetData().assetID()}),
                 1);
    }

    void deleteTakesTheVendorDataAlong()
    {
        Quarn::AssetData asset = newAsset();
        Quarn::VendorData data;
        data.setVendor(QStringLiteral("vendor"));
        // The unique key lets the count at the end speak for this entry alone.
        data.setKey(RowTest::unique(QStringLiteral("asset-vendor")));
        data.setValue(QVariantMap{{"a", 1}});
        asset.setVendorData({data});
        QVERIFY(SQL::Asset::createAsset(asset));
        QCOMPARE(asset.vendorData().size(), 1);
        QVERIFY(isPositiveID(asset.vendorData().first().id()));
        // Shows that the entry was really stored; without this, finding no row after the deletion
        // would prove nothing.
        QCOMPARE(SQL::VendorData::getForAsset(asset.assetID()).size(), 1);

        QVERIFY(SQL::Asset::deleteAsset(asset.assetID()));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {asset.assetID()}), 0);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.vendor_data WHERE item_key = ?", {data.key()}), 0);
        QVERIFY(!SQL::Asset::deleteAsset(0));
    }
};

RIZIVE_TEST(AssetRowsTest)
#include "AssetRowsTest.moc"
