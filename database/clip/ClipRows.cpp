/*
 * Writes clips into the library and finds them by name, asset or file. createClipFromLocal is the
 * outer path: it gets file rows for the essences, then either turns the record into the clip
 * already stored for those files or calls createClip, which runs createClipRows under a
 * Transaction. createClipRows goes from asset to clip row, essences, metadata, proxy, capture and
 * links, because later steps use ids that earlier ones put into the record. Both entry points
 * count as successful only when the commit went through or, after a lost reply, the clip's row is
 * found.
 */
#include "database/clip/ClipRows.h"

#include "database/DatabaseLogging.h"
#include "database/asset/AssetRows.h"
#include "database/capture/CaptureRows.h"
#include "database/clip/MetaDataRows.h"
#include "database/essence/EssenceRows.h"
#include "database/file/FileRows.h"
#include "database/proxy/ProxyRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

namespace Database::ClipRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// Gives every essence of a list the clip id and collects their file ids; false, with a warning, at the
// first essence without a file id.
template <typename Essence>
bool claimEssences(QList<Essence>& essences, int clipID, QSet<int>& fileIDs, const char* warning)
{
    for (int i = 0; i < essences.size(); ++i) {
        Essence& essence = essences[i];
        essence.setClipID(clipID);
        if (essence.fileID() == -1) {
            qCWarning(Database::lcRows) << warning << i << "has not been set";
            return false;
        }
        // A set, because essences often share a file: one video and two audio essences in file 12
        // leave a single id for the linking at the end of createClipRows.
        fileIDs.insert(essence.fileID());
    }
    return true;
}

// Gives each essence of the list a file id, which claimEssences later insists on. createdFiles is
// shared between the calls for video, audio and data, so an audio essence in the same file as the
// video gets the same row.
template <typename Essence> bool createLocalFiles(QList<Essence>& essences, QMap<QString, int>& createdFiles)
{
    for (Essence& essence : essences) {
        if (isPositiveID(essence.fileData().fileID())) {
            // A file the library knew already: its row is the essence's.
            if (!isPositiveID(essence.fileID()))
                essence.setFileID(essence.fileData().fileID());
            continue;
        }
        if (!SQL::Clip::createClipFromLocalFile(essence.fileLocation(), createdFiles))
            return false;
        // The call puts the new id into the file's own record; the essence holds a separate file
        // id that has to follow it.
        essence.setFileID(essence.fileData().fileID());
    }
    return true;
}

// Makes the record the stored clip of that id: its clip, asset and metadata ids and the clip id of every
// essence, as a clip read from the library has them. What the record says of the clip stays, marked as
// it was, so that edits made before it was found are sent to the stored clip. False when the clip's row
// cannot be read.
bool takeStoredClip(Quarn::ClipData& clip, int clipID)
{
    // The LEFT JOIN keeps a clip without metadata in the result, so that only a missing clip row
    // or a missing asset makes the takeover fail.
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT c.asset_id, c.clip_meta_id, m.clip_meta_data_uuid FROM corvanel.clips AS c "
                       "LEFT JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id WHERE c.clip_id = ?"),
        connectionName, 3, {clipID});
    if (row.size() != 3 || !isPositiveID(row.at(0).toInt()))
        return false;
    qCDebug(Database::lcRows) << "SQL::Clip::createClipFromLocal: the library has the clip already:" << clipID;
    clip.setClipID(clipID);
    clip.assetData().setAssetID(row.at(0).toInt());
    clip.assetData().setAsClip(clipID);
    // When the stored clip has no metadata, the record's own metadata id and uuid stay untouched.
    if (isPositiveID(row.at(1).toInt())) {
        clip.metadata().setMetadataID(row.at(1).toInt());
        clip.metadata().setUuid(QUuid(row.at(2).toString()));
    }
    for (Quarn::VideoEssenceData& essence : clip.videoEssences())
        essence.setClipID(clipID);
    for (Quarn::AudioEssenceData& essence : clip.audioEssences())
        essence.setClipID(clipID);
    for (Quarn::DataEssenceData& essence : clip.dataEssences())
        essence.setClipID(clipID);
    return true;
}

// Takes over the asset of the clip's file, carrying over what the clip's own asset says.
Quarn::AssetData fileAssetForClip(const Quarn::ClipData& clip)
{
    qCDebug(Database::lcRows) << "SQL::Clip::createClip: using existing File asset data";
    const Quarn::AssetData& own = clip.assetData();
    // Starting from the file's asset keeps its id, so the existing row becomes the clip's asset
    // and no second one is made. The clip's own uuid, thumbnail and comment replace the file's
    // only where they are set.
    Quarn::AssetData asset = clip.fileAssetData();
    asset.setAssetType(Quarn::AssetData::TypeClip);
    if (!own.uuid().isNull())
        asset.setUuid(own.uuid());
    if (!own.thumbnailImage().isNull())
        asset.setThumbnailImage(own.thumbnailImage());
    if (!own.comment().isEmpty())
        asset.setComment(own.comment());
    // Merged key by key: if the file has values for keys A and B and the clip one for B, the
    // result holds the file's A and the clip's B.
    for (auto it = own.custom().cbegin(); it != own.custom().cend(); ++it)
        asset.setCustomValue(it.key(), it.value());
    return asset;
}

// A clip that arrives with a capture id is added to it only when addToCapture asks for that; a
// clip without one gets a capture here and is added in either case.
void storeCapture(Quarn::ClipData& clip, bool addToCapture)
{
    bool add = addToCapture;
    if (clip.capture().captureID() == -1) {
        // Read first, because setCapture replaces the clip's capture and the record from
        // getCapture has no source.
        const QString source = clip.capture().source();
        Quarn::CaptureData existing;
        // Clips of one recording meet through its id: the first creates the chain, and later ones
        // find it and join the chunk group of their source, or open a new group for another
        // source.
        if (!clip.capture().recordingID().isNull())
            existing = SQL::Capture::getCapture(clip.capture().recordingID());
        if (existing.isValid()) {
            existing.setSource(source);
            clip.setCapture(SQL::Capture::joinCaptureGroup(existing, source));
        } else {
            SQL::Capture::createCapture(clip.capture());
            Quarn::CaptureData grouped = SQL::Capture::createCaptureGroup(clip.capture(), source);
            grouped.setSource(source);
            clip.setCapture(grouped);
        }
        add = true;
    }
    if (!add)
        return;
    if (clip.capture().captureID() == -1)
        qCWarning(Database::lcRows) << "SQL::Clip::createClip: no capture id specified";
    else
        SQL::Capture::addClipToCapture(clip.capture(), clip.clipID(), true);
}

// Declared ahead because createClip calls it before its definition further down.
bool createClipRows(Quarn::ClipData& clip, bool addToCapture);

} // namespace Database::ClipRowsInternal

namespace SQL::Clip {

bool createClip(Quarn::ClipData& clip, bool addToCapture)
{
    // Every row of the clip is written, or none: a clip that is half there is worse than none.
    Database::RowStatements::openForTransaction(Database::ClipRowsInternal::connectionName);
    Database::Transaction transaction(Database::ClipRowsInternal::connectionName);
    if (!transaction.isActive())
        return false;
    if (!Database::ClipRowsInternal::createClipRows(clip, addToCapture))
        return false;
    // createClipRows does not look at the result of several steps, such as the essence and link
    // rows. This question to the transaction is what makes a failure in one of them prevent the
    // commit.
    if (!transaction.allStatementsSucceeded()) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClip: a step failed; nothing of the clip is stored";
        return false;
    }
    if (transaction.commit())
        return true;
    // The reply to the commit was lost: the clip is stored when its row is there.
    return transaction.commitOutcomeUnknown()
        && executeSingleIntResultQuery(QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id=?"),
                                       Database::ClipRowsInternal::connectionName, {clip.clipID()})
        == 1;
}

} // namespace SQL::Clip

namespace Database::ClipRowsInternal {

// Expects an open transaction: it can return false with some rows already written and undoes
// nothing itself.
bool createClipRows(Quarn::ClipData& clip, bool addToCapture)
{
    using namespace Database::ClipRowsInternal;
    qCDebug(Database::lcRows) << "SQL::Clip::createClip:" << clip.metadata().clipName();
    qCDebug(Database::lcRows) << "project: " << clip.capture().project();
    qCDebug(Database::lcRows) << "tape:    " << clip.capture().tape();
    qCDebug(Database::lcRows) << "clipname:" << clip.metadata().clipName();
    qCDebug(Database::lcRows) << "scene:   " << clip.metadata().scene();
    qCDebug(Database::lcRows) << "comments:" << clip.assetData().comment();
    qCDebug(Database::lcRows) << "take:    " << clip.metadata().take();

    // Three cases: a clip with an asset of its own has it updated, one without takes over the
    // asset of its file when there is one, and otherwise a new asset is created. In each the asset
    // ends up with the clip type.
    if (clip.assetData().assetID() != -1) {
        clip.assetData().setAssetType(Quarn::AssetData::TypeClip);
        SQL::Asset::updateAsset(clip.assetData(), false);
    } else if (!isPositiveID(clip.fileAssetData().assetID())) {
        clip.assetData().setAssetType(Quarn::AssetData::TypeClip);
        SQL::Asset::createAsset(clip.assetData());
    } else {
        clip.setAssetData(fileAssetForClip(clip));
        SQL::Asset::updateAsset(clip.assetData(), false);
    }
    const int assetID = clip.assetData().assetID();
    // The results of the asset calls above are not looked at, so the id is tested here, before the
    // clip row refers to it.
    if (!isPositiveID(assetID)) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClip: the clip has no asset; not creating it";
        return false;
    }

    int clipID = -1;
    if (!executeInsertQuery(QStringLiteral("INSERT INTO corvanel.clips ( asset_id ) VALUES( ? )"), connectionName,
                            {assetID}, &clipID)) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClip failed to exec clip insert query";
        return false;
    }
    clip.setClipID(clipID);
    clip.assetData().setAsClip(clipID);

    // All three lists are checked before any essence row is written, so a missing file id in the
    // data essences also stops the video ones.
    QSet<int> fileIDs;
    if (!claimEssences(clip.videoEssences(), clipID, fileIDs, "SQL::Clip::createClip: file info for video essence")
        || !claimEssences(clip.audioEssences(), clipID, fileIDs, "SQL::Clip::createClip: file info for audio essence")
        || !claimEssences(clip.dataEssences(), clipID, fileIDs, "SQL::Clip::createClip: file info for data essence"))
        return false;

    for (Quarn::VideoEssenceData& essence : clip.videoEssences())
        SQL::VideoEssence::createVideoEssence(essence);
    for (Quarn::AudioEssenceData& essence : clip.audioEssences())
        SQL::AudioEssence::createAudioEssence(essence);
    for (Quarn::DataEssenceData& essence : clip.dataEssences())
        SQL::DataEssence::createDataEssence(essence);

    if (clip.metadata().metadataID() == -1) {
        SQL::MetaData::createMetaData(clip.metadata());
        // The clip row was inserted with its asset id alone; this second step ties the new
        // metadata to the clip.
        SQL::MetaData::linkToFile(clipID, clip.metadata().metadataID());
    }

    const QString proxyName = clip.proxyFileName(Quarn::ClipData::StreamingProxy);
    // Only a proxy that has a name but no id yet is stored, so one already in the library is not
    // added twice.
    if (clip.proxyID(Quarn::ClipData::StreamingProxy) == -1 && !proxyName.isEmpty()) {
        const int proxyID = Quarn::ProxyFile::addProxyFile(proxyName, Quarn::ClipData::StreamingProxy);
        Quarn::linkFileToProxy(clipID, proxyID);
        clip.setProxy(proxyID, proxyName, Quarn::ClipData::StreamingProxy);
    }

    // Comes after the clip row, because the link in the chunk group needs the clip id.
    storeCapture(clip, addToCapture);

    const int fileID = clip.fileID();
    if (isPositiveID(fileID))
        SQL::Asset::ensureLinks(fileID, assetID, clipID);
    // The clip's main file was just linked together with the clip; taking it out leaves the
    // companion files. With files 12, 13 and 14 and main file 12, the loop sees 13 and 14.
    fileIDs.remove(fileID);
    for (int other : qAsConst(fileIDs)) {
        // The companion first gives up its own asset and is then linked to the clip's, so that it
        // belongs to one asset and not two.
        SQL::Asset::deleteAssetForFile(other, assetID);
        SQL::File::linkToAsset(other, assetID);
    }
    SQL::Clip::ensureLinks(clip);
    return true;
}

} // namespace Database::ClipRowsInternal

namespace SQL::Clip {

bool createClipFromLocal(Quarn::ClipData& clip)
{
    using Database::ClipRowsInternal::connectionName;
    qCDebug(Database::lcRows) << "create from local:" << clip.metadata().clipName();
    qCDebug(Database::lcRows) << "            video:" << clip.videoEssences().size();
    qCDebug(Database::lcRows) << "            audio:" << clip.audioEssences().size();
    // The file rows and the clip are stored together or not at all, and a failure gives the record
    // back as it came: ids of rows that were rolled back would pass for stored files on a second try.
    const Quarn::ClipData original = clip;
    auto fail = [&clip, &original] {
        clip = original;
        return false;
    };
    Database::RowStatements::openForTransaction(connectionName);
    Database::Transaction transaction(connectionName);
    if (!transaction.isActive())
        return fail();
    QMap<QString, int> createdFiles;
    // The file rows come before the search for a stored clip, which needs a file id to look for.
    if (!Database::ClipRowsInternal::createLocalFiles(clip.videoEssences(), createdFiles)
        || !Database::ClipRowsInternal::createLocalFiles(clip.audioEssences(), createdFiles)
        || !Database::ClipRowsInternal::createLocalFiles(clip.dataEssences(), createdFiles)) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClipFromLocal: a file row could not be stored; nothing of"
                                    << clip.metadata().clipName() << "is stored";
        return fail();
    }
    // A clip of these files is in the library already (the card was ingested before): it is that clip,
    // not a second one.
    const int storedClip = isPositiveID(clip.fileID()) ? SQL::Clip::clipIDForFile(clip.fileID()) : -1;
    // A stored clip is taken over without new clip rows. Otherwise createClip runs with
    // addToCapture false, so a clip that already names a capture is not added to it, while one
    // without a capture still gets one.
    if (isPositiveID(storedClip)) {
        if (!Database::ClipRowsInternal::takeStoredClip(clip, storedClip))
            return fail();
    } else if (!createClip(clip, false)) {
        return fail();
    }
    if (transaction.commit())
        return true;
    // The reply to the commit was lost: the clip is stored when its row is there.
    if (transaction.commitOutcomeUnknown()
        && executeSingleIntResultQuery(QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id=?"),
                                       connectionName, {clip.clipID()})
            == 1)
        return true;
    return fail();
}

bool createClipFromLocalFile(Quarn::FileLocationData& file, QMap<QString, int>& createdFiles)
{
    const QString path = file.fileInfo().absoluteFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClipFromLocalFile: file info for video essence does not exist"
                                    << path;
        return false;
    }
    // The absolute path identifies the file within one run: a second essence of the same path
    // receives the id from the first and no second row is created.
    const auto known = createdFiles.constFind(path);
    if (known != createdFiles.cend()) {
        file.fileData().setFileID(known.value());
        return true;
    }
    if (!SQL::FileData::createFileData(file.fileData(), true)) {
        qCWarning(Database::lcRows) << "SQL::Clip::createClipFromLocalFile: the file row of" << path
                                    << "could not be stored";
        return false;
    }
    // Remembered only after the row was stored, so the map holds no path without a valid result.
    createdFiles.insert(path, file.fileData().fileID());
    return true;
}

// Only reports: a missing link leads to a warning in the log and changes neither the database nor
// the outcome of createClipRows.
void ensureLinks(const Quarn::ClipData& clip)
{
    const int fileID = clip.fileID();
    if (!isPositiveID(fileID))
        return;
    if (!SQL::Asset::clipHasLinks(clip.clipID()))
        qCWarning(Database::lcRows) << "SQL::Clip::ensureLinks: no longer have asset link for clip";
    if (!SQL::Asset::fileHasLinks(fileID))
        qCWarning(Database::lcRows) << "SQL::Clip::ensureLinks: no longer have asset link for file";
}

// Names need not be unique, hence a list. The inner join leaves out clips without metadata, which
// have no name to compare.
QList<int> clipIDsForName(const QString& name)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT clip_id FROM corvanel.clips JOIN corvanel.clip_meta_data ON "
                       "clips.clip_meta_id=clip_meta_data.clip_meta_id WHERE ( clipname=? )"),
        Database::ClipRowsInternal::connectionName, {name});
}

int clipIDForAsset(int assetID)
{
    return executeSingleIntResultQuery(
        QStringLiteral("SELECT clip_id FROM corvanel.clips WHERE asset_id = '%1'").arg(assetID),
        Database::ClipRowsInternal::connectionName);
}

// Looks through video essences first and audio essences second, so a file with sound alone is
// found too. Virtual clips are left out in both queries, since they share the file of their parent
// and the parent is the clip wanted.
int clipIDForFile(int fileID)
{
    const int byVideo = executeSingleIntResultQuery(
        QStringLiteral("SELECT DISTINCT c.clip_id FROM corvanel.clips AS c INNER JOIN corvanel.video_essence AS v ON "
                       "c.clip_id = v.clip_id WHERE file_id=? AND c.virtual_parent_clip_id IS NULL"),
        Database::ClipRowsInternal::connectionName, {fileID});
    if (isPositiveID(byVideo))
        return byVideo;
    return executeSingleIntResultQuery(
        QStringLiteral("SELECT DISTINCT c.clip_id FROM corvanel.clips AS c INNER JOIN corvanel.audio_essence AS v ON "
                       "c.clip_id = v.clip_id WHERE file_id=? AND c.virtual_parent_clip_id IS NULL"),
        Database::ClipRowsInternal::connectionName, {fileID});
}

// Asks the video essence rows alone and, unlike clipIDForFile, does not leave out virtual clips.
int clipIDForVideoFile(int fileID)
{
    return executeSingleIntResultQuery(QStringLiteral("SELECT clip_id FROM corvanel.video_essence WHERE file_id=?"),
                                       Database::ClipRowsInternal::connectionName, {fileID});
}

int fieldForKey(const QString& key)
{
    static const QHash<QString, int> fields{
        {QStringLiteral("clipname"), 33},   {QStringLiteral("project"), 28},
        {QStringLiteral("project_id"), 29}, {QStringLiteral("project_folder_id"), 30},
        {QStringLiteral("scene"), 34},      {QStringLiteral("take"), 35},
        {QStringLiteral("keywords"), 39},   {QStringLiteral("comments"), 39},
        {QStringLiteral("comment"), 39},    {QStringLiteral("thumbnail"), 40},
        {QStringLiteral("in"), 42},         {QStringLiteral("out"), 43},
        {QStringLiteral("tape"), 31},       {QStringLiteral("custom"), 52}};
    // Keys match exactly, including case: "take" gives 35, while "Take" or an unknown key gives
    // 53, a number that no key in the table has. "keywords", "comments" and "comment" all lead to
    // 39, so the mapping cannot be turned round to one key.
    return fields.value(key, 53);
}

} // namespace SQL::Clip
