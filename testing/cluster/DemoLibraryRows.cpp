/*
 * Turns the demo library's list, library.txt, into database rows and into the records the metadata
 * service hands out. items() parses the list; install() writes it in one transaction under a named
 * lock, or reads back what a former install wrote, and both ways fill a Rows with ids by item
 * name. clipRecords() and imageRecord() then join those ids with a fresh reading of the list and
 * of the files on disk, so they need a Rows that install() filled for the same folder. Rates,
 * sample counts and capture times come from shared helpers, which keeps rows and records in
 * agreement.
 */
#include "media/audio/AudioEncoding.h"
#include "media/format/FrameSize.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/storage/StorageKinds.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/cluster/DemoRowsConnection.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>

namespace Testing::DemoLibrary {

namespace DemoLibraryRows {

// The identity of the demo space: install() looks its row up by this uuid to tell whether the
// library is in the database, and mediaSpace() and the file locations carry the same one. With
// another uuid an installed database would no longer be recognised.
const QUuid demoSpaceUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a003}"));
const QString demoSpaceName = QStringLiteral("Demo media");
// Several test programs may install at once into one database: a named lock keeps it to one.
constexpr int installLockSeconds = 60;

// Image is the fallthrough, so an unknown word returns it too, with *ok false; the caller has to
// look at *ok before it uses the kind.
Item::Kind kindOf(const QString& word, bool* ok)
{
    *ok = true;
    if (word == QLatin1String("video"))
        return Item::Kind::Video;
    if (word == QLatin1String("audio"))
        return Item::Kind::Audio;
    *ok = word == QLatin1String("image");
    return Item::Kind::Image;
}

// Reads a whole rate or a fraction: "25" gives 25 over 1, "30000/1001" gives 30000 over 1001.
// Empty text reads as 0 and gives the null rate, as does a zero or negative part; sampleCountOf()
// and install() test isNull() before they calculate with it.
Media::FrameRate rateOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    const int numerator = parts.value(0).toInt();
    const int denominator = parts.size() > 1 ? parts.at(1).toInt() : 1;
    if (numerator <= 0 || denominator <= 0)
        return Media::FrameRate();
    return Media::FrameRate(numerator, denominator, false);
}

// Sound of the length of the picture, or the audio clip's own six seconds (make-demo-library).
qint64 sampleCountOf(const Item& item)
{
    // Multiplies before it divides, and in 64 bits: 300 frames at 30000/1001 with 48000 Hz are 300
    // * 48000 * 1001 / 30000 = 480480 samples, and the product on the way, over 14 thousand
    // million, would not fit an int. Without a picture rate the fixed length counts: 6 * 48000 =
    // 288000.
    const Media::FrameRate rate = rateOf(item.frameRate);
    return item.kind == Item::Kind::Video && !rate.isNull()
        ? qint64(item.frames) * item.sampleRate * rate.denominator() / rate.numerator()
        : qint64(6) * item.sampleRate;
}

// The content hash a demo file is recorded with: a text of its own, never a real hash's.
QByteArray demoFileHash(const QString& name)
{
    // The item's name is part of the text, which lets findDemoRows() look a file's row up by it;
    // the rows of a renamed item would not be found.
    return QByteArray("demo-library:").append(name.toUtf8());
}

// When the demo's clip of the index (in name order, stills not counted) was captured: a minute apart, the
// chunks of a recording one after the other. The database's rows and the service's records say the same.
QDateTime capturedTime(int index)
{
    // Index 0 is 09:00 UTC and index 3 is 09:03. The day is fixed, not taken from the clock, so a
    // database installed on another day still agrees with records built now.
    return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).addSecs(60 * index);
}

QString databaseTime(const QDateTime& moment)
{
    // The text carries no time zone, so the moment is turned into UTC first; fractions of a second
    // are dropped.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads back the rows a former install wrote; an error when they are of another make of the library (its
// files differ in size), whose rows would not fit these files.
void findDemoRows(DemoRowsConnection& db, const QString& folder, const QList<Item>& items, Rows* rows)
{
    for (const Item& item : items) {
        // The file id found by the hash is where the other lookups start: location, asset and
        // image or clip hang on the file, and metadata, chunk group and capture on the clip.
        const int file
            = db.run(QStringLiteral("SELECT file_id FROM corvanel.files WHERE hash = ?"), {demoFileHash(item.name)});
        const qint64 size = QFileInfo(QDir(folder).filePath(item.media)).size();
        // Sizes are compared only while no error stands, so a failed read keeps its own message
        // and is not reported as another make of the library.
        if (db.error.isEmpty()
            && db.run(QStringLiteral("SELECT COUNT(*) FROM corvanel.files WHERE file_id = ? AND filesize = ?"),
                      {file, size})
                != 1) {
            db.error = QStringLiteral("the database holds the records of another make of the demo library (%1)")
                           .arg(item.name);
            return;
        }
        rows->fileIds.insert(item.name, file);
        rows->locationIds.insert(
            item.name,
            db.run(
                QStringLiteral("SELECT media_space_location_id FROM corvanel.files_in_media_spaces WHERE file_id = ?"),
                {file}));
        rows->assetIds.insert(item.name,
                              db.run(QStringLiteral("SELECT asset_id FROM corvanel.files WHERE file_id = ?"), {file}));
        // A still has no clip, hence no metadata, capture or chunk group; its id comes from the
        // image column of the link row.
        if (item.kind == Item::Kind::Image) {
            rows->imageId
                = db.run(QStringLiteral("SELECT image_id FROM corvanel.link_files_assets WHERE file_id = ?"), {file});
            continue;
        }
        const int clip
            = db.run(QStringLiteral("SELECT clip_id FROM corvanel.link_files_assets WHERE file_id = ?"), {file});
        rows->clipIds.insert(item.name, clip);
        rows->metadataIds.insert(
            item.name, db.run(QStringLiteral("SELECT clip_meta_id FROM corvanel.clips WHERE clip_id = ?"), {clip}));
        rows->metadataUuids.insert(
            item.name,
            db.value(QStringLiteral("SELECT m.clip_meta_data_uuid FROM corvanel.clips c JOIN "
                                    "corvanel.clip_meta_data m ON m.clip_meta_id = c.clip_meta_id "
                                    "WHERE c.clip_id = ?"),
                     {clip})
                .toString());
        rows->captureIds.insert(
            item.name,
            db.run(QStringLiteral("SELECT lg.chain_id FROM corvanel.link_chunk_groups_files l JOIN "
                                  "corvanel.link_chains_groups lg ON lg.chunk_group_id = l.chunk_group_id "
                                  "WHERE l.clip_id = ?"),
                   {clip}));
        rows->chunkGroupIds.insert(
            item.name,
            db.run(QStringLiteral("SELECT chunk_group_id FROM corvanel.link_chunk_groups_files WHERE clip_id = ?"),
                   {clip}));
        // Taken from the list, not from the database: install() writes the index by the same rule,
        // so an item of no recording has 0 here and not -1.
        rows->chunkIndexes.insert(item.name, qMax(0, item.chunkIndex));
    }
    // The chunks of a recording share one capture, so its id can stand in captureIds several times
    // and its log entries are then collected as often: three chunks on a capture with entry 8 give
    // 8, 8, 8.
    for (int chain : rows->captureIds) {
        rows->logEntryIds += db.column(
            QStringLiteral("SELECT log_entry_id FROM corvanel.logging WHERE chain_id = ? ORDER BY log_entry_id"),
            {chain});
    }
    // The hash hands out the captures in no fixed order. Sorting makes the result stable and puts
    // equal ids side by side, which std::unique needs to drop the repeats.
    std::sort(rows->logEntryIds.begin(), rows->logEntryIds.end());
    rows->logEntryIds.erase(std::unique(rows->logEntryIds.begin(), rows->logEntryIds.end()), rows->logEntryIds.end());
}

} // namespace DemoLibraryRows

QString Item::thumbnailName() const
{
    return QFileInfo(thumbnail).fileName();
}

// Keeps the order of the lines, on which the capture times depend, as they are counted along the
// list. One bad line fails the whole list instead of dropping an item. A file with nothing but
// blank lines gives an empty list too, but leaves *error untouched.
QList<Item> items(const QString& folder, QString* error)
{
    QFile file(QDir(folder).filePath(QStringLiteral("library.txt")));
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return QList<Item>();
    };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QList<Item> list;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        bool kindOk = false;
        Item item;
        // kindOk stays false unless the line has 15 fields, and the test below looks at it first,
        // so a short line is refused before a missing field is read. Empty fields count as well,
        // since split() keeps them: "a||b" has three.
        if (fields.size() == 15)
            item.kind = DemoLibraryRows::kindOf(fields.at(1), &kindOk);
        if (!kindOk || fields.at(0).isEmpty() || fields.at(2).isEmpty())
            return fail(QStringLiteral("%1, line %2: not an item").arg(file.fileName()).arg(lineNumber));
        item.name = fields.at(0);
        item.media = fields.at(2);
        item.proxy = fields.at(3);
        item.thumbnail = fields.at(4);
        item.codec = fields.at(5);
        item.frameRate = fields.at(6);
        // A number field that is empty or no number reads as 0 without an error.
        item.width = fields.at(7).toInt();
        item.height = fields.at(8).toInt();
        item.frames = fields.at(9).toInt();
        item.channels = fields.at(10).toInt();
        item.sampleRate = fields.at(11).toInt();
        item.timecode = fields.at(12);
        item.chunkGroup = fields.at(13);
        item.chunkIndex = item.chunkGroup.isEmpty() ? -1 : fields.at(14).toInt();
        list.append(item);
    }
    return list;
}

Quarn::MediaSpaceData mediaSpace(const QString& folder, int id)
{
    // Uuid, name and description repeat what install() writes into the space's row, so a change
    // here has to be made there too. The folder is not in that row; it is set on the record below,
    // and the paths of the file locations are relative to it.
    Quarn::MediaSpaceData space(id, DemoLibraryRows::demoSpaceUuid, DemoLibraryRows::demoSpaceName,
                                Records::StorageLocal, 0, QStringLiteral("The clips of the demo library"), QDateTime(),
                                QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false, {},
                                {}, false, false, false);
    space.setLocalPath(QDir(folder).filePath(QStringLiteral("media")));
    return space;
}

bool install(const PeerAddress& database, const QString& folder, Rows* rows, QString* error)
{
    using namespace DemoLibraryRows;
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QString listError;
    const QList<Item> list = items(folder, &listError);
    // An empty list is a failure either way. When no reason came with it, the list was read but
    // held no items.
    if (list.isEmpty())
        return fail(listError.isEmpty() ? QStringLiteral("the demo library is empty") : listError);
    DemoRowsConnection db(database);
    // GET_LOCK gives 1 when the lock is taken and 0 when the wait runs out, so without an error
    // another session holds it. The lock belongs to this connection, which is why the same one
    // writes the rows and releases it. A return here has nothing to release.
    if (db.run(QStringLiteral("SELECT GET_LOCK('rizive-demo-library', ?)"), {installLockSeconds}) != 1)
        return fail(db.error.isEmpty() ? QStringLiteral("the demo library's lock is held") : db.error);
    // Ends the transaction (when one runs) and lets the next installer in; the first error stays.
    bool writing = false;
    // The transaction ends before the lock is released, so the next installer sees the complete
    // rows or none. The error is set aside to choose between COMMIT and ROLLBACK and then put
    // back; when there was none, an error of the COMMIT itself stays in db.error and makes
    // install() fail.
    const auto unlock = [&] {
        const QString kept = db.error;
        db.error.clear();
        if (writing)
            db.run(kept.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        db.run(QStringLiteral("SELECT RELEASE_LOCK('rizive-demo-library')"));
        if (!kept.isEmpty())
            db.error = kept;
    };

    const QString spaceUuid = demoSpaceUuid.toString();
    // The space's row stands for the whole library: it is written in the same transaction as the
    // rest, so finding it means that install was committed. The lookup has to come after the lock,
    // or two installers could both find nothing and both write.
    rows->mediaSpaceId
        = db.run(QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?"), {spaceUuid});
    if (rows->mediaSpaceId > 0) {
        // No transaction runs on this path, so unlock() just releases the lock.
        findDemoRows(db, folder, list, rows);
        unlock();
        return db.error.isEmpty() ? true : fail(db.error);
    }

    // All rows or none: a failed install leaves nothing a later one would take for its own.
    db.run(QStringLiteral("START TRANSACTION"));
    // The statements from here on are not checked one by one: the error left in db.error decides
    // at the end between COMMIT and ROLLBACK.
    writing = true;
    const QString now = databaseTime(QDateTime::currentDateTimeUtc());
    rows->mediaSpaceId = db.run(QStringLiteral("INSERT INTO corvanel.media_spaces (uuid, media_space_name, "
                                               "media_space_type, created, browse, description) "
                                               "VALUES (?, ?, 'local', ?, 1, ?)"),
                                {spaceUuid, demoSpaceName, now, QStringLiteral("The clips of the demo library")});

    // One capture per clip, but one for the chunks of a recording, with one chunk group they share.
    QHash<QString, QPair<int, int>> recordings;
    // Counts clips and not list positions: a still leaves the loop before the count moves on, as
    // in clipRecords(), so that both give a clip the same capture time.
    int captured = 0;
    for (const Item& item : list) {
        // A file that a deletion of the last run moved to the trash still gets its rows, so that every item
        // keeps the ids that the kept state names: the kept state takes them away again.
        const QFileInfo file(QDir(folder).filePath(item.media));
        const QDateTime modified = file.exists() ? file.lastModified() : QDateTime::currentDateTimeUtc();
        const bool image = item.kind == Item::Kind::Image;
        // The asset goes first because the file and the clip or image rows take its id. A missing
        // thumbnail is bound as a null string, which Qt's SQL classes store as NULL.
        const int asset = db.run(QStringLiteral("INSERT INTO corvanel.assets (asset_type, comments, thumbnail, uuid, "
                                                "last_modified) VALUES (?, ?, ?, ?, ?)"),
                                 {image ? 2 : 0, QStringLiteral("Demo library: %1").arg(item.name),
                                  item.thumbnail.isEmpty() ? QVariant(QVariant::String) : item.thumbnailName(),
                                  QUuid::createUuid().toString(QUuid::WithoutBraces), now});
        const QString type = image           ? QStringLiteral("image/png")
            : item.kind == Item::Kind::Audio ? QStringLiteral("audio/wav")
                                             : QStringLiteral("video/quicktime");
        const int fileId
            = db.run(QStringLiteral("INSERT INTO corvanel.files (created, modified, owner, type, filesize, "
                                    "hash, asset_id) VALUES (?, ?, 'demo', ?, ?, ?, ?)"),
                     {now, databaseTime(modified), type, file.size(), demoFileHash(item.name), asset});
        // The file's place: its path inside the space, whose root is the library's "media" folder.
        const int location
            = db.run(QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
                     {rows->mediaSpaceId,
                      QDir(QDir(folder).filePath(QStringLiteral("media"))).relativeFilePath(file.filePath())});
        // findDemoRows() follows this row from the file to its location when a later install reads
        // the ids back.
        db.run(QStringLiteral("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) "
                              "VALUES (?, ?)"),
               {fileId, location});
        rows->locationIds.insert(item.name, location);
        rows->fileIds.insert(item.name, fileId);
        rows->assetIds.insert(item.name, asset);
        // A still is finished after its image row and the link that names it; the rest of the loop
        // is for clips, so the still gets no entry in clipIds, metadataIds or captureIds.
        if (image) {
            rows->imageId = db.run(QStringLiteral("INSERT INTO corvanel.images (asset_id) VALUES (?)"), {asset});
            db.run(
                QStringLiteral("INSERT INTO corvanel.link_files_assets (file_id, asset_id, image_id) VALUES (?, ?, ?)"),
                {fileId, asset, rows->imageId});
            continue;
        }

        const Media::FrameRate rate = rateOf(item.frameRate);
        // Without a rate or a timecode text there is nothing to count from: start stays invalid,
        // end follows it, and the columns for both get NULL.
        const Media::Timecode start = rate.isNull() || item.timecode.isEmpty()
            ? Media::Timecode()
            : Media::Timecode::fromSimpleString(item.timecode, rate);
        // The end is the last frame itself and not the one after it: 250 frames at 25 from
        // 10:00:00:00 end at 10:00:09:24, 249 frames later.
        const Media::Timecode end = start.isValid() ? start.addFrames(item.frames - 1) : Media::Timecode();
        const QVariant noText(QVariant::String);
        const QString metadataUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The time uses the count before the step and the take, below, the count after it: the
        // first clip is captured at 09:00 as take 1, the third at 09:02 as take 3.
        const QDateTime when = capturedTime(captured++);
        const int metadata
            = db.run(QStringLiteral("INSERT INTO corvanel.clip_meta_data (clipname, scene, take, "
                                    "captured, timecode_in, timecode_out, clip_meta_data_uuid) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {item.name, QStringLiteral("Demo"), QString::number(captured), databaseTime(when),
                      start.isValid() ? start.toString(Media::Timecode::FormatWithRate) : noText,
                      end.isValid() ? end.toString(Media::Timecode::FormatWithRate) : noText, metadataUuid});
        const int clip = db.run(QStringLiteral("INSERT INTO corvanel.clips (asset_id, clip_meta_id) VALUES (?, ?)"),
                                {asset, metadata});
        rows->clipIds.insert(item.name, clip);
        rows->metadataIds.insert(item.name, metadata);
        rows->metadataUuids.insert(item.name, metadataUuid);
        // The link holds the clip id beside the file id, and findDemoRows() gets from the file to
        // the clip through it.
        db.run(QStringLiteral("INSERT INTO corvanel.link_files_assets (file_id, asset_id, clip_id) VALUES (?, ?, ?)"),
               {fileId, asset, clip});
        // Sound items get no picture row. The codec is stored as a four-letter code with two
        // cases, apcn for prores and avc1 for whatever else the list names.
        if (item.kind == Item::Kind::Video) {
            db.run(QStringLiteral("INSERT INTO corvanel.video_essence (file_id, clip_id, video_fcc, width, height, "
                                  "video_frame_rate, video_track, aspect_ratio, timecode_start, timecode_end) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 1, '16:9', ?, ?)"),
                   {fileId, clip,
                    item.codec == QLatin1String("prores") ? QStringLiteral("apcn") : QStringLiteral("avc1"), item.width,
                    item.height, rate.toRationalString(),
                    start.isValid() ? start.toString(Media::Timecode::FormatWithRate) : noText,
                    end.isValid() ? end.toString(Media::Timecode::FormatWithRate) : noText});
        }
        const qint64 samples = sampleCountOf(item);
        // One row per channel, counted from 1, each with the full sample count: a stereo clip of
        // 480480 samples gets two rows of 480480. An item of 0 channels gets none.
        for (int channel = 1; channel <= item.channels; ++channel) {
            db.run(
                QStringLiteral("INSERT INTO corvanel.audio_essence (file_id, clip_id, bit_depth, rate, sample_count, "
                               "track, channel) VALUES (?, ?, 16, ?, ?, 1, ?)"),
                {fileId, clip, item.sampleRate, samples, channel});
        }
        // The row holds the bare file name, without the folder that the list gives; clipRecords()
        // cuts the path down in the same way, so both name the proxy alike.
        if (!item.proxy.isEmpty()) {
            const int proxy
                = db.run(QStringLiteral(
                             "INSERT INTO corvanel.proxy_files (filename, version, source, type) VALUES (?, 2, 1, ?)"),
                         {QFileInfo(item.proxy).fileName(), QStringLiteral("streaming")});
            db.run(QStringLiteral("INSERT INTO corvanel.link_clips_proxies (clip_id, proxy_file_id) VALUES (?, ?)"),
                   {clip, proxy});
        }

        int chain = -1;
        int group = -1;
        // The first chunk of a recording makes the capture and its group, and the later ones reuse
        // them: three chunks of one recording end up with one capture, one group and three link
        // rows. A clip of no recording gets a capture and a group of its own, with its name as the
        // tape.
        if (!item.chunkGroup.isEmpty() && recordings.contains(item.chunkGroup)) {
            chain = recordings.value(item.chunkGroup).first;
            group = recordings.value(item.chunkGroup).second;
        } else {
            chain = db.run(QStringLiteral("INSERT INTO corvanel.chains (project, tape, recording_id) VALUES (?, ?, ?)"),
                           {QStringLiteral("Demo"), item.chunkGroup.isEmpty() ? item.name : item.chunkGroup,
                            QUuid::createUuid().toString()});
            group = db.run(QStringLiteral("INSERT INTO corvanel.chunk_groups (source, chunk_group_uuid) VALUES (?, ?)"),
                           {QStringLiteral("A"), QUuid::createUuid().toString(QUuid::WithoutBraces)});
            db.run(QStringLiteral("INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES (?, ?)"),
                   {chain, group});
            // Remembered under the recording's name for the chunks still to come. Clips of no
            // recording are kept out, as they would share the empty name.
            if (!item.chunkGroup.isEmpty())
                recordings.insert(item.chunkGroup, {chain, group});
        }
        // Written for a new group and a reused one alike. An item of no recording has the index -1
        // in the list and gets 0, the first place in its own group.
        db.run(QStringLiteral("INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) "
                              "VALUES (?, ?, ?)"),
               {group, clip, qMax(0, item.chunkIndex)});
        rows->captureIds.insert(item.name, chain);
        rows->chunkGroupIds.insert(item.name, group);
        rows->chunkIndexes.insert(item.name, qMax(0, item.chunkIndex));
    }

    // A few log entries on the clips' captures.
    const QStringList logNames{QStringLiteral("Opening wide"), QStringLiteral("Counter close-up"),
                               QStringLiteral("Bars check"), QStringLiteral("Recording handover")};
    // Goes with logNames by position, so the two lists must keep the same length. A clip that the
    // library does not hold gives -1 below and its entry is left out.
    const QStringList logged{QStringLiteral("demo-clip-01"), QStringLiteral("demo-counter-06"),
                             QStringLiteral("demo-bars-05"), QStringLiteral("demo-recording-11")};
    for (int i = 0; i < logNames.size(); ++i) {
        const int chain = rows->captureIds.value(logged.at(i), -1);
        if (chain > 0)
            rows->logEntryIds.append(
                db.run(QStringLiteral("INSERT INTO corvanel.logging (chain_id, source, name) VALUES (?, 'user', ?)"),
                       {chain, logNames.at(i)}));
    }
    // The demo AAF file's mobs (StandInProjectStore::installDemo) name the media of the first three clips,
    // so that its import relinks them by their tape mobs (a tape mob id is a uuid).
    for (int n = 1; n <= 3; ++n) {
        // The number is padded to two digits, so n = 2 looks up "demo-clip-02". A clip missing
        // from the library is passed over and does not fail the install.
        const int fileId = rows->fileIds.value(QStringLiteral("demo-clip-%1").arg(n, 2, 10, QLatin1Char('0')), -1);
        if (fileId > 0)
            db.run(QStringLiteral("INSERT INTO corvanel.link_files_aaf (file_id, source_mob_id, file_mob_id) "
                                  "VALUES (?, ?, ?)"),
                   {fileId, QStringLiteral("{de30a0f0-0000-4000-8000-00000000000%1}").arg(n),
                    QStringLiteral("demo-file-mob-%1").arg(n)});
    }
    // The commit happens in here, so db.error is looked at afterwards. When the install fails,
    // *rows may still hold ids of rows that were rolled back; a caller can use them only after
    // true.
    unlock();
    return db.error.isEmpty() ? true : fail(db.error);
}

namespace {

// The item's file at its place in the demo media space, as its record names it.
Quarn::FileLocationData demoFileLocation(const QString& folder, const Rows& rows, const Item& item)
{
    using namespace DemoLibraryRows;
    // Size and modification time are those of the file on disk at the time of the call, not the
    // ones in the database. The file data is filled in before the location is built from it. An
    // item without an id in the rows would get 0.
    const QFileInfo file(QDir(folder).filePath(item.media));
    Quarn::FileData fileData;
    fileData.setFileID(rows.fileIds.value(item.name));
    fileData.setFileSize(file.size());
    fileData.setModified(file.lastModified().toUTC());
    Quarn::FileLocationData location(fileData);
    location.addLocation(Quarn::LocationData(fileData.fileID(), rows.locationIds.value(item.name), false, demoSpaceName,
                                             demoSpaceUuid, QString(), file.fileName()));
    return location;
}

} // namespace

Quarn::ImageEssenceData imageRecord(const QString& folder, const Rows& rows)
{
    using namespace DemoLibraryRows;
    for (const Item& item : items(folder)) {
        // An imageId of 0 or less means that the database holds no row for the still, and the
        // empty record is returned.
        if (item.kind != Item::Kind::Image || rows.imageId <= 0)
            continue;
        Quarn::ImageEssenceData image;
        image.setEssenceID(rows.imageId);
        image.assetData().setAssetID(rows.assetIds.value(item.name));
        image.assetData().setComment(QStringLiteral("Demo library: %1").arg(item.name));
        // The name goes into both the asset and the image itself, which hold it separately.
        if (!item.thumbnail.isEmpty()) {
            image.assetData().setThumbnail(item.thumbnailName());
            image.setThumbnail(item.thumbnailName());
        }
        const Quarn::FileLocationData location = demoFileLocation(folder, rows, item);
        image.setFileLocation(location);
        return image;
    }
    return Quarn::ImageEssenceData();
}

QList<Quarn::ClipData> clipRecords(const QString& folder, const Rows& rows)
{
    using namespace DemoLibraryRows;
    QList<Quarn::ClipData> records;
    int captured = 0;
    for (const Item& item : items(folder)) {
        const int clipId = rows.clipIds.value(item.name, -1);
        if (item.kind == Item::Kind::Image)
            continue;
        // The count moves on before the clip's id is checked, so a clip without a row does not
        // shift the others: when the second of three has none, the third still gets 09:02, as
        // install() wrote it.
        const QDateTime when = capturedTime(captured++);
        if (clipId <= 0)
            continue;
        Quarn::ClipData record;
        record.setClipID(clipId);
        record.assetData().setAssetID(rows.assetIds.value(item.name));
        record.assetData().setComment(QStringLiteral("Demo library: %1").arg(item.name));
        record.assetData().setThumbnail(item.thumbnailName());
        record.metadata().setMetadataID(rows.metadataIds.value(item.name, -1));
        record.metadata().setUuid(QUuid(rows.metadataUuids.value(item.name)));
        record.metadata().setClipName(item.name);
        record.metadata().setScene(QStringLiteral("Demo"));
        record.metadata().setCaptured(when);
        record.capture().setCaptureID(rows.captureIds.value(item.name));
        // A deletion of the clip takes it out of its chunk group, and the capture with the group's last clip.
        record.capture().setChunkGroupID(rows.chunkGroupIds.value(item.name, -1));
        record.capture().setChunkGroupIndex(rows.chunkIndexes.value(item.name));
        record.capture().setProject(QStringLiteral("Demo"));
        record.capture().setTape(item.chunkGroup.isEmpty() ? item.name : item.chunkGroup);
        // The player streams the proxy from the files service: the demo space is a folder that no drive
        // mounts. The record names the proxy by its file only (its row's id is not kept).
        if (!item.proxy.isEmpty())
            record.setProxy(-1, QFileInfo(item.proxy).fileName());

        const Quarn::FileLocationData location = demoFileLocation(folder, rows, item);
        const Media::FrameRate rate = rateOf(item.frameRate);
        // Sound items get no video essence, just the channels below. The end of the timecode is
        // set from a frame count alone, so the rate and the start have to be set before it.
        if (item.kind == Item::Kind::Video) {
            Quarn::VideoEssenceData video;
            video.setClipID(clipId);
            video.setFrameRate(rate);
            video.setSize(Media::FrameSize(item.width, item.height));
            video.setVideoCodec(item.codec);
            video.setTimecodeStart(Media::Timecode::fromSimpleString(item.timecode, rate));
            video.setTimecodeEndFromFrameCount(item.frames);
            video.setFileLocation(location);
            record.setVideoEssences({video});
        }
        // The audio is named as the program names it (the encoding catalogue's internal name), not as
        // ffprobe does: a reader of the record looks the name up there.
        QList<Quarn::AudioEssenceData> sound;
        for (int channel = 1; channel <= item.channels; ++channel) {
            // Track 1, 16 bits and the sample count are the values install() writes into the
            // channel's row; a change to one side has to be made on the other.
            Quarn::AudioEssenceData audio(1, channel, 16, uint(item.sampleRate),
                                          Media::AudioEncoding::pcm16le().internalName());
            audio.setClipID(clipId);
            audio.setSampleCount(sampleCountOf(item));
            audio.setFileLocation(location);
            sound.append(audio);
        }
        record.setAudioEssences(sound);
        record.clearSetFields();
        records.append(record);
    }
    return records;
}

} // namespace Testing::DemoLibrary
