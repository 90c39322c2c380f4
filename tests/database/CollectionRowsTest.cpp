/*
 * Checks the collection, image and image-sequence SQL functions by calling them and then comparing
 * both their results and the rows that direct queries through m_db find. Each test slot builds its
 * own rows, so the slots don't depend on each other's order; they share the asset id counter, the
 * database and the helpers for building, counting and refusing members. A collection object
 * carries its database id and a set of changed fields, and much of the checking follows these
 * through create, read and update. Failure cases first plant a row in refused_rows, then expect
 * the tables to look as they did before the call.
 */
#include "database/collection/CollectionRows.h"

#include "RowTestSupport.h"
#include "database/asset/AssetRows.h"
#include "database/collection/ImageRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Asset collections and image rows against the test MariaDB server. A member whose asset is listed in
// corvanel.refused_rows cannot be stored (testing/sql), which makes a creation or an update fail half-way.
class CollectionRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Counts up across all slots, so no two members get the same asset id within a run. The
    // process id keeps runs apart: process 12345 gives 1950000000 + 2345 * 1000 + 1 = 1952345001
    // first. Each process has room for 999 ids before it reaches the next one's range, and the
    // largest stay below the limit of a 32-bit int.
    int m_nextAsset = 0;

    // Asset ids of members: the collection tables hold only the ids.
    int newAssetID() { return 1950000000 + int(QCoreApplication::applicationPid() % 10000) * 1000 + ++m_nextAsset; }

    // The result has no database id yet, as creation demands. Asset 7 becomes a clip member named
    // "m7"; an empty list gives a collection with a name and no members.
    Quarn::AssetCollectionData newCollection(const QList<int>& assets)
    {
        Quarn::AssetCollectionData collection;
        collection.setName(RowTest::unique("collection"));
        for (int asset : assets)
            collection.addMember(
                Quarn::AssetCollectionMember(asset, Quarn::AssetData::TypeClip, QStringLiteral("m%1").arg(asset)));
        return collection;
    }

    // Counts link rows directly, so it also includes members without an asset, whose
    // linked_asset_id is NULL.
    int members(int collection)
    {
        return m_db.count("SELECT COUNT(*) FROM corvanel.asset_collection_links WHERE linked_collection_id = ?",
                          {collection});
    }

    // Must run before the write that is meant to fail. A failing QVERIFY in here leaves only this
    // helper, not the calling slot.
    void refuse(int asset)
    {
        QVERIFY(m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('asset_collection_links', ?)",
                          {asset}));
    }

private slots:

    void createAndRead()
    {
        const int a = newAssetID();
        const int b = newAssetID();
        Quarn::AssetCollectionData collection = newCollection({a, b});
        // A member may exist without an asset: id 0 is stored as NULL and comes back as -1, which
        // the checks below follow through both steps.
        collection.addMember(Quarn::AssetCollectionMember(0, 0, QStringLiteral("no asset")));
        QVERIFY(SQL::AssetCollection::createAssetCollection(collection));
        QVERIFY(isPositiveID(collection.id()));
        QVERIFY(!collection.uuid().isNull());
        // Creation generates the uuid itself and marks the field as set on the caller's object.
        QVERIFY(collection.isFieldSet(Quarn::AssetCollectionData::FieldUuid));
        QCOMPARE(m_db.scalar("SELECT collection_uuid FROM corvanel.asset_collections WHERE collection_id = ?",
                             {collection.id()})
                     .toString(),
                 collection.uuid().toString(QUuid::WithoutBraces));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.asset_collection_links WHERE linked_collection_id = ? AND "
                            "linked_asset_id IS NULL",
                            {collection.id()}),
                 1);

        const Quarn::AssetCollectionData read = SQL::AssetCollection::getAssetCollection(collection.id());
        QCOMPARE(read.id(), collection.id());
        QCOMPARE(read.uuid(), collection.uuid());
        QCOMPARE(read.name(), collection.name());
        QCOMPARE(read.members().size(), 3);
        QCOMPARE(read.members().at(0).assetID, a);
        QCOMPARE(read.members().at(0).assetType, int(Quarn::AssetData::TypeClip));
        QCOMPARE(read.members().at(2).assetID, -1);
        // A freshly read object has all its fields marked as set, not none. An update of it
        // therefore writes, even if nothing was modified in between.
        QCOMPARE(read.setFields(), (QSet<int>{1, 2, 3}));

        // Searching by one asset must still load the whole collection: three members, not just the
        // one that matched.
        const QList<Quarn::AssetCollectionData> ofAsset = SQL::AssetCollection::collectionsOfAsset(a);
        QCOMPARE(ofAsset.size(), 1);
        QCOMPARE(ofAsset.first().members().size(), 3);
        // An unknown id yields an object without set fields rather than an error, so callers have
        // to check for that.
        QVERIFY(!SQL::AssetCollection::getAssetCollection(999999999).isFieldSet(1));
        QCOMPARE(SQL::AssetCollection::getAssetCollection(0).id(), -1);
    }

    void collectionWithAnIdIsNotCreatedAgain()
    {
        Quarn::AssetCollectionData collection = newCollection({newAssetID()});
        collection.setID(5);
        DatabaseTest::LogCapture log;
        // Statements reach the log only with query debugging on; without it the count of 0 below
        // would prove nothing.
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::AssetCollection::createAssetCollection(collection));
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(log.count(QtWarningMsg, "can't create if already have database id"), 1);
    }

    void storedTypeBelowOneReadsAsNone()
    {
        // Starts without members, so the row inserted by hand is the only one and first() is sure
        // to find it.
        Quarn::AssetCollectionData collection = newCollection({});
        QVERIFY(SQL::AssetCollection::createAssetCollection(collection));
        QVERIFY(m_db.exec("INSERT INTO corvanel.asset_collection_links (linked_collection_id, linked_asset_id, "
                          "linked_asset_type, name) VALUES (?, ?, -3, 'odd')",
                          {collection.id(), newAssetID()}));
        QCOMPARE(SQL::AssetCollection::getAssetCollection(collection.id()).members().first().assetType, 0);
    }

    void assetInTwoCollections()
    {
        // The shared asset stands first in one collection and second in the other, so a match
        // can't depend on its position.
        const int shared = newAssetID();
        Quarn::AssetCollectionData first = newCollection({shared, newAssetID()});
        Quarn::AssetCollectionData second = newCollection({newAssetID(), shared});
        QVERIFY(SQL::AssetCollection::createAssetCollection(first));
        QVERIFY(SQL::AssetCollection::createAssetCollection(second));
        const QList<Quarn::AssetCollectionData> collections = SQL::AssetCollection::collectionsOfAsset(shared);
        QCOMPARE(collections.size(), 2);
        // Two members each shows that the rows of both collections were neither merged nor cut
        // down to the shared asset.
        for (const Quarn::AssetCollectionData& collection : collections)
            QCOMPARE(collection.members().size(), 2);
    }

    void updates()
    {
        Quarn::AssetCollectionData collection = newCollection({newAssetID(), newAssetID()});
        QVERIFY(SQL::AssetCollection::createAssetCollection(collection));
        Quarn::AssetCollectionData read = SQL::AssetCollection::getAssetCollection(collection.id());
        // The member count stays 2 whether rows are kept or replaced; only a higher smallest
        // link_id reveals that the old links were deleted and inserted again.
        const int linkBefore = m_db.count("SELECT MIN(link_id) FROM corvanel.asset_collection_links WHERE "
                                          "linked_collection_id = ?",
                                          {collection.id()});
        QCOMPARE(SQL::AssetCollection::updateAssetCollection(read), Database::UpdateResult::Changed);
        // A successful update clears the set fields, which is why the repeated call further down
        // returns Unchanged without sending a statement.
        QVERIFY(!read.hasSetFields());
        QCOMPARE(members(collection.id()), 2);
        QVERIFY(m_db.count("SELECT MIN(link_id) FROM corvanel.asset_collection_links WHERE linked_collection_id = ?",
                           {collection.id()})
                > linkBefore); // the members were written anew

        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::AssetCollection::updateAssetCollection(read), Database::UpdateResult::Unchanged);
        QCOMPARE(RowTest::statementCount(log), 0);

        read.setName(QStringLiteral("renamed"));
        // Added to the two members already in the object, since an update writes the full member
        // list: 2 + 1 = 3 links.
        read.addMember(Quarn::AssetCollectionMember(newAssetID(), 2, "image"));
        QCOMPARE(SQL::AssetCollection::updateAssetCollection(read), Database::UpdateResult::Changed);
        QCOMPARE(m_db.scalar("SELECT name FROM corvanel.asset_collections WHERE collection_id = ?", {collection.id()})
                     .toString(),
                 QStringLiteral("renamed"));
        QCOMPARE(members(collection.id()), 3);

        Quarn::AssetCollectionData unsaved;
        // Setting a name gives the object something to write, so Failed comes from the absent id
        // and can't be confused with Unchanged.
        unsaved.setName("x");
        QCOMPARE(SQL::AssetCollection::updateAssetCollection(unsaved), Database::UpdateResult::Failed);
    }

    void failedMemberLeavesTheCollectionAsItWas()
    {
        const int refused = newAssetID();
        refuse(refused);
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;

        // The storable member comes before the refused one, so the creation has valid work to
        // undo. Neither the collection row nor an id on the object may remain.
        Quarn::AssetCollectionData created = newCollection({newAssetID(), refused});
        QVERIFY(!SQL::AssetCollection::createAssetCollection(created));
        QCOMPARE(created.id(), -1);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.asset_collections WHERE name = ?", {created.name()}), 0);

        Quarn::AssetCollectionData collection = newCollection({newAssetID(), newAssetID()});
        QVERIFY(SQL::AssetCollection::createAssetCollection(collection));
        // Kept before setName overwrites it, to compare with the stored name after the failed
        // update.
        const QString name = collection.name();
        collection.setName(QStringLiteral("never"));
        collection.addMember(Quarn::AssetCollectionMember(refused, 3, "refused"));
        QCOMPARE(SQL::AssetCollection::updateAssetCollection(collection), Database::UpdateResult::Failed);
        // The fields stay set after a failure, so the object still knows what has not been saved.
        QVERIFY(collection.isFieldSet(Quarn::AssetCollectionData::FieldMembers));
        QCOMPARE(m_db.scalar("SELECT name FROM corvanel.asset_collections WHERE collection_id = ?", {collection.id()})
                     .toString(),
                 name);
        QCOMPARE(members(collection.id()), 2);
    }

    void deleteTakesTheMembersAlong()
    {
        Quarn::AssetCollectionData collection = newCollection({newAssetID(), newAssetID()});
        QVERIFY(SQL::AssetCollection::createAssetCollection(collection));
        QVERIFY(SQL::AssetCollection::deleteAssetCollection(collection));
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.asset_collections WHERE collection_id = ?", {collection.id()}),
            0);
        QCOMPARE(members(collection.id()), 0);
        DatabaseTest::LogCapture log;
        // A default-constructed collection has no id; deleting it returns false with a warning.
        QVERIFY(!SQL::AssetCollection::deleteAssetCollection(Quarn::AssetCollectionData()));
        QCOMPARE(log.count(QtWarningMsg, "can't delete if we have no database id"), 1);
    }

    void images_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted with its asset") << false;
        // The image row goes with its asset or not at all.
        QTest::newRow("asset refused, image kept") << true;
    }
    // Runs once for each row of images_data. With refused false, image and asset both disappear
    // and the lookups give -1; with true, deleteImage returns false and both rows are still found.
    void images()
    {
        QFETCH(bool, refused);
        Quarn::AssetData asset;
        asset.setAssetType(Quarn::AssetData::TypeImage);
        QVERIFY(SQL::Asset::createAsset(asset));
        QVERIFY(m_db.exec("INSERT INTO corvanel.images (asset_id) VALUES (?)", {asset.assetID()}));
        const int imageID = m_db.count("SELECT image_id FROM corvanel.images WHERE asset_id = ?", {asset.assetID()});
        QCOMPARE(SQL::Image::imageOfAsset(asset.assetID()), imageID);
        // For an image asset, assetTypeID is looked up from the images table and equals image_id,
        // not the asset's own id.
        QCOMPARE(SQL::Asset::getAsset(asset.assetID(), false).assetTypeID(), imageID);
        QCOMPARE(SQL::Image::imageOfAsset(999999999), -1);
        if (refused)
            QVERIFY(m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('assets', ?)",
                              {asset.assetID()}));

        Quarn::ImageEssenceData image;
        image.setEssenceID(imageID);
        image.setAssetData(asset);
        DatabaseTest::LogCapture log;
        QCOMPARE(SQL::Image::deleteImage(image), !refused);
        QCOMPARE(SQL::Image::imageOfAsset(asset.assetID()), refused ? imageID : -1);
        QCOMPARE(SQL::Asset::assetType(asset.assetID()), refused ? int(Quarn::AssetData::TypeImage) : -1);
        // Lifts the refusal so that the kept asset row can be deleted again.
        if (refused)
            QVERIFY(m_db.exec("DELETE FROM corvanel.refused_rows WHERE table_name = 'assets' AND row_id = ?",
                              {asset.assetID()}));
    }

    void framesOfImageSequences()
    {
        QVERIFY(m_db.exec("INSERT INTO corvanel.video_essence (file_id, is_image_sequence) VALUES (1900000101, 1)"));
        // Picks the row just inserted by taking the highest id of its kind, which relies on ids
        // growing and on no one else inserting meanwhile.
        const int sequence
            = m_db.count("SELECT MAX(video_essence_id) FROM corvanel.video_essence WHERE is_image_sequence = 1");
        // Four rows give three results: the repeated 12 collapses in the set and the NULL file
        // reads as -1.
        QVERIFY(m_db.exec("INSERT INTO corvanel.link_video_essence_frames (video_essence_id, file_id) VALUES (?, 11), "
                          "(?, 12), (?, 12), (?, NULL)",
                          {sequence, sequence, sequence, sequence}));
        QCOMPARE(SQL::ImageSequenceSQL::imageFilesForVideoEssence(sequence), (QSet<int>{11, 12, -1}));

        QVERIFY(m_db.exec("INSERT INTO corvanel.video_essence (file_id, is_image_sequence) VALUES (1900000102, 0)"));
        const int movie
            = m_db.count("SELECT MAX(video_essence_id) FROM corvanel.video_essence WHERE is_image_sequence = 0");
        DatabaseTest::LogCapture log;
        QVERIFY(SQL::ImageSequenceSQL::imageFilesForVideoEssence(movie).isEmpty());
        QCOMPARE(log.count(QtWarningMsg, "called for non-image sequence essence"), 1);
        // Drops the warning from the movie, so the next check sees only what the unknown id
        // causes. An unknown id is silent, while 0 is reported as invalid; both return an empty
        // set.
        log.clear();
        QVERIFY(SQL::ImageSequenceSQL::imageFilesForVideoEssence(999999999).isEmpty());
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(SQL::ImageSequenceSQL::imageFilesForVideoEssence(0).isEmpty());
        QCOMPARE(log.count(QtWarningMsg, "called with invalid essence id"), 1);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or its
// meta-object code would be missing.
RIZIVE_TEST(CollectionRowsTest)
#include "CollectionRowsTest.moc"
