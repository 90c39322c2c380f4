/*
 * Gives the demo library its archive side: database rows for archived copies, backups and locks,
 * the same facts on the clip records, and an archive server with files and a first job.
 * installDeletionCases() finds or creates the rows and returns their ids as cases, which
 * withDeletionCases() writes into the records. placeRestoredClip() books a restored file in the
 * database, restoredPlaces() reads the bookings back, and addRestoredPlaces() puts them on a clip.
 * Rows and records have to agree, so tags and times come from the helpers in DemoArchiveRows.
 */
#include "testing/cluster/DemoArchive.h"

#include "records/file/BackupLocationData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/storage/MediaSpaceCredentials.h"
#include "records/storage/StorageKinds.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/cluster/DemoRowsConnection.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <algorithm>

namespace Testing::DemoArchive {

namespace DemoArchiveRows {

// Part of the disk backups' tags and paths. setUp() gives the archive server a raid of the same
// name as a literal of its own, so the two change together.
const QString demoRaidName = QStringLiteral("raid-a");

// The library's QuickTime clips by name, as its list names them: a clip a deletion took from the folder
// keeps its place, so that the cases (and their rows' ids) are those of every start. A folder without a
// list gives the clips it holds.
QFileInfoList archivedClips(const QString& library)
{
    const QList<DemoLibrary::Item> items = DemoLibrary::items(library);
    if (items.isEmpty())
        return QDir(QDir(library).filePath(QStringLiteral("media")))
            .entryInfoList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
    QFileInfoList clips;
    for (const DemoLibrary::Item& item : items) {
        // The file itself is not looked for, so a listed clip whose file is gone still gets its
        // entry.
        if (item.media.endsWith(QLatin1String(".mov"), Qt::CaseInsensitive))
            clips.append(QFileInfo(QDir(library).filePath(item.media)));
    }
    // Sorted like the folder listing above, because the position of a clip decides its owner and
    // its lock in installDeletionCases().
    std::sort(clips.begin(), clips.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return clips;
}

// The backups name the media space of their file as the records read it: a disk tag as
// "<three fields>-<media space>-<one field>", a tape path in its fourth part as "<media space>_1".
QString demoSpaceName()
{
    return DemoLibrary::mediaSpace(QString(), 0).name();
}

// A dash separates the fields of a tag, so dashes in the clip's name become underscores:
// "city-night" ends the tag as "-city_night" and stays one field. The raid's own name has a dash,
// so "raid", "a" and "demo" are the three fields before the media space.
QString diskTag(const QString& clip)
{
    QString field = clip;
    field.replace(QLatin1Char('-'), QLatin1Char('_'));
    return demoRaidName + QStringLiteral("-demo-") + demoSpaceName() + QLatin1Char('-') + field;
}

// The parts are "DEMO01", "demo", "archive" and then the media space with "_1", which puts it in
// the fourth place.
QString tapePath(const QString& fileName)
{
    return QStringLiteral("DEMO01/demo/archive/%1_1/%2").arg(demoSpaceName(), fileName);
}

QString tapeTag(const QString& clip)
{
    return tapeServerName() + QStringLiteral(":DEMO01/") + clip;
}

// The text names no time zone, so whoever reads it back has to mark it as UTC, as
// installDeletionCases() does.
QString databaseTime(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace DemoArchiveRows

QString otherUserName()
{
    return QStringLiteral("editor");
}

QString tapeServerName()
{
    // A tape backup's tag is matched on its first 38 characters: a braced uuid.
    return QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000d001}");
}

// Can run on a database that already has the rows: each is looked up before it is inserted, so a
// second start finds the same ids. Positions count only the clips that have rows. Position 0
// belongs to the demo user with a lock, 1 to the other user, 2 to the demo user with a lock, 3 to
// the other user, and so on without locks.
bool installDeletionCases(const PeerAddress& database, const QString& library, const DemoLibrary::Rows& rows,
                          QList<DeletionCase>* cases, QString* error)
{
    using namespace DemoArchiveRows;
    cases->clear();
    DemoRowsConnection db(database);
    // MySQL's GET_LOCK gives 1 when the lock is taken and 0 after 60 seconds of waiting. It keeps
    // two starts on the same database from both finding a row missing and both inserting it.
    if (db.run(QStringLiteral("SELECT GET_LOCK('rizive-demo-archive', 60)")) != 1 && db.error.isEmpty())
        db.error = QStringLiteral("the demo archive's lock is held");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int position = 0;
    for (const QFileInfo& file : archivedClips(library)) {
        const QString name = file.completeBaseName();
        const int fileId = rows.fileIds.value(name, -1);
        const int locationId = rows.locationIds.value(name, -1);
        // A clip the library's rows do not know is left out and does not use up a position.
        if (fileId <= 0 || locationId <= 0)
            continue;
        DeletionCase entry;
        entry.clip = name;
        entry.owner = position % 2 == 1 ? otherUserName() : StandInAdminServer::demoUserName();
        if (position == 0 || position == 2) {
            bool found = false;
            const QVariant until = db.value(
                QStringLiteral("SELECT until FROM corvanel.locked_locations WHERE media_space_location_id = ?"),
                {locationId}, &found);
            // A lock from an earlier start is kept with its time, so that the case says what the
            // database says. Only a missing one is made: until tomorrow for position 0, and until
            // yesterday, already run out, for position 2.
            if (found) {
                // DATETIME holds UTC here.
                entry.lockedUntil = until.toDateTime();
                // Changes only the label and converts nothing: 12:00 as read becomes 12:00 UTC,
                // the moment databaseTime() wrote.
                entry.lockedUntil.setTimeSpec(Qt::UTC);
            } else {
                entry.lockedUntil = now.addDays(position == 0 ? 1 : -1);
                db.run(QStringLiteral("INSERT INTO corvanel.locked_locations (media_space_location_id, until) "
                                      "VALUES (?, ?)"),
                       {locationId, databaseTime(entry.lockedUntil)});
            }
        }
        // Looks for the place through the file's archive link but inserts only the place; the link
        // is made by the next statement.
        entry.archiveLocationId = db.findOrInsert(
            QStringLiteral("SELECT media_space_location_id FROM corvanel.archive_file_locations WHERE file_id = ?"),
            {fileId}, QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
            {rows.mediaSpaceId, QString(QStringLiteral("archive/") + file.fileName())});
        // Inserts the link only where the file has none, so a repeated start leaves one row. The
        // file id is bound twice, for the new row and for the test.
        db.run(QStringLiteral("INSERT INTO corvanel.archive_file_locations (file_id, media_space_location_id) "
                              "SELECT ?, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM corvanel.archive_file_locations "
                              "WHERE file_id = ?)"),
               {fileId, entry.archiveLocationId, fileId});
        bool hasProxy = false;
        const QVariant proxy
            = db.value(QStringLiteral("SELECT proxy_file_id FROM corvanel.link_clips_proxies WHERE clip_id = ?"),
                       {rows.clipIds.value(name, -1)}, &hasProxy);
        // -1 stands for no proxy, and withDeletionCases() then leaves the record's proxy alone.
        entry.proxyId = hasProxy ? proxy.toInt() : -1;
        const QString backupSelect = QStringLiteral("SELECT backup_id FROM corvanel.vaulk_backups WHERE tag = ?");
        const QString backupInsert = QStringLiteral("INSERT INTO corvanel.vaulk_backups (tag) VALUES (?)");
        // The tag is the key a backup is found by. With another tag format the old rows would no
        // longer match, and new ones would be inserted beside them.
        entry.diskBackupId = db.findOrInsert(backupSelect, {diskTag(name)}, backupInsert, {diskTag(name)});
        entry.tapeBackupId = db.findOrInsert(backupSelect, {tapeTag(name)}, backupInsert, {tapeTag(name)});
        cases->append(entry);
        ++position;
    }
    // Put aside before the lock is released, so that the outcome of the release cannot replace the
    // reason that is reported.
    const QString failure = db.error;
    db.error.clear();
    db.run(QStringLiteral("SELECT RELEASE_LOCK('rizive-demo-archive')"));
    if (failure.isEmpty())
        return true;
    // After a failure the caller gets no cases at all, not those finished before it.
    cases->clear();
    if (error)
        *error = failure;
    return false;
}

// Works on its own copy of the records and returns it. Cases and records meet through the clip's
// name in `rows`, so these have to be the rows the cases were installed with.
QList<Quarn::ClipData> withDeletionCases(QList<Quarn::ClipData> records, const QList<DeletionCase>& cases,
                                         const DemoLibrary::Rows& rows)
{
    using namespace DemoArchiveRows;
    for (const DeletionCase& entry : cases) {
        const int clipId = rows.clipIds.value(entry.clip, -1);
        const int fileId = rows.fileIds.value(entry.clip, -1);
        // Applied to the file of each video and audio track, as every track has a location record
        // of its own. A track whose file is another one than the case's is left as it is.
        const auto apply = [&](Quarn::FileLocationData& location) {
            if (location.fileData().fileID() != fileId)
                return;
            // A copy of the list, so the changed places have to be set back below.
            QList<Quarn::LocationData> online = location.locations();
            for (Quarn::LocationData& place : online) {
                place.setUserName(entry.owner);
                place.setLockedUntil(entry.lockedUntil);
            }
            location.setLocations(online);
            // Without an online place the clip's bare name serves as the file name, and the
            // archived place then names no media space.
            const QString fileName = online.isEmpty() ? entry.clip : QFileInfo(online.first().userPath()).fileName();
            const Quarn::LocationData archived(fileId, entry.archiveLocationId, true,
                                               online.isEmpty() ? QString() : online.first().mediaSpaceName(),
                                               online.isEmpty() ? QUuid() : online.first().mediaSpaceUuid(), QString(),
                                               QStringLiteral("archive/") + fileName);
            location.setArchiveLocations({archived});
            Quarn::BackupLocationData disk;
            // The id comes from the row and the tag from the function that made the row's tag, so
            // that record and database name the same backup.
            disk.setID(entry.diskBackupId);
            disk.setBackupType(1);
            disk.setFileID(fileId);
            disk.setTag(diskTag(entry.clip));
            disk.setPath(QStringLiteral("/vaulk/%1/demo/%2").arg(demoRaidName, fileName));
            Quarn::BackupLocationData tape;
            tape.setID(entry.tapeBackupId);
            tape.setBackupType(2);
            tape.setFileID(fileId);
            tape.setTag(tapeTag(entry.clip));
            tape.setPath(tapePath(fileName));
            tape.setTapes({QStringLiteral("DEMO01")});
            location.setBackupLocations({disk, tape});
        };
        for (Quarn::ClipData& record : records) {
            if (record.clipID() != clipId)
                continue;
            if (entry.proxyId > 0)
                record.setProxy(entry.proxyId, entry.clip + QStringLiteral(".mp4"));
            for (Quarn::VideoEssenceData& video : record.videoEssences())
                apply(video.fileLocation());
            for (Quarn::AudioEssenceData& audio : record.audioEssences())
                apply(audio.fileLocation());
            record.clearSetFields();
        }
    }
    return records;
}

// The uuid is fixed because placeRestoredClip() and restoredPlaces() find the space's row by it; a
// new one on each start would lose the earlier restores. The name and the "restore" folder are
// those setUp() gives the archive server.
Quarn::MediaSpaceData restoreSpace(const QString& folder)
{
    Quarn::MediaSpaceData space(2, QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a002}")),
                                QStringLiteral("Restore space"), Records::StorageCorvanel, 0, QString(), QDateTime(),
                                QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false, {},
                                {}, false, false, false);
    // Managed: restores land under "Content/".
    space.setStructureType(2);
    space.credentials().corvanel.smbShare = QStringLiteral("restore");
    space.setLocalPath(QDir(folder).filePath(QStringLiteral("restore")));
    return space;
}

// Takes the file of the clip's first video track, or of its lowest audio channel when it has no
// video. A clip without any file is no failure: the result is true and *placed stays false.
// `placed` must not be null, while `error` may be.
bool placeRestoredClip(const PeerAddress& database, const Quarn::MediaSpaceData& space, int clipId,
                       const QString& relativePath, bool* placed, QString* error)
{
    *placed = false;
    DemoRowsConnection db(database);
    int fileId = db.run(
        QStringLiteral("SELECT file_id FROM corvanel.video_essence WHERE clip_id = ? ORDER BY video_track LIMIT 1"),
        {clipId});
    if (fileId <= 0)
        fileId = db.run(
            QStringLiteral("SELECT file_id FROM corvanel.audio_essence WHERE clip_id = ? ORDER BY channel LIMIT 1"),
            {clipId});
    if (fileId <= 0) {
        if (error && !db.error.isEmpty())
            *error = db.error;
        // A result of 0 or less can mean no row or a failed query; only the connection's error
        // text tells them apart.
        return db.error.isEmpty();
    }
    // The first restore into the space creates its row; later ones find it by the uuid.
    const int spaceRow = db.findOrInsert(
        QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?"), {space.uuid().toString()},
        QStringLiteral("INSERT INTO corvanel.media_spaces (uuid, media_space_name, media_space_type, "
                       "media_space_content_type, created, browse) VALUES (?, ?, 'corvanel', 'managed', ?, 1)"),
        {space.uuid().toString(), space.name(), DemoArchiveRows::databaseTime(QDateTime::currentDateTimeUtc())});
    // Space and path together name a place, so restoring to the same path again uses the row that
    // is there.
    const int location = db.findOrInsert(
        QStringLiteral("SELECT media_space_location_id FROM corvanel.media_space_locations "
                       "WHERE media_space_id = ? AND path = ? ORDER BY media_space_location_id LIMIT 1"),
        {spaceRow, relativePath},
        QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
        {spaceRow, relativePath});
    // Restored again into the same place, the file keeps its one place there.
    db.run(QStringLiteral("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) "
                          "SELECT ?, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM corvanel.files_in_media_spaces "
                          "WHERE file_id = ? AND media_space_location_id = ?)"),
           {fileId, location, fileId, location});
    if (!db.error.isEmpty() || spaceRow <= 0 || location <= 0) {
        if (error)
            *error = db.error.isEmpty() ? QStringLiteral("no row for the media space %1").arg(space.name()) : db.error;
        return false;
    }
    *placed = true;
    return true;
}

// Goes from the space to its places, from a place to its files and from a file to its clips, and
// gives one entry per clip: a file used by two clips yields two entries with the same location.
// Before anything was restored the space may have no row; the list is then empty and *spaceRow is
// -1, without an error.
QList<RestoredPlace> restoredPlaces(const PeerAddress& database, const Quarn::MediaSpaceData& space, int* spaceRow,
                                    QString* error)
{
    DemoRowsConnection db(database);
    bool found = false;
    const QVariant row = db.value(QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?"),
                                  {space.uuid().toString()}, &found);
    *spaceRow = found ? row.toInt() : -1;
    QList<RestoredPlace> places;
    if (!found) {
        if (error && !db.error.isEmpty())
            *error = db.error;
        return places;
    }
    const QList<int> locations = db.column(QStringLiteral("SELECT media_space_location_id FROM "
                                                          "corvanel.media_space_locations WHERE media_space_id = ? "
                                                          "ORDER BY media_space_location_id"),
                                           {*spaceRow});
    for (const int location : locations) {
        const QString path
            = db.value(
                    QStringLiteral("SELECT path FROM corvanel.media_space_locations WHERE media_space_location_id = ?"),
                    {location})
                  .toString();
        const QList<int> files = db.column(
            QStringLiteral("SELECT file_id FROM corvanel.files_in_media_spaces WHERE media_space_location_id = ?"),
            {location});
        for (const int file : files) {
            // UNION drops duplicates, so a clip that takes both picture and sound from the file is
            // listed once.
            const QList<int> clips
                = db.column(QStringLiteral("SELECT clip_id FROM corvanel.video_essence WHERE file_id = ? "
                                           "UNION SELECT clip_id FROM corvanel.audio_essence "
                                           "WHERE file_id = ?"),
                            {file, file});
            for (const int clip : clips) {
                RestoredPlace place;
                place.clipId = clip;
                place.assetId = db.run(QStringLiteral("SELECT asset_id FROM corvanel.clips WHERE clip_id = ?"), {clip});
                place.fileId = file;
                place.locationId = location;
                place.path = path;
                places.append(place);
            }
        }
    }
    // An error in any of the queries discards the places gathered so far, so that an incomplete
    // list is not taken for the whole.
    if (!db.error.isEmpty()) {
        if (error)
            *error = db.error;
        places.clear();
    }
    return places;
}

// Changes the clip in place and returns whether anything was added. A second call with the same
// places adds nothing, since a record that already names the location is passed over.
bool addRestoredPlaces(Quarn::ClipData& clip, const QList<RestoredPlace>& places, const Quarn::MediaSpaceData& space)
{
    bool added = false;
    const auto add = [&](Quarn::FileLocationData& record) {
        for (const RestoredPlace& place : places) {
            if (place.clipId != clip.clipID() || place.fileId != record.fileData().fileID())
                continue;
            const QList<Quarn::LocationData>& named = record.locations();
            if (std::any_of(named.cbegin(), named.cend(), [&](const Quarn::LocationData& location) {
                    return location.mediaSpaceLocationID() == place.locationId;
                }))
                continue;
            // The copy is the file's again: whose its other copies are.
            QString owner;
            // The first user name that is not empty wins, with the present places asked before the
            // gone ones; when none has a name, the owner stays empty.
            for (const QList<Quarn::LocationData>* list : {&record.locations(), &record.goneLocations()})
                for (const Quarn::LocationData& location : *list)
                    if (owner.isEmpty())
                        owner = location.userName();
            record.addLocation(Quarn::LocationData(place.fileId, place.locationId, false, space.name(), space.uuid(),
                                                   owner, place.path));
            added = true;
        }
    };
    for (Quarn::VideoEssenceData& video : clip.videoEssences())
        add(video.fileLocation());
    for (Quarn::AudioEssenceData& audio : clip.audioEssences())
        add(audio.fileLocation());
    return added;
}

// Prepares the archive server: the restore folder, the archived files, the backup servers and,
// when there is a clip, one job to start from. `clipIds` maps a clip's name to its id in the
// library's rows and may lack some or all of them.
void setUp(StandInVaulkServer& vaulk, const QString& folder, const QString& library, const QHash<QString, int>& clipIds)
{
    const QString restoreFolder = QDir(folder).filePath(QStringLiteral("restore"));
    QDir().mkpath(restoreFolder);
    // The folder is registered under the name the job below has as its target; the server finds a
    // target's folder by that name.
    vaulk.setMediaSpaceFolder(QStringLiteral("Restore space"), restoreFolder);
    const QFileInfoList clips = DemoArchiveRows::archivedClips(library);
    // Under the ids the library's rows gave the clips, so the client finds the clip a restore names.
    QList<int> archivedIds;
    int clipId = firstArchivedClipId;
    for (const QFileInfo& clip : clips) {
        // The fallback id is counted up for every clip, whether it is used or not, so it depends
        // only on the position: the third clip gets firstArchivedClipId + 2 even when the first
        // two were found by name.
        const int id = clipIds.value(clip.completeBaseName(), clipId++);
        archivedIds.append(id);
        vaulk.setArchivedFile(StandInVaulkServer::ItemKind::Clip, id, clip.absoluteFilePath());
    }
    vaulk.setBackupRaids({Vaulk::BackupRaid{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("raid-a"),
                                            QStringLiteral("Demo RAID")}});
    vaulk.setBackupTapeServers({Vaulk::BackupTapeServer{QHostAddress(QStringLiteral("127.0.0.2")), tapeServerName()}});
    // The job needs a first clip to name, so an empty library ends here with the folder and the
    // servers set.
    if (clips.isEmpty())
        return;
    Vaulk::RestoreJob job;
    job.id = 1;
    job.name = QStringLiteral("Demo restore");
    job.restoreTarget = QStringLiteral("Restore space");
    job.restoreLocation = QStringLiteral("Content/restored");
    job.state = JobConfiguring;
    Vaulk::RestoreItem item;
    item.id = QUuid::createUuid();
    item.clipId = archivedIds.first();
    item.name = clips.first().completeBaseName();
    item.state = JobConfiguring;
    // The list takes a copy of the item, so the item has to be filled in before this line.
    job.items = {item};
    vaulk.setRestoreJobs({job});
    // Id 1 is taken by the job above, so the next one created gets 2.
    vaulk.setNextJobId(2);
}

} // namespace Testing::DemoArchive
