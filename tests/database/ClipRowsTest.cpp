/*
 * Stores clips through createClip(), whose media files have rows already, and
 * createClipFromLocal(), which stores the file rows too, and compares the ids written back into
 * the record with the rows on the server. The thread through most cases is the asset: a media file
 * starts with one of its own, the clip takes over that of its first file, and the remaining files
 * move to it. Failure cases cut the work off at a chosen point, by bad data or by a lost reply,
 * and expect either the whole clip or nothing. The field numbers at the end are checked without
 * any clip.
 */
#include "database/clip/ClipRows.h"

#include "RowTestSupport.h"
#include "database/asset/AssetRows.h"
#include "database/capture/CaptureRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Clip rows against the test MariaDB server: a clip created with its asset, essences, metadata, proxy,
// capture and file links; the asset of its file taken over; captures joined by recording id; clips made
// from local files; the lookups, and clips created from two threads at once.
class ClipRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int count(const QString& statement, const QList<QVariant>& values) { return m_db.count(statement, values); }

    // Reads the link from the file's own row, since an asset id held in a record may date from
    // before the clip was created.
    int fileAsset(int fileID) { return count("SELECT asset_id FROM corvanel.files WHERE file_id = ?", {fileID}); }

private slots:

    void createWritesEveryPart()
    {
        const QString name = RowTest::unique(QStringLiteral("clip"));
        Quarn::ClipData clip = RowTest::clipRecord(name, 1, 2);
        // The id -1 marks a proxy that has no row yet; creating the clip must store one and put
        // its id into the record.
        clip.setProxy(-1, name + QStringLiteral(".mp4"));
        // The ids are noted before the clip is created, because creation changes which asset a
        // file belongs to. The second audio file is the example of a file that loses its own
        // asset.
        const int videoFile = clip.videoEssences().first().fileID();
        const int videoAsset = clip.fileAssetData().assetID();
        const int audioFile = clip.audioEssences().at(1).fileID();
        const int audioAsset = clip.audioEssences().at(1).fileData().assetData().assetID();

        DatabaseTest::LogCapture log;
        QVERIFY(SQL::Clip::createClip(clip, false));
        const int clipID = clip.clipID();
        QVERIFY(isPositiveID(clipID));
        QCOMPARE(log.count(QtWarningMsg, "no longer have asset link"), 0);

        // The clip took over its video file's asset, now a clip asset.
        QCOMPARE(clip.assetData().assetID(), videoAsset);
        // For a clip asset the type id is the id of the clip, so the asset leads back to its clip.
        QCOMPARE(clip.assetData().assetTypeID(), clipID);
        QCOMPARE(SQL::Asset::assetType(videoAsset), int(Quarn::AssetData::TypeClip));
        QCOMPARE(count("SELECT asset_id FROM corvanel.clips WHERE clip_id = ?", {clipID}), videoAsset);
        QCOMPARE(SQL::Clip::clipIDForAsset(videoAsset), clipID);

        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clipID}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.audio_essence WHERE clip_id = ?", {clipID}), 2);
        QVERIFY(isPositiveID(clip.videoEssences().first().essenceID()));
        QCOMPARE(clip.audioEssences().first().clipID(), clipID);

        // Metadata, proxy and capture are each checked the same way: the id in the record must be
        // the one stored next to the clip.
        QVERIFY(isPositiveID(clip.metadata().metadataID()));
        QCOMPARE(count("SELECT clip_meta_id FROM corvanel.clips WHERE clip_id = ?", {clipID}),
                 clip.metadata().metadataID());
        QCOMPARE(SQL::Clip::clipIDsForName(name), QList<int>{clipID});

        QVERIFY(isPositiveID(clip.proxyID()));
        QCOMPARE(count("SELECT proxy_file_id FROM corvanel.link_clips_proxies WHERE clip_id = ?", {clipID}),
                 clip.proxyID());

        QVERIFY(clip.capture().isValid());
        // The clip is the first in a new chunk group, hence index 0. It was added although
        // createClip() was given false, because the record named no stored capture.
        QCOMPARE(clip.capture().chunkGroupIndex(), 0);
        QCOMPARE(SQL::Capture::clipIDsForCapture(clip.capture().captureID()), QList<int>{clipID});
        QCOMPARE(clip.capture().source(), QStringLiteral("camera A"));

        QCOMPARE(
            count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ? AND asset_id = ? AND clip_id = ?",
                  {videoFile, videoAsset, clipID}),
            1);
        // The other media files became files of the clip's asset and lost their own.
        QCOMPARE(fileAsset(audioFile), videoAsset);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {audioAsset}), 0);
        // All files of the clip lead back to it, the video file and the audio file alike.
        QCOMPARE(SQL::Clip::clipIDForFile(videoFile), clipID);
        QCOMPARE(SQL::Clip::clipIDForFile(audioFile), clipID);
        QCOMPARE(SQL::Clip::clipIDForVideoFile(videoFile), clipID);
    }

    void takenOverFileAssetReceivesTheClipsOwnValues()
    {
        Quarn::ClipData clip = RowTest::clipRecord(RowTest::unique(QStringLiteral("carry")), 1, 0);
        const QUuid uuid = QUuid::createUuid();
        clip.assetData().setUuid(uuid);
        clip.assetData().setComment(QStringLiteral("the clip's comment"));
        clip.assetData().setCustomValue("cf_count", 99);
        // The id of the file's asset is kept so that the same row can be read afterwards. The
        // values set on the clip's asset above must have been written into it, and its type must
        // have changed to clip.
        const int fileAssetID = clip.fileAssetData().assetID();
        QVERIFY(SQL::Clip::createClip(clip, false));
        const Quarn::AssetData asset = SQL::Asset::getAsset(fileAssetID, true);
        QCOMPARE(asset.uuid(), uuid);
        QCOMPARE(asset.comment(), QStringLiteral("the clip's comment"));
        QCOMPARE(asset.customValue("cf_count"), QVariant(99));
        QCOMPARE(asset.assetType(), int(Quarn::AssetData::TypeClip));
        QCOMPARE(asset.revision(), 2);
    }

    void failedStepStoresNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("lostReply");
        QTest::addColumn<QString>("warning");
        // The cases fail at different depths: the first for an audio essence that names no file,
        // the second when the server refuses the text with 1406, its error for data too long for a
        // column, and the third when the reply to statement 8 is lost and the connection with it.
        QTest::newRow("essence without file")
            << "nofile" << 0 << "SQL::Clip::createClip: file info for audio essence 0 has not been set";
        QTest::newRow("scene text too long") << "scene" << 0 << "error no.: 1406";
        QTest::newRow("connection lost mid-way") << "" << 8 << "it is rolled back";
    }
    void failedStepStoresNothing()
    {
        QFETCH(QString, failure);
        QFETCH(int, lostReply);
        QFETCH(QString, warning);
        const QString name = RowTest::unique(QStringLiteral("half"));
        Quarn::ClipData clip = RowTest::clipRecord(name, 1, 1);
        if (failure == QLatin1String("nofile"))
            clip.audioEssences().first().setFileID(-1);
        else if (failure == QLatin1String("scene"))
            clip.metadata().setScene(QString(300, QLatin1Char('s')));
        const int videoAsset = clip.fileAssetData().assetID();
        // The type is read beforehand. A takeover turns it into a clip asset, and finding the old
        // type again shows that this step was undone too.
        const int assetType = SQL::Asset::assetType(videoAsset);

        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        // Starts as true, so the test also fails if the call is not reached at all.
        bool created = true;
        if (lostReply > 0)
            QCOMPARE(m_db.withLostReply(lostReply, [&] { created = SQL::Clip::createClip(clip, false); }), 1);
        else
            created = SQL::Clip::createClip(clip, false);
        QVERIFY(!created);
        QVERIFY2(log.count(QtWarningMsg, warning) >= 1, qPrintable(log.warnings().join(QLatin1Char('\n'))));
        // The clip's id cannot be used for the search, as it may not have been handed out. The
        // video's asset and the unique clip name find any rows left over.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clips WHERE asset_id = ?", {videoAsset}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clipname = ?", {name}), 0);
        QCOMPARE(SQL::Asset::assetType(videoAsset), assetType);
        // The file's link to its own asset exists before the clip does; just a link that already
        // names a clip would be left over from the attempt.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE asset_id = ? AND clip_id IS NOT NULL",
                       {videoAsset}),
                 0);
    }

    // The commit reached the server and its reply was lost: the clip is stored, and the result says so.
    void commitWhoseReplyWasLost()
    {
        // The statements of one clip, counted through the relay once the lookups are cached; the last
        // one is the commit.
        int statements = 0;
        // The first round fills the caches of the lookups and may take more statements; the second
        // overwrites the count with the number that a third clip will need.
        bool created = false;
        for (int i = 0; i < 2; ++i) {
            Quarn::ClipData counted = RowTest::clipRecord(RowTest::unique(QStringLiteral("counted")), 1, 1);
            // Reply 1000000 is never reached, so nothing is lost and the relay merely counts, as
            // the expected 0 confirms.
            QCOMPARE(m_db.withLostReply(
                         1000000, [&] { created = SQL::Clip::createClip(counted, false); }, &statements),
                     0);
            QVERIFY(created);
        }
        const QString name = RowTest::unique(QStringLiteral("committed"));
        // Made like the counted ones, with one video and one audio file. Another shape would need
        // another number of statements, and the lost reply would not be that of the commit.
        Quarn::ClipData clip = RowTest::clipRecord(name, 1, 1);
        created = false;
        DatabaseTest::LogCapture log;
        QCOMPARE(m_db.withLostReply(statements, [&] { created = SQL::Clip::createClip(clip, false); }), 1);
        QVERIFY(created);
        // The warning about the commit appears and the result is still true: the outcome was found
        // out in some other way than by the reply. The counts of 1 below show that the clip was
        // not stored a second time either.
        QCOMPARE(log.count(QtWarningMsg, "Database::Transaction::commit: commit failed:"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clipname = ?", {name}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?", {clip.clipID()}), 1);
    }

    void audioOnlyClipTakesItsFirstAudioFile()
    {
        Quarn::ClipData clip = RowTest::clipRecord(RowTest::unique(QStringLiteral("audio")), 0, 2);
        const int first = clip.audioEssences().at(0).fileID();
        const int second = clip.audioEssences().at(1).fileID();
        // Read before the creation, for the same reason as above: afterwards the second file's row
        // names the clip's asset.
        const int secondAsset = fileAsset(second);
        QVERIFY(SQL::Clip::createClip(clip, false));
        // Without a video the first audio file plays its part: it stands for the clip, and its
        // asset becomes the clip's.
        QCOMPARE(clip.fileID(), first);
        QCOMPARE(clip.assetData().assetID(), fileAsset(first));
        QCOMPARE(fileAsset(second), clip.assetData().assetID());
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {secondAsset}), 0);
        QCOMPARE(count("SELECT clip_id FROM corvanel.link_files_assets WHERE file_id = ?", {first}), clip.clipID());
    }

    void clipWithoutMediaGetsAnAssetOfItsOwn()
    {
        Quarn::ClipData clip = RowTest::clipRecord(RowTest::unique(QStringLiteral("empty")), 0, 0);
        DatabaseTest::LogCapture log;
        QVERIFY(SQL::Clip::createClip(clip, false));
        // With no file there is no asset to take over, so a new one is made, of type clip from the
        // start. No link between file and asset may appear, and its absence is no reason for a
        // warning.
        QCOMPARE(clip.fileID(), -1);
        QVERIFY(isPositiveID(clip.assetData().assetID()));
        QCOMPARE(SQL::Asset::assetType(clip.assetData().assetID()), int(Quarn::AssetData::TypeClip));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id = ?", {clip.clipID()}), 0);
        QCOMPARE(log.count(QtWarningMsg, "no longer have asset link"), 0);
    }

    void knownRecordingIdJoinsItsCapture()
    {
        Quarn::ClipData first = RowTest::clipRecord(RowTest::unique(QStringLiteral("chunk")), 1, 0);
        QVERIFY(SQL::Clip::createClip(first, false));
        Quarn::ClipData second = RowTest::clipRecord(RowTest::unique(QStringLiteral("chunk")), 1, 0);
        // The second record knows the recording and the source but no capture id. These two are
        // enough to find the stored chain and its chunk group.
        second.capture().setRecordingID(first.capture().recordingID());
        second.capture().setSource(first.capture().source());
        QVERIFY(SQL::Clip::createClip(second, false));
        QCOMPARE(second.capture().captureID(), first.capture().captureID());
        QCOMPARE(second.capture().chunkGroupID(), first.capture().chunkGroupID());
        // The clip is added to the group as the next chunk although false is passed. In the next
        // test the same false keeps a clip out, because there the record already carries a stored
        // capture.
        QCOMPARE(second.capture().chunkGroupIndex(), 1);
        QList<int> clips = SQL::Capture::clipIDsForCapture(first.capture().captureID());
        std::sort(clips.begin(), clips.end());
        QCOMPARE(clips, (QList<int>{first.clipID(), second.clipID()}));
    }

    void existingCaptureWithoutAddingLeavesTheChunkGroupsAlone()
    {
        Quarn::ClipData first = RowTest::clipRecord(RowTest::unique(QStringLiteral("kept")), 1, 0);
        QVERIFY(SQL::Clip::createClip(first, false));
        Quarn::ClipData second = RowTest::clipRecord(RowTest::unique(QStringLiteral("kept")), 1, 0);
        // The whole capture is taken over, ids included, so the second argument of createClip()
        // decides: false leaves the chunk group as it is, true adds the clip.
        second.setCapture(first.capture());
        QVERIFY(SQL::Clip::createClip(second, false));
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_chunk_groups_files WHERE clip_id = ?", {second.clipID()}),
                 0);
        Quarn::ClipData third = RowTest::clipRecord(RowTest::unique(QStringLiteral("kept")), 1, 0);
        third.setCapture(first.capture());
        QVERIFY(SQL::Clip::createClip(third, true));
        // The third clip gets index 1 and not 2, since the second took no place in the group.
        QCOMPARE(count("SELECT chunk_index FROM corvanel.link_chunk_groups_files WHERE clip_id = ?", {third.clipID()}),
                 1);
    }

    void clipFromLocalFiles()
    {
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("take.mov"));
        QFile media(path);
        QVERIFY(media.open(QIODevice::WriteOnly));
        // The content does not matter, but the file has to exist: a missing one ends the creation,
        // as the last part shows. The fingerprint comes from the record, which is why one path can
        // serve for two different files here.
        media.write("not really a movie");
        media.close();

        Quarn::FileData file = RowTest::fileRecord();
        Quarn::FileLocationData location(file);
        location.setFileInfo(QFileInfo(path));
        Quarn::ClipData clip;
        clip.metadata().setClipName(RowTest::unique(QStringLiteral("local")));
        Quarn::VideoEssenceData video;
        video.setFileLocation(location);
        clip.addVideoEssence(video);
        Quarn::AudioEssenceData audio(1, 1, 24, 48000, QStringLiteral("pcm"));
        // Picture and sound share one location and so one file. It must be stored once, and both
        // essences must come back with the same id.
        audio.setFileLocation(location);
        clip.setAudioEssences({audio});

        QVERIFY(SQL::Clip::createClipFromLocal(clip));
        const int fileID = clip.videoEssences().first().fileID();
        QVERIFY(isPositiveID(fileID));
        QCOMPARE(clip.audioEssences().first().fileID(), fileID);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {file.hash()}), 1);
        QCOMPARE(SQL::Clip::clipIDForFile(fileID), clip.clipID());

        // A file the library knows already (its fingerprint found its row) keeps that row, and the
        // essences name it.
        const Quarn::FileData stored = RowTest::storedFile();
        // Starts from a file that has a row already. Nothing may be inserted for it, so the count
        // for its hash stays 1.
        Quarn::FileLocationData storedLocation(stored);
        storedLocation.setFileInfo(QFileInfo(path));
        Quarn::ClipData known;
        Quarn::VideoEssenceData knownVideo;
        knownVideo.setFileLocation(storedLocation);
        known.addVideoEssence(knownVideo);
        QVERIFY(SQL::Clip::createClipFromLocal(known));
        QCOMPARE(known.videoEssences().first().fileID(), stored.fileID());
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {stored.hash()}), 1);
        QCOMPARE(SQL::Clip::clipIDForFile(stored.fileID()), known.clipID());

        // A missing local file stops before any row: its own file row is never made, nor the clip's.
        Quarn::ClipData missing;
        Quarn::FileData gone = RowTest::fileRecord();
        Quarn::FileLocationData goneLocation(gone);
        // The path lies in the folder but nothing is written there. The hash is a fresh one, so a
        // count of 0 for it means that no row was made.
        goneLocation.setFileInfo(QFileInfo(folder.filePath(QStringLiteral("gone.mov"))));
        Quarn::VideoEssenceData goneVideo;
        goneVideo.setFileLocation(goneLocation);
        missing.addVideoEssence(goneVideo);
        DatabaseTest::LogCapture log;
        QVERIFY(!SQL::Clip::createClipFromLocal(missing));
        QCOMPARE(missing.clipID(), -1);
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {gone.hash()}), 0);
        QCOMPARE(
            log.count(QtWarningMsg, "SQL::Clip::createClipFromLocalFile: file info for video essence does not exist"),
            1);
    }

    // A camera card's clip as the program makes it each time it reads the card: its picture file and two
    // sound files whose bytes are the same (two silent channels). The second sound file is known by its
    // content, and the clip made again from the same files is the stored one; nothing is inserted twice
    // and no statement fails on the way.
    void knownFilesAndClipsAreNotStoredTwice()
    {
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        const QString name = RowTest::unique(QStringLiteral("card"));
        // The path is returned even when the file could not be opened; the missing file then makes
        // createClipFromLocal() fail, and the test with it.
        auto makeFile = [&folder](const QString& file, const QByteArray& bytes) {
            const QString path = folder.filePath(file);
            QFile media(path);
            if (media.open(QIODevice::WriteOnly))
                media.write(bytes);
            return path;
        };
        const QString picture = makeFile(QStringLiteral("0001DM.MXF"), "the picture");
        const QStringList sounds{makeFile(QStringLiteral("0001DM00.MXF"), "silence"),
                                 makeFile(QStringLiteral("0001DM01.MXF"), "silence")};
        const Quarn::FileData pictureFile = RowTest::fileRecord();
        // One record, and with it one fingerprint, stands for both sound files. The paths differ,
        // so it has to be the fingerprint that shows them to be the same.
        const Quarn::FileData soundFile = RowTest::fileRecord();
        // Builds the clip from the start on each call. The record has no ids, as after a new
        // reading of the card, while the name and the fingerprints stay the same between the
        // calls.
        auto cardClip = [&] {
            Quarn::ClipData clip;
            clip.metadata().setClipName(name);
            Quarn::FileLocationData pictureLocation(pictureFile);
            pictureLocation.setFileInfo(QFileInfo(picture));
            Quarn::VideoEssenceData video;
            video.setFileLocation(pictureLocation);
            video.setSize(Media::FrameSize(256, 144));
            video.setFrameRate(Media::FrameRate(25, 1, false));
            clip.addVideoEssence(video);
            QList<Quarn::AudioEssenceData> audio;
            // The two essences differ in path and in channel number, 1 and 2, and in nothing else.
            for (int channel = 0; channel < sounds.size(); ++channel) {
                Quarn::FileLocationData soundLocation(soundFile);
                soundLocation.setFileInfo(QFileInfo(sounds.at(channel)));
                Quarn::AudioEssenceData essence(1, channel + 1, 24, 48000, QStringLiteral("pcm"));
                essence.setFileLocation(soundLocation);
                audio.append(essence);
            }
            clip.setAudioEssences(audio);
            return clip;
        };

        DatabaseTest::LogCapture log;
        Quarn::ClipData first = cardClip();
        QVERIFY(SQL::Clip::createClipFromLocal(first));
        QVERIFY(isPositiveID(first.clipID()));
        // Two sound files with one fingerprint give one row, and both audio essences name it. With
        // the row inserted per essence this would be 2 or a failed statement.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {soundFile.hash()}), 1);
        QCOMPARE(first.audioEssences().at(1).fileID(), first.audioEssences().at(0).fileID());

        Quarn::ClipData again = cardClip();
        // A value the first reading did not have. It shows what happens to new details when the
        // clip is recognised.
        again.metadata().setScene(QStringLiteral("read from the card again"));
        QVERIFY(SQL::Clip::createClipFromLocal(again));
        // The second call succeeds by handing back the stored clip: clip, asset, metadata id and
        // metadata uuid are all taken from the first one into the new record.
        QCOMPARE(again.clipID(), first.clipID());
        QCOMPARE(again.assetData().assetID(), first.assetData().assetID());
        QCOMPARE(again.metadata().metadataID(), first.metadata().metadataID());
        QCOMPARE(again.metadata().uuid(), first.metadata().uuid());
        QVERIFY(!again.metadata().uuid().isNull());
        QCOMPARE(again.audioEssences().at(1).clipID(), first.clipID());
        // The list holds one id, so no second clip was stored under this name.
        QCOMPARE(SQL::Clip::clipIDsForName(name), QList<int>{first.clipID()});
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {pictureFile.hash()}), 1);
        // What the card said the second time is an edit of the stored clip, still to be sent.
        QVERIFY(again.metadata().hasSetFields());
        // Being recognised is the normal course here and must not leave a warning, for instance
        // from an insert that was tried and refused.
        QVERIFY2(log.warnings().isEmpty(), qPrintable(log.warnings().join(QLatin1Char('\n'))));
    }

    // A file row that cannot be stored stops the clip: nothing of it stays (not the other file's
    // rows either), the record comes back without ids, and the warning names the file.
    void clipFromLocalFilesIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("audioWithoutFingerprint");
        QTest::addColumn<int>("lostReply");
        // In the first case the video's file can be stored and the audio's cannot, so there is a
        // row to take back. In the second both essences share one file and the reply to statement
        // 3 is lost.
        QTest::newRow("second file without its fingerprint") << true << 0;
        QTest::newRow("reply lost after the file row") << false << 3;
    }
    void clipFromLocalFilesIsStoredWholeOrNotAtAll()
    {
        QFETCH(bool, audioWithoutFingerprint);
        QFETCH(int, lostReply);
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        auto makeFile = [&folder](const QString& name) {
            const QString path = folder.filePath(name);
            QFile media(path);
            if (media.open(QIODevice::WriteOnly))
                media.write("not really a movie");
            return path;
        };
        const QString videoPath = makeFile(QStringLiteral("picture.mov"));
        // The sound has a path of its own just in the first case; in the second it is the video
        // file again, with the same record and fingerprint.
        const QString audioPath = audioWithoutFingerprint ? makeFile(QStringLiteral("sound.wav")) : videoPath;

        const Quarn::FileData videoFile = RowTest::fileRecord();
        Quarn::FileData audioFile = audioWithoutFingerprint ? RowTest::fileRecord() : videoFile;
        if (audioWithoutFingerprint)
            audioFile.setHash(QByteArray());
        Quarn::FileLocationData videoLocation(videoFile);
        videoLocation.setFileInfo(QFileInfo(videoPath));
        Quarn::FileLocationData audioLocation(audioFile);
        audioLocation.setFileInfo(QFileInfo(audioPath));
        const QString name = RowTest::unique(QStringLiteral("partial"));
        Quarn::ClipData clip;
        clip.metadata().setClipName(name);
        Quarn::VideoEssenceData video;
        video.setFileLocation(videoLocation);
        clip.addVideoEssence(video);
        Quarn::AudioEssenceData audio(1, 1, 24, 48000, QStringLiteral("pcm"));
        audio.setFileLocation(audioLocation);
        clip.setAudioEssences({audio});

        DatabaseTest::LogCapture log;
        // Set to true beforehand, so that a call that was not made cannot pass for a refused one.
        bool created = true;
        if (lostReply > 0)
            QCOMPARE(m_db.withLostReply(lostReply, [&] { created = SQL::Clip::createClipFromLocal(clip); }), 1);
        else
            created = SQL::Clip::createClipFromLocal(clip);

        QVERIFY(!created);
        // The video's file had a fingerprint and could be stored, yet its row must be gone as
        // well: file rows and clip rows stand or fall together.
        QCOMPARE(count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {videoFile.hash()}), 0);
        QCOMPARE(SQL::Clip::clipIDsForName(name), QList<int>{});
        // The ids in the record must go back to -1 along with the rows. An id left there would
        // name a row that no longer exists, and the next attempt would take the file for a stored
        // one.
        QCOMPARE(clip.clipID(), -1);
        QCOMPARE(clip.videoEssences().first().fileData().fileID(), -1);
        QCOMPARE(clip.audioEssences().first().fileID(), -1);
        // The path shows which file stopped the clip: the sound in the first case, the shared
        // video file in the second. It is reported once, even when two essences name it.
        QCOMPARE(log.count(QtWarningMsg,
                           QStringLiteral("the file row of \"%1\" could not be stored")
                               .arg(audioWithoutFingerprint ? audioPath : videoPath)),
                 1);
    }

    void clipOfAFileSkipsVirtualClipsAndPrefersVideo()
    {
        const Quarn::FileData file = RowTest::storedFile();
        // The clips are written by plain SQL with nothing but the columns the lookup needs. A
        // virtual clip is one with a parent id; the value 1 need not belong to a clip of this
        // test.
        QVERIFY(m_db.exec("INSERT INTO corvanel.clips (asset_id, virtual_parent_clip_id) VALUES (NULL, 1)"));
        const int virtualClip = count("SELECT MAX(clip_id) FROM corvanel.clips WHERE virtual_parent_clip_id = 1", {});
        QVERIFY(m_db.exec("INSERT INTO corvanel.clips (asset_id) VALUES (NULL)"));
        // The highest id belongs to the row just inserted, as long as nothing else adds clips in
        // between.
        const int audioClip = count("SELECT MAX(clip_id) FROM corvanel.clips", {});
        QVERIFY(m_db.exec("INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (?, ?)",
                          {file.fileID(), virtualClip}));
        QVERIFY(m_db.exec("INSERT INTO corvanel.audio_essence (file_id, clip_id) VALUES (?, ?)",
                          {file.fileID(), audioClip}));
        // The virtual clip holds the file as video and the other one as audio. The audio clip is
        // found, so being virtual excludes a clip before video is preferred to audio.
        QCOMPARE(SQL::Clip::clipIDForFile(file.fileID()), audioClip);
        QVERIFY(m_db.exec("INSERT INTO corvanel.clips (asset_id) VALUES (NULL)"));
        const int videoClip = count("SELECT MAX(clip_id) FROM corvanel.clips", {});
        QVERIFY(m_db.exec("INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (?, ?)",
                          {file.fileID(), videoClip}));
        // With a real video clip added the answer changes to that one, although the audio clip was
        // there first. A file without any clip gives -1.
        QCOMPARE(SQL::Clip::clipIDForFile(file.fileID()), videoClip);
        QCOMPARE(SQL::Clip::clipIDForFile(999999999), -1);
    }

    void fieldsOfKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("field");
        // Several keys can share a field: comment, comments and keywords all give 39. The
        // comparison minds upper and lower case, so Custom does not give 52 like custom but 53,
        // the same number as the unknown key duration.
        QTest::newRow("clipname") << "clipname" << 33;
        QTest::newRow("project") << "project" << 28;
        QTest::newRow("project_id") << "project_id" << 29;
        QTest::newRow("project_folder_id") << "project_folder_id" << 30;
        QTest::newRow("tape") << "tape" << 31;
        QTest::newRow("scene") << "scene" << 34;
        QTest::newRow("take") << "take" << 35;
        QTest::newRow("comment") << "comment" << 39;
        QTest::newRow("comments") << "comments" << 39;
        QTest::newRow("keywords") << "keywords" << 39;
        QTest::newRow("thumbnail") << "thumbnail" << 40;
        QTest::newRow("in") << "in" << 42;
        QTest::newRow("out") << "out" << 43;
        QTest::newRow("custom") << "custom" << 52;
        QTest::newRow("Custom in another case") << "Custom" << 53;
        QTest::newRow("unknown") << "duration" << 53;
    }

    void fieldsOfKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, field);
        // The lookup takes the key alone and needs no stored clip.
        QCOMPARE(SQL::Clip::fieldForKey(key), field);
    }

    void clipsFromTwoThreadsAtOnce()
    {
        QMutex lock;
        QList<int> clips;
        QList<Quarn::ClipData> records;
        // The records are prepared on the test's thread, each with a unique name, so that the
        // threads share no clip and the creation alone runs side by side.
        for (int i = 0; i < 8; ++i)
            records.append(RowTest::clipRecord(RowTest::unique(QStringLiteral("thread")), 1, 1));
        auto work = [&](int first) {
            for (int i = first; i < first + 4; ++i) {
                // Works on a copy, since creation writes ids into the record; the shared list is
                // just read, by both threads.
                Quarn::ClipData clip = records.at(i);
                const bool created = SQL::Clip::createClip(clip, false);
                // The lock protects the list of results and is taken after the clip is created, so
                // the creations themselves can overlap. A failure is entered as -1 and checked
                // after both threads are done.
                QMutexLocker locker(&lock);
                clips.append(created ? clip.clipID() : -1);
            }
        };
        // The other thread takes records 4 to 7 while work(0) handles 0 to 3 here. No record is
        // used twice.
        std::unique_ptr<QThread> other(QThread::create(work, 4));
        other->start();
        work(0);
        // Joins the thread before the list is read without the lock.
        QVERIFY(other->wait(120000));
        QCOMPARE(clips.size(), 8);
        QVERIFY(!clips.contains(-1));
        // Turning the list into a set drops repeats, so a size of 8 proves eight different clip
        // ids. An id picked up from the other thread's insert would make it smaller.
        QCOMPARE(QSet<int>(clips.cbegin(), clips.cend()).size(), 8);
        for (int clipID : qAsConst(clips)) {
            // Each clip must have exactly its own video row and one place in a chunk group. Rows
            // written under the other thread's clip id would give 0 for one clip and 2 for
            // another.
            QCOMPARE(count("SELECT COUNT(*) FROM corvanel.video_essence WHERE clip_id = ?", {clipID}), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM corvanel.link_chunk_groups_files WHERE clip_id = ?", {clipID}), 1);
        }
    }
};

RIZIVE_TEST(ClipRowsTest)
#include "ClipRowsTest.moc"
