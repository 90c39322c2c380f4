/*
 * Deletes a clip and what belongs to it inside one transaction, the files first and the asset
 * last. deleteClip begins the transaction and hands over to deleteFiles, when files are wanted,
 * and then to deleteClipRows; both stop with false at the first failure, and deleteClip then
 * returns before the commit. removeFileLocations does the part that concerns file places and
 * backup tags; it is open to other callers too and begins no transaction itself.
 */
#include "database/clip/ClipDeletion.h"

#include "database/DatabaseLogging.h"
#include "database/archive/VaulkRows.h"
#include "database/asset/AssetRows.h"
#include "database/capture/CaptureRows.h"
#include "database/clip/MetaDataRows.h"
#include "database/essence/EssenceRows.h"
#include "database/file/FileRows.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>

namespace Database::ClipDeletionInternal {

const QString connectionName = QStringLiteral("corvanel");

// Collects the places of the essences' files and deletes the essence rows; false at the first failure.
template <typename Essence, typename Delete>
bool deleteEssences(const QList<Essence>& essences, QList<Quarn::LocationData>& locations,
                    QList<Quarn::BackupLocationData>& backups, Delete deleteRow)
{
    // The places come from the record in memory, so what the record does not list is not
    // collected. Present, gone and archive places share one list because they are removed alike;
    // backups are kept apart because they go by tag.
    for (const Essence& essence : essences) {
        const Quarn::FileLocationData& file = essence.fileLocation();
        locations += file.locations();
        locations += file.goneLocations();
        locations += file.archiveLocations();
        backups += file.backupLocations();
        if (!deleteRow(essence.essenceID()))
            return false;
    }
    return true;
}

bool deletePlaceholderFiles(int assetID)
{
    // No asset means no placeholder files, which is a success and not a failure.
    if (!isPositiveID(assetID))
        return true;
    // Kept prepared: every deletion of a clip with its files asks this.
    bool ok = false;
    const QList<int> files = executeIntListSelectQuery(
        QStringLiteral("SELECT file_id FROM corvanel.files WHERE asset_id = ? AND is_placeholder = 1"), connectionName,
        {assetID}, &ok);
    // An empty list can mean no placeholder files or a failed query; only `ok` tells the two
    // apart.
    if (!ok)
        return false;
    for (int fileID : files) {
        if (!SQL::removeFromDatabase(fileID))
            return false;
    }
    return true;
}

// The order of the chain matters: the three essence calls fill the lists that removeFileLocations
// then reads, and && stops everything after the first failure.
bool deleteFiles(const Quarn::ClipData& clip)
{
    QList<Quarn::LocationData> locations;
    QList<Quarn::BackupLocationData> backups;
    return deleteEssences(clip.videoEssences(), locations, backups,
                          [](int id) { return SQL::VideoEssence::deleteVideoEssence(id); })
        && deleteEssences(clip.audioEssences(), locations, backups,
                          [](int id) { return SQL::AudioEssence::deleteAudioEssence(id); })
        && deleteEssences(clip.dataEssences(), locations, backups,
                          [](int id) { return SQL::DataEssence::deleteDataEssence(id); })
        && SQL::Clip::removeFileLocations(locations, backups, true)
        && deletePlaceholderFiles(clip.assetData().assetID());
}

bool deleteClipRows(const Quarn::ClipData& clip)
{
    using Database::RowStatements::Removal;
    const int clipID = clip.clipID();
    // A virtual clip uses its parent's file, so only its own link goes: matching file, asset and
    // clip id together leaves the links of other clips to that file in place.
    if (isPositiveID(clip.virtualParentClipID())
        && !executeQuery(
            QStringLiteral("DELETE FROM corvanel.link_files_assets WHERE file_id = ? AND asset_id = ? AND clip_id = ?"),
            connectionName, {clip.fileID(), clip.assetData().assetID(), clipID})) {
        qCWarning(Database::lcRows) << "Failed to remove subclip from corvanel.link_files_assets table";
        return false;
    }
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.clips WHERE clip_id = ?"), connectionName, {clipID})) {
        qCWarning(Database::lcRows) << "Failed to remove clip from corvanel database";
        return false;
    }
    // The clip leaves its chunk groups, or its capture would never count as empty.
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.link_chunk_groups_files WHERE clip_id = ?"), connectionName,
                      {clipID})) {
        qCWarning(Database::lcRows) << "Failed to remove clip from its capture";
        return false;
    }
    // Follows the deletion of the clip row, so that this clip no longer counts among the users of
    // its metadata. Kept means another clip still needs it and does not stop the deletion.
    if (SQL::MetaData::removeMetaDataChecked(clip.metadata().metadataID()) == Removal::Failed)
        return false;
    const Quarn::CaptureData& capture = clip.capture();
    // With two other clips left in the chunk group the answer is Kept and the deletion goes on;
    // only Failed stops it. A record without chain id and group id has no capture to look at.
    if ((isPositiveID(capture.captureID()) || capture.chunkGroupID() != -1)
        && SQL::Capture::deleteCaptureChecked(capture) == Removal::Failed)
        return false;
    return SQL::Asset::deleteAssetChecked(clip.assetData().assetID()) != Removal::Failed;
}

} // namespace Database::ClipDeletionInternal

namespace SQL::Clip {

bool deleteClip(const Quarn::ClipData& clip, bool withFiles)
{
    qCDebug(Database::lcRows) << "SQL::Clip::deleteClip:" << clip.metadata().clipName() << withFiles;
    if (clip.clipID() == -1)
        return false;
    Database::RowStatements::openForTransaction(Database::ClipDeletionInternal::connectionName);
    Database::Transaction transaction(Database::ClipDeletionInternal::connectionName);
    if (!transaction.isActive()) {
        qCWarning(Database::lcRows) << "SQL::Clip::deleteClip: no transaction; nothing deleted";
        return false;
    }
    if (withFiles && !Database::ClipDeletionInternal::deleteFiles(clip)) {
        qCWarning(Database::lcRows) << "SQL::Clip::deleteClip: removing the files failed; nothing deleted";
        return false;
    }
    if (!Database::ClipDeletionInternal::deleteClipRows(clip)) {
        qCWarning(Database::lcRows) << "SQL::Clip::deleteClip: a step failed; nothing deleted";
        return false;
    }
    // The steps alone do not make a success: when the commit fails, the result is false although
    // each step went through.
    return transaction.commit();
}

bool removeFileLocations(const QList<Quarn::LocationData>& locations, const QList<Quarn::BackupLocationData>& backups,
                         bool removeFiles)
{
    QSet<int> removedFiles;
    QSet<int> handledLocations;
    for (const Quarn::LocationData& location : locations) {
        // The links go before the count below, which would otherwise still find this file at the
        // location.
        if (!SQL::MediaSpace::removeFileLinks(location))
            return false;
        // A file can be listed at several places, but its row is deleted once.
        if (removeFiles && !removedFiles.contains(location.fileID())) {
            if (!SQL::removeFromDatabase(location.fileID()))
                return false;
            removedFiles.insert(location.fileID());
        }
        const int locationID = location.mediaSpaceLocationID();
        if (!isPositiveID(locationID) || handledLocations.contains(locationID))
            continue;
        bool countFailed = false;
        const bool hasFiles = SQL::Location::hasFiles(locationID, &countFailed);
        // A count that could not be read must not pass for zero, or a location that still holds
        // files would be deleted.
        if (countFailed)
            return false;
        if (!hasFiles && !SQL::Location::deleteLocation(locationID))
            return false;
        handledLocations.insert(locationID);
    }
    QSet<QString> handledTags;
    // Files backed up together can carry the same tag, so each tag is removed once.
    for (const Quarn::BackupLocationData& backup : backups) {
        if (handledTags.contains(backup.tag()))
            continue;
        if (!Vaulk::removeBackupTag(backup.tag()))
            return false;
        handledTags.insert(backup.tag());
    }
    return true;
}

} // namespace SQL::Clip
