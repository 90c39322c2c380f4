/*
 * Turns selected assets into delete records, sums them up for the confirmation and carries them
 * out. Data flows from AssetEntry through buildDeleteList into ClipToDelete; confirmationText
 * counts what the records hold, and deleteClip works through one record at a time. Its metadata
 * step must stay last, because deleteDiskBackups reads file rows which that step removes. The two
 * helpers that put a failure into words read the last error, so they have to be called directly
 * after the call that failed.
 */
#include "archive/delete/AssetDelete.h"

#include "archive/ArchiveLogging.h"
#include "archive/delete/DeletePeers.h"
#include "assets/user/CurrentUser.h"
#include "database/archive/VaulkRows.h"
#include "database/asset/AssetRows.h"
#include "database/clip/ClipDeletion.h"
#include "database/collection/ImageRows.h"
#include "database/file/FileRows.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"
#include "records/event/AssetEventData.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "services/json/FailureWords.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMap>
#include <QtCore/QSet>

namespace AssetDelete {

namespace {

const QString corvanelConnection = QStringLiteral("corvanel");
// Bits of statusFlags, tested one by one, so a value can hold several: 10 is archived with a
// proxy, 2 is archived without one.
const int statusArchived = 2;
const int statusProxy = 8;

// Images and plain files do not count, whatever their flags say, because a proxy is deleted by its
// clip ID.
bool hasProxy(AssetEntry& entry)
{
    return entry.clip && (entry.statusFlags() & statusProxy);
}

// Why the last service request failed, in words: the service's own when its reply quoted them, never
// the request, which goes to the log.
QString serviceFailureReason(const QString& step)
{
    const QString message = Util::JSONClient::lastErrorMessage();
    qCWarning(lcArchiveDelete).noquote() << "deleteClip:" << step << "failed:" << message;
    const QString quoted = quotedErrorText(message);
    // quotedErrorText gives the whole message back when it finds no pair of quotes, so an
    // unchanged text means that the service quoted nothing. The message: refused "clip is locked"
    // gives: clip is locked. Without quotes, or with only blanks between them, the general wording
    // is used.
    return quoted != message && !quoted.trimmed().isEmpty() ? quoted.trimmed() : Services::lastFailureInWords();
}

// A failure of one step of the record, in words: what of which asset was not deleted, and why.
QString deletionFailure(const char* what, const QString& name, const QString& reason)
{
    // The text was marked with QT_TRANSLATE_NOOP at the call, and the context there must be the
    // same "AssetDelete" or the translation is not found. Both places are filled in one pass, so
    // an asset name that contains %2 does not swallow the reason.
    return QCoreApplication::translate("AssetDelete", what).arg(name, reason);
}

// Why the last database statement failed: the server's own message (a refusal says what it refuses),
// or the failure in words when there is none.
QString databaseFailureReason(const QString& step)
{
    const QString message = Database::lastStatementError().trimmed();
    qCWarning(lcArchiveDelete).noquote() << "deleteClip:" << step << "failed:" << message;
    return message.isEmpty() ? QCoreApplication::translate("AssetDelete", "the database refused it") : message;
}

void logBackups(const QList<Quarn::BackupLocationData>& backups)
{
    for (const Quarn::BackupLocationData& backup : backups)
        qCDebug(lcArchiveDelete) << "backup:" << backup.tag() << backup.path();
}

// The metadata step's statements, inside the caller's transaction; false at the first failure.
bool deleteMetadataRows(AssetEntry& entry)
{
    // Gone and archived locations are taken along with the online ones, so that links and file
    // rows of copies which are no longer online go too.
    QList<Quarn::LocationData> locations = entry.locations();
    locations += entry.goneLocations();
    locations += entry.archiveLocations();
    // Two sets, because a location can be listed more than once and a file can lie at several
    // locations. With file 7 at locations 3 and 4, the links are removed for both, while
    // removeFromDatabase(7) runs only in the round for 3.
    QSet<int> handledLocations;
    QSet<int> removedFiles;
    for (const Quarn::LocationData& location : locations) {
        const int locationID = location.mediaSpaceLocationID();
        if (handledLocations.contains(locationID))
            continue;
        if (!SQL::MediaSpace::removeFileLinks(location))
            return false;
        if (!removedFiles.contains(location.fileID())) {
            if (!SQL::removeFromDatabase(location.fileID()))
                return false;
            removedFiles.insert(location.fileID());
        }
        // Asked after the links and the file row are gone, so that this asset's own use no longer
        // keeps the location. A location that is still in use stays, and that is not a failure.
        if (!SQL::Location::isLocationInUse(locationID) && !SQL::Location::deleteLocation(locationID))
            return false;
        handledLocations.insert(locationID);
    }
    if (entry.clip) {
        // The frames of an image sequence are files of their own, found through the video essence.
        // They have to be looked up before deleteClip below removes the clip.
        if (entry.clip->hasVideo() && entry.clip->videoEssenceData().isImageSequence()) {
            const QSet<int> frames
                = SQL::ImageSequenceSQL::imageFilesForVideoEssence(entry.clip->videoEssenceData().essenceID());
            for (int fileID : frames)
                if (!SQL::MediaSpace::removeAllFileLinks(fileID))
                    return false;
        }
        return SQL::Clip::deleteClip(entry.clip->data(), false);
    }
    if (entry.image)
        return SQL::Image::deleteImage(entry.image->imageData());
    // The result has more than two outcomes; only Failed makes the caller roll back.
    if (entry.file)
        return SQL::Asset::deleteAssetChecked(entry.file->assetData().assetID())
            != Database::RowStatements::Removal::Failed;
    return true;
}

} // namespace

QList<Quarn::BackupLocationData> backupLocations(const AssetEntry& entry)
{
    QList<Quarn::BackupLocationData> backups;
    for (const Quarn::FileLocationData& record : entry.fileLocations())
        backups += record.backupLocations();
    return backups;
}

QList<Quarn::LocationData> deletableLocations(const QString& assetName, const QList<Quarn::LocationData>& locations)
{
    QList<Quarn::LocationData> deletable;
    if (locations.isEmpty())
        return deletable;
    // Media spaces, the right to delete everything and the user name are read once before the
    // loop, so all locations of a call are judged by the same state. The result keeps the order of
    // the input.
    QSet<QString> knownSpaces;
    for (const Quarn::MediaSpaceData& space : mediaSpaces())
        knownSpaces.insert(space.name());
    const bool deleteAll = mayDeleteAllFiles();
    const QString user = Assets::CurrentUser::username();
    for (const Quarn::LocationData& location : locations) {
        if (!knownSpaces.contains(location.mediaSpaceName()))
            continue;
        // The owner's name is compared case-sensitively.
        if (!deleteAll && !location.userName().isEmpty() && location.userName() != user)
            continue;
        QDateTime until;
        if (SQL::Location::lockedUntil(location.mediaSpaceLocationID(), &until)) {
            // The invalid date is tested first, since comparing with one says nothing about the
            // lock. The end itself counts as expired: at exactly that moment the location may go.
            // Both times are compared as points in time, with now taken in UTC.
            if (!until.isValid() || QDateTime::currentDateTimeUtc() < until) {
                qCDebug(lcArchiveDelete).nospace() << " - locked until:" << until << ". skipping";
                continue;
            }
            qCDebug(lcArchiveDelete).nospace()
                << " - file is archived and its lock expired on" << until << ". deleting";
        }
        deletable.append(location);
    }
    qCDebug(lcArchiveDelete) << "Deletable locations for" << assetName << deletable.size() << "of" << locations.size();
    return deletable;
}

QList<ClipToDelete> buildDeleteList(const QList<AssetEntry>& entries, int kinds)
{
    QList<ClipToDelete> clips;
    // Two kinds joined, such as DeleteProxy | DeleteBackups, match none of these values and give
    // an empty list. The bit tests below therefore meet either a single kind or all of them.
    if (kinds != DeleteMetadata && kinds != DeleteProxy && kinds != DeleteOnlineFiles && kinds != DeleteBackups
        && kinds != DeleteAll)
        return clips;
    for (AssetEntry entry : entries) {
        ClipToDelete clip;
        clip.entry = entry;
        clip.deleteMetadata = kinds & DeleteMetadata;
        clip.deleteProxy = (kinds & DeleteProxy) && hasProxy(entry);
        if (kinds & DeleteOnlineFiles)
            clip.onlineFiles = deletableLocations(entry.name(), entry.locations());
        bool hasBackups = false;
        if ((kinds & DeleteBackups) && (entry.statusFlags() & statusArchived)) {
            const QList<Quarn::BackupLocationData> backups = backupLocations(entry);
            hasBackups = !backups.isEmpty();
            for (const Quarn::BackupLocationData& backup : backups) {
                // Type 1 goes to the disk list and type 2 to the tape list. Any other type lands
                // in neither, so the backup steps of deleteClip do not touch it.
                if (backup.backupType() == 1)
                    clip.diskBackups.append(backup);
                else if (backup.backupType() == 2)
                    clip.tapeBackups.append(backup);
            }
        }
        // An archived asset whose backups are all of unknown kinds still gets its record.
        const bool hasSomething = clip.deleteMetadata || clip.deleteProxy || !clip.onlineFiles.isEmpty() || hasBackups;
        if (hasSomething)
            clips.append(clip);
    }
    return clips;
}

QString confirmationText(const QList<ClipToDelete>& clips)
{
    int proxies = 0;
    int metadata = 0;
    int online = 0;
    int disk = 0;
    int tape = 0;
    // Proxy and metadata add at most one per record, the other three add one per location or
    // backup. A single clip with metadata, two online locations and three tape backups counts as
    // 1, 2 and 3.
    for (const ClipToDelete& clip : clips) {
        qCDebug(lcArchiveDelete) << clip;
        proxies += clip.deleteProxy ? 1 : 0;
        metadata += clip.deleteMetadata ? 1 : 0;
        online += clip.onlineFiles.size();
        disk += clip.diskBackups.size();
        tape += clip.tapeBackups.size();
    }
    QString text = QObject::tr("Are you sure you want to delete the selected data? \n\n");
    text += QObject::tr("%n Quarn proxy clip(s).\n", "%n number of clips (0 or more)", proxies);
    text += QObject::tr("%n Quarn metadata entries.\n", "%n is number of metadata entries (0 or more)", metadata);
    text += QObject::tr("%n Corvanel online clip(s).\n", "%n is number of online clips (0 or more)", online);
    text += QObject::tr("%n Vaulk Disk backup clip(s).\n", "%n is number of clips on Vaulk disk backup (0 or more)",
                        disk);
    text += QObject::tr("%n Vaulk Tape backup clip(s).\n", "%n is number of clips on Vaulk tape backup (0 or more)",
                        tape);
    if (online > 0)
        text += QObject::tr(
            "\n\nOnline files will be saved to Corvanel Trash. To permanently delete these files and recover disk "
            "space, after confirming the deletion here, you must clear the Trash using the \"Manage Trash\" feature "
            "in Corvanel Manager. \n");
    return text;
}

bool deleteDiskBackups(const QList<Quarn::BackupLocationData>& backups)
{
    if (backups.isEmpty())
        return true;
    logBackups(backups);
    // Grouping by tag gives the server one detail per tag, with all its files. Backups tagged B,
    // A, B become two details: A with one file, then B with two, as the map sorts its keys.
    QMap<QString, QList<Vaulk::FileDetail>> byTag;
    for (const Quarn::BackupLocationData& backup : backups) {
        // Each backup is named to the server by its file's hash and its path. The hash comes from
        // the database, so the file row must still exist when this runs.
        const Quarn::FileData file = SQL::FileData::getFileData(backup.fileID(), false);
        byTag[backup.tag()].append(Vaulk::FileDetail{file.hash(), backup.path()});
    }
    Vaulk::BackupDetailList details;
    for (auto it = byTag.cbegin(); it != byTag.cend(); ++it)
        details.append(Vaulk::BackupDetail{it.key(), it.value()});
    return vaulkServer().deleteBackups(details);
}

bool deleteTapeBackups(const QList<Quarn::BackupLocationData>& backups)
{
    if (backups.isEmpty())
        return true;
    logBackups(backups);
    // There is no transaction around the loop here: when the third row fails, this function does
    // not bring the first two back.
    for (const Quarn::BackupLocationData& backup : backups)
        if (!Vaulk::removeBackup(backup.id()))
            return false;
    return true;
}

bool deleteMetadata(const AssetEntry& entry, QString* error)
{
    AssetEntry held = entry;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!held.isValid())
        return fail(QCoreApplication::translate("AssetDelete", "it no longer exists"));
    // Fetched together with the asset ID before any row is deleted, since the message at the end
    // still has to name the asset.
    Quarn::AssetPtr asset = held.asset();
    QVariantMap payload{{QStringLiteral("asset_id"), asset->assetData().assetID()}};
    {
        // The block ends the transaction object before the live asset is invalidated and the
        // message goes out, so receivers that query the database find the committed state.
        Database::RowStatements::openForTransaction(corvanelConnection);
        Database::Transaction transaction(corvanelConnection);
        if (!transaction.isActive())
            return fail(databaseFailureReason(QStringLiteral("metadata")));
        // A statement that fails leaves the transaction to roll back when it goes.
        if (!deleteMetadataRows(held) || !transaction.allStatementsSucceeded() || !transaction.commit()) {
            qCWarning(lcArchiveDelete) << "deleteMetadata: nothing deleted of" << held.name();
            // The reason is read while the transaction object still exists. It rolls back only
            // when this return leaves the block, so the rollback cannot replace the error text
            // first.
            return fail(databaseFailureReason(QStringLiteral("metadata")));
        }
    }
    // Clip, image, file: the same order as in deleteMetadataRows, so the ID sent belongs to the
    // row that was deleted.
    if (held.clip) {
        payload.insert(QStringLiteral("clip_id"), held.clip->clipId());
        held.clip->invalidate();
    } else if (held.image) {
        payload.insert(QStringLiteral("image_id"), held.image->essenceId());
        held.image->invalidate();
    } else if (held.file) {
        payload.insert(QStringLiteral("file_id"), held.file->fileId());
        held.file->invalidate();
    }
    // Reached only after the commit, so nobody is told of a deletion that was rolled back.
    systemMessages().sendMessage(SystemMessage(QStringLiteral("asset:deleted"), payload));
    return true;
}

QString quotedErrorText(const QString& message)
{
    const int last = message.lastIndexOf(QLatin1Char('"'));
    // A quote at position 0 has no partner before it. It must also not reach the next search,
    // where last - 1 would be -1, which Qt takes as the end of the string, and the same quote
    // would be found again.
    if (last <= 0)
        return message;
    const int previous = message.lastIndexOf(QLatin1Char('"'), last - 1);
    if (previous < 0)
        return message;
    // In the message: refused "busy" the quotes stand at 8 and 13, so this takes 13 - 8 - 1 = 4
    // characters from position 9, the word busy.
    return message.mid(previous + 1, last - previous - 1);
}

bool deleteClip(ClipToDelete clip, QString* failure)
{
    AssetEntry& entry = clip.entry;
    qCDebug(lcArchiveDelete) << "Deleting:    " << entry.name();
    qCDebug(lcArchiveDelete) << "      proxies:" << clip.deleteProxy;
    qCDebug(lcArchiveDelete) << "    meta data:" << clip.deleteMetadata;
    qCDebug(lcArchiveDelete) << "        files:" << clip.onlineFiles.size();
    qCDebug(lcArchiveDelete) << " disk backups:" << clip.diskBackups.size();
    qCDebug(lcArchiveDelete) << " tape backups:" << clip.tapeBackups.size();
    // An asset that is no longer valid counts as done: nothing is deleted or reported, and the
    // caller's failure text is left untouched.
    if (!entry.isValid())
        return true;

    // Name, asset ID and parent are read before the first step, because the event and the parent's
    // refresh need them after deleteMetadata may have invalidated the asset.
    const QString name = entry.name();
    const int assetID = entry.asset()->assetData().assetID();
    const int parentClipID = entry.clip ? entry.clip->parentClipId() : -1;
    bool ok = true;
    bool deleted = false;
    // Clearing ok is what stops the record: each later step tests it, so this runs at most once
    // per call and the caller's text is that of the first failure.
    const auto fail = [&](const QString& words) {
        ok = false;
        if (failure)
            *failure = words;
        reportFailure(words);
    };
    QStringList actions;

    for (const Quarn::LocationData& location : clip.onlineFiles) {
        qCDebug(lcArchiveDelete) << "deleteOnlineFile:" << location.fileID() << location.mediaSpaceLocationID()
                                 << location.userPath();
        if (!QuarnAPI::client()->deleteFileLocation(location, true, true)) {
            fail(deletionFailure(QT_TRANSLATE_NOOP("AssetDelete", "The online file of %1 was not deleted: %2."), name,
                                 serviceFailureReason(QStringLiteral("online file %1 at location %2")
                                                          .arg(location.fileID())
                                                          .arg(location.mediaSpaceLocationID()))));
            // Locations deleted in earlier rounds stay deleted. Their deleted flag is kept, so the
            // refresh below still runs although the record failed.
            break;
        }
        deleted = true;
    }
    if (ok && !clip.diskBackups.isEmpty()) {
        if (deleteDiskBackups(clip.diskBackups)) {
            deleted = true;
            actions << QStringLiteral("disk_backups");
        } else {
            fail(deletionFailure(QT_TRANSLATE_NOOP("AssetDelete", "The disk backups of %1 were not deleted: %2."), name,
                                 QCoreApplication::translate("AssetDelete", "the archive server did not delete them")));
        }
    }
    if (ok && !clip.tapeBackups.isEmpty()) {
        if (deleteTapeBackups(clip.tapeBackups)) {
            deleted = true;
            actions << QStringLiteral("tape_backups");
        } else {
            fail(deletionFailure(QT_TRANSLATE_NOOP("AssetDelete", "The tape backups of %1 were not deleted: %2."), name,
                                 databaseFailureReason(QStringLiteral("tape backups"))));
        }
    }
    if (ok && clip.deleteProxy) {
        // A record marked for its proxy whose entry has none counts as done, without a request to
        // the service.
        if (hasProxy(entry) && !QuarnAPI::client()->deleteClipProxy(entry.clip->clipId())) {
            fail(deletionFailure(QT_TRANSLATE_NOOP("AssetDelete", "The proxy of %1 was not deleted: %2."), name,
                                 serviceFailureReason(QStringLiteral("proxy"))));
        } else {
            deleted = true;
            actions << QStringLiteral("proxy");
        }
    }
    if (ok && clip.deleteMetadata) {
        QString error;
        // The deleted flag is not set here, since it only leads to a refresh and that is skipped
        // once the metadata is gone.
        if (deleteMetadata(entry, &error)) {
            actions << QStringLiteral("metadata");
        } else {
            fail(deletionFailure(QT_TRANSLATE_NOOP("AssetDelete", "The metadata of %1 was not deleted: %2."), name,
                                 error));
        }
    }
    if (!actions.isEmpty()) {
        // Disk backups and a proxy give "action:deleted_disk_backups,action:deleted_proxy". Online
        // files add no action, so they neither appear in the event nor cause one.
        QStringList parts;
        for (const QString& action : actions)
            parts << QStringLiteral("action:deleted_") + action;
        Quarn::AssetEventData event(Quarn::AssetEventDeleted, assetID, Assets::CurrentUser::username(), name,
                                    parts.join(QLatin1Char(',')));
        // A failure to record the event is only logged. The data is already gone, so the result of
        // the call stays what the steps made it.
        if (!QuarnAPI::client()->createAssetEvent(event))
            qCWarning(lcArchiveDelete) << "deleteClip: recording the deletion of" << name
                                       << "failed:" << Util::JSONClient::lastErrorMessage();
    }
    // A clip whose metadata went is gone from the service: its invalidation told the views, and a reload
    // would only find it missing.
    if (deleted && !actions.contains(QStringLiteral("metadata"))) {
        if (entry.clip)
            Quarn::Clip::refreshClip(entry.clip->clipId());
        else if (entry.image)
            entry.image->requestGenerate(false);
        else if (entry.file)
            entry.file->requestGenerate(false);
    }
    // Done after a failure too, since some of the clip may have gone. Images and files have -1
    // here and, like a clip whose parent ID is 0, cause no refresh.
    if (parentClipID > 0)
        Quarn::Clip::refreshClip(parentClipID);
    return ok;
}

} // namespace AssetDelete
