/*
 * Stores clips with SQL::Clip::createClip(), removes them with deleteClip() and compares row
 * counts before and after. rowsOf() condenses the clip's own rows into six numbers, all 1 for a
 * fresh clip and all 0 after a full deletion; the media rows are checked apart, because the second
 * argument of deleteClip() decides about them. The deletion works from the record it is given,
 * including the file locations and tags in it, so several tests prepare both the rows and the
 * record. Failures are provoked through refused_rows, and the same clip is then deleted again
 * without the refusal.
 */
#include "database/clip/ClipDeletion.h"

#include "RowTestSupport.h"
#include "database/clip/ClipRows.h"
#include "database/clip/MetaDataRows.h"
#include "database/file/FileRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Clip deletion against the test MariaDB server: what goes and what stays with and without the files,
// virtual clips, and the one transaction: a statement made to fail by a trigger (rows listed in
// corvanel.refused_rows, testing/sql) leaves the clip as it was. Also deletions on two threads at once.
class ClipDeletionTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int count(const QString& statement, const QList<QVariant>& values) { return m_db.count(statement, values); }

    // The clip gets a capture and metadata of its own, so that nothing else holds them and a
    // deletion may take them too. After createClip() the record carries the new ids, which the
    // checks use once the rows are gone.
    Quarn::ClipData createdClip(int videos = 1, int audios = 1)
    {
        Quarn::ClipData clip = RowTest::clipRecord(RowTest::unique(QStringLiteral("doomed")), videos, audios);
        if (!SQL::Clip::createClip(clip, false))
            QTest::qFail("the clip could not be created", __FILE__, __LINE__);
        return clip;
    }

    // Every row that a deletion without files removes, counted.
    QList<int> rowsOf(const Quarn::ClipData& clip)
    {
        // The order is clip, asset, metadata, chain, chunk group, link of the clip to its chunk
        // group. A result of {0, 0, 1, 0, 0, 0}, for example, says that the metadata row was left
        // behind.
        return {count("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?", {clip.clipID()}),
                count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {clip.assetData().assetID()}),
                count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clip_meta_id = ?",
                      {clip.metadata().metadataID()}),
                count("SELECT COUNT(*) FROM corvanel.chains WHERE chain_id = ?", {clip.capture().captureID()}),
                count("SELECT COUNT(*) FROM corvanel.chunk_groups WHERE chunk_group_id = ?",
                      {clip.capture().chunkGroupID()}),
                count("SELECT COUNT(*) FROM corvanel.link_chunk_groups_files WHERE clip_id = ?", {clip.clipID()})};
    }

    int newLocation()
    {
        // The new row is found as the one with the highest id, which holds as long as nothing else
        // inserts a location in between. A failed insert gives -1.
        if (!m_db.exec("INSERT INTO corvanel.media_space_locations (path) VALUES (?)", {RowTest::unique("location")}))
            return -1;
        return count("SELECT MAX(media_space_location_id) FROM corvanel.media_space_locations", {});
    }

    bool locationExists(int id)
    {
        return count("SELECT COUNT(*) FROM corvanel.media_space_locations WHERE media_space_location_id = ?", {id})
            == 1;
    }

    bool fileExists(int id) { return count("SELECT COUNT(*) FROM corvanel.files WHERE file_id = ?", {id}) == 1; }

private slots:

    void clipWithoutIdRunsNothing()
    {
        Quarn::ClipData clip;
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        // The new record has no clip id yet. The deletion must say false without running a
        // statement; the debug setting above makes statements visible to the count.
        QVERIFY(!SQL::Clip::deleteClip(clip));
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void withoutFilesTheMediaStays()
    {
        const Quarn::ClipData clip = createdClip();
        // Checked before the deletion too: zeros afterwards would prove nothing if a row had been
        // missing from the start.
        QCOMPARE(rowsOf(clip), (QList<int>{1, 1, 1, 1, 1, 1}));
        const int file = clip.fileID();
        QVERIFY(SQL::Clip::deleteClip(clip));
        QCOMPARE(rowsOf(clip), (QList<int>{0, 0, 0, 0, 0, 0}));
        // rowsOf() does not cover the link between chain and chunk group, so it is counted here.
        QCOMPARE(
            count("SELECT COUNT(*) FROM corvanel.link_chains_groups WHERE chain_id = ?", {clip.capture().captureID()}),
            0);
        // Without the second argument the file, its essence row and its asset link remain, even
        // though the clip and asset they name are gone.
        QVERIFY(fileExists(file));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clip.clipID()}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ?", {file}), 1);
    }

    void sharedMetadataAndCaptureStay()
    {
        const Quarn::ClipData first = createdClip();
        Quarn::ClipData second = RowTest::clipRecord(RowTest::unique("sharing"), 1, 0);
        // The second clip takes over the stored metadata and capture, ids included. Passing true
        // to createClip() adds it to the chunk group that exists already, and linkToFile() ties it
        // to the shared metadata.
        second.setMetadata(first.metadata());
        second.setCapture(first.capture());
        QVERIFY(SQL::Clip::createClip(second, true));
        SQL::MetaData::linkToFile(second.clipID(), first.metadata().metadataID());
        DatabaseTest::LogCapture log;
        // Deleting the first clip must leave the metadata and the chain, since the second still
        // uses them.
        QVERIFY(SQL::Clip::deleteClip(first));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clip_meta_id = ?",
                       {first.metadata().metadataID()}),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.chains WHERE chain_id = ?", {first.capture().captureID()}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?", {second.clipID()}), 1);
        // Now the last user goes, and the shared rows go with it: the same metadata, chain and
        // chunk group that were kept a moment ago count 0.
        QVERIFY(SQL::Clip::deleteClip(second));
        QCOMPARE(rowsOf(second), (QList<int>{0, 0, 0, 0, 0, 0}));
    }

    void virtualClipRemovesOnlyItsOwnLink()
    {
        const Quarn::ClipData parent = createdClip(1, 0);
        Quarn::ClipData child = createdClip(0, 0);
        QVERIFY(m_db.exec("UPDATE corvanel.clips SET virtual_parent_clip_id = ? WHERE clip_id = ?",
                          {parent.clipID(), child.clipID()}));
        // The record was made before the update above, so the parent has to be set in it as well.
        // With the parent's essences the child now names the parent's file without having one
        // itself.
        child.setVirtualParentClipID(parent.clipID());
        child.setVideoEssences(parent.videoEssences());
        const int file = parent.fileID();
        QVERIFY(m_db.exec("INSERT INTO corvanel.link_files_assets (file_id, asset_id, clip_id) VALUES (?, ?, ?)",
                          {file, child.assetData().assetID(), child.clipID()}));
        // One link row comes from creating the parent, the other is the child's, inserted above.
        // Both have the same file and differ in asset and clip.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ?", {file}), 2);

        QVERIFY(SQL::Clip::deleteClip(child));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ?", {file}), 1);
        // It is the parent's row that has to remain; the count of 1 just before would not tell
        // which of the two went.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id = ?", {parent.clipID()}), 1);

        // A clip that is not virtual keeps the link rows of its files.
        QVERIFY(SQL::Clip::deleteClip(parent));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ?", {file}), 1);
    }

    void withFilesTheMediaGoesOnce()
    {
        Quarn::ClipData clip = createdClip(1, 1);
        // Both essences in the video's file; that file is online at one location and archived at another,
        // which also holds a file of someone else.
        const int file = clip.fileID();
        const int audioFile = clip.audioEssences().first().fileID();
        // The first location holds just this clip's file and must vanish with it. The second also
        // holds the stranger's file and must stay, although the archive row of the deleted file
        // goes.
        const int alone = newLocation();
        const int shared = newLocation();
        const Quarn::FileData stranger = RowTest::storedFile();
        QVERIFY(m_db.exec("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)",
                          {file, alone}));
        QVERIFY(
            m_db.exec("INSERT INTO corvanel.archive_file_locations (file_id, media_space_location_id) VALUES (?, ?)",
                      {file, shared}));
        QVERIFY(m_db.exec("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)",
                          {stranger.fileID(), shared}));
        const QString tag = RowTest::unique("tag");
        QVERIFY(m_db.exec("INSERT INTO corvanel.vaulk_tags (tag) VALUES (?)", {tag}));

        // A copy of the video's location is filled in and then given to both essences, so video
        // and audio name the same file with the same places and the same tag.
        Quarn::FileLocationData location = clip.videoEssences().first().fileLocation();
        location.setLocations({Quarn::LocationData(file, alone, false, "space", QUuid(), QString(), "a/b.mov")});
        location.setArchiveLocations({Quarn::LocationData(file, shared, true, "space", QUuid(), QString(), "a/b.mov")});
        Quarn::BackupLocationData backup;
        // The stored tag is tied to the clip by nothing but this entry in the record, so its
        // removal shows that the deletion reads the backup locations from there.
        backup.setTag(tag);
        location.setBackupLocations({backup});
        clip.videoEssences().first().setFileLocation(location);
        clip.audioEssences().first().setFileLocation(location);

        // A placeholder of the clip's asset goes; a real file of the asset that no essence names stays.
        Quarn::FileData placeholder;
        placeholder.setPlaceholder(true);
        QVERIFY(SQL::FileData::createFileData(placeholder, true));
        Quarn::FileData extra = RowTest::storedFile();
        // Both files now belong to the clip's asset and no essence names either. The one
        // difference that decides is the placeholder mark.
        QVERIFY(m_db.exec("UPDATE corvanel.files SET asset_id = ? WHERE file_id IN (?, ?)",
                          {clip.assetData().assetID(), placeholder.fileID(), extra.fileID()}));

        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(SQL::Clip::deleteClip(clip, true));
        int fileDeletes = 0;
        // Adds 1 for each logged statement that deletes from the files table and contains this
        // file's id. Two essences name the file, yet it may be deleted once; working through the
        // essences without dropping repeats would give 2.
        for (const QString& statement : RowTest::statements(log))
            fileDeletes += statement.contains(QStringLiteral("DELETE FROM corvanel.files WHERE file_id = ?"))
                && statement.contains(QString::number(file));
        QCOMPARE(fileDeletes, 1);
        QVERIFY(!fileExists(file));
        QVERIFY(fileExists(audioFile)); // no essence names it any more, but it was not the essences' file
        QVERIFY(!fileExists(placeholder.fileID()));
        QVERIFY(fileExists(extra.fileID()));
        // A location goes when its last file has gone, and stays while another file is in it.
        QVERIFY(!locationExists(alone));
        QVERIFY(locationExists(shared));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.archive_file_locations WHERE file_id = ?", {file}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.vaulk_tags WHERE tag = ?", {tag}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clip.clipID()}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.audio_essence WHERE clip_id = ?", {clip.clipID()}), 0);
        QCOMPARE(rowsOf(clip), (QList<int>{0, 0, 0, 0, 0, 0}));
    }

    void failedStepRollsTheWholeDeletionBack_data()
    {
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<bool>("withFiles");
        // The first and the last step are both tried: a refusal at the start must end the work,
        // and one at the end must undo everything before it. The third row adds the file deletions
        // to what has to be undone.
        QTest::newRow("clip row, first step") << "clips" << false;
        QTest::newRow("asset row, last step") << "assets" << false;
        QTest::newRow("asset row after the files") << "assets" << true;
    }

    void failedStepRollsTheWholeDeletionBack()
    {
        QFETCH(QString, refusedTable);
        QFETCH(bool, withFiles);
        const Quarn::ClipData clip = createdClip(1, 1);
        // The refusal needs the id that belongs to the chosen table, the clip's id for clips and
        // the asset's id for assets.
        const int refused = refusedTable == "clips" ? clip.clipID() : clip.assetData().assetID();
        QVERIFY(
            m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES (?, ?)", {refusedTable, refused}));
        const int file = clip.fileID();
        // Remembered before the attempt, to be compared after the failure and again after the
        // successful deletion without files.
        const int essences = count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clip.clipID()});

        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!SQL::Clip::deleteClip(clip, withFiles));
        QCOMPARE(log.count(QtWarningMsg, "nothing deleted"), 1);
        // With the asset refused, the clip row had already been deleted inside the transaction;
        // six ones show that it came back.
        QCOMPARE(rowsOf(clip), (QList<int>{1, 1, 1, 1, 1, 1}));
        QVERIFY(fileExists(file));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clip.clipID()}), essences);

        // Once the refusal is lifted the same clip deletes in full.
        QVERIFY(m_db.exec("DELETE FROM corvanel.refused_rows WHERE table_name = ? AND row_id = ?",
                          {refusedTable, refused}));
        QVERIFY(SQL::Clip::deleteClip(clip, withFiles));
        QCOMPARE(rowsOf(clip), (QList<int>{0, 0, 0, 0, 0, 0}));
        // The essence rows follow the files: 0 when the media is deleted too, otherwise as many as
        // before.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clip.clipID()}),
                 withFiles ? 0 : essences);
    }

    void deletionsOnTwoThreadsAtOnce()
    {
        QList<Quarn::ClipData> clips;
        // All clips are stored before the second thread starts, so that deletions alone run side
        // by side.
        for (int i = 0; i < 6; ++i)
            clips.append(createdClip(1, 1));
        QMutex lock;
        int deleted = 0;
        auto work = [&](int first) {
            // Each thread takes every second clip: 0, 2 and 4 on the test's thread, 1, 3 and 5 on
            // the other. No clip is tried twice, so each call must succeed.
            for (int i = first; i < clips.size(); i += 2) {
                const bool ok = SQL::Clip::deleteClip(clips.at(i), true);
                // Locked after the deletion, for the counter alone. Taking the lock earlier would
                // make the deletions wait for each other, and nothing would overlap. Results are
                // counted here and checked later, because a failing QVERIFY would leave just the
                // lambda.
                QMutexLocker locker(&lock);
                deleted += ok ? 1 : 0;
            }
        };
        std::unique_ptr<QThread> other(QThread::create(work, 1));
        other->start();
        work(0);
        // The other thread must have ended before the counter is read without the lock; the wait
        // is limited to two minutes.
        QVERIFY(other->wait(120000));
        QCOMPARE(deleted, 6);
        for (const Quarn::ClipData& clip : qAsConst(clips))
            QCOMPARE(rowsOf(clip), (QList<int>{0, 0, 0, 0, 0, 0}));
    }
};

RIZIVE_TEST(ClipDeletionTest)
#include "ClipDeletionTest.moc"
