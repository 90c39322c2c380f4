/*
 * Rebuilds a whole clip record from the database with a series of SELECTs and answers GET requests
 * with it. read() starts from the clip's row and adds asset, custom values, metadata, capture,
 * essences with their files, and proxy. These steps share one StoredRows, whose first error stops
 * every later statement, so read() can run through and check for failure once at the end. serve()
 * turns the outcome into 404, 500 or an encoded record, and reads the database anew for each
 * request.
 */
#include "testing/cluster/StoredClips.h"

#include "core/filetype/FileType.h"
#include "database/custom/CustomFieldRows.h"
#include "media/format/AspectRatio.h"
#include "media/format/FourCC.h"
#include "media/format/FrameSize.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

namespace Testing::StoredClips {

namespace {

// The rows of one statement, each a map of column name to value; `error` says why when it failed.
class StoredRows
{
public:
    // An error the connection already has is taken over, so every select() on it returns no rows
    // and runs nothing.
    explicit StoredRows(const PeerAddress& database)
        : m_peer(database)
        , error(m_peer.error())
    {}

    // Values are bound by position, in the order of the question marks. An empty list means either
    // no match or a failure; only `error` tells which.
    QList<QVariantMap> select(const QString& sql, const QVariantList& values)
    {
        QList<QVariantMap> rows;
        // The first error stays: later statements are skipped, so the reported text names the
        // original cause and not something that followed from it.
        if (!error.isEmpty())
            return rows;
        QSqlQuery query(m_peer.db());
        // Rows are copied out in one pass and never revisited, so the driver need not keep them
        // for stepping back.
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            // The first 60 characters of the statement are enough to recognise it. Passing both
            // texts in one arg() call keeps a percent sign in the SQL from being taken for a
            // placeholder.
            error = QStringLiteral("%1: %2").arg(sql.left(60), query.lastError().text());
            return rows;
        }
        while (query.next()) {
            QVariantMap row;
            const QSqlRecord record = query.record();
            // Values are kept by column name, so of two columns with the same name the later one
            // wins. Statements that join tables with equal column names need an alias, as in
            // "n.name AS codec".
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), query.value(i));
            rows.append(row);
        }
        return rows;
    }

    // An empty map stands for no row as well as for a failure. Every matching row is fetched
    // before the first is taken, which is why statements that can match several carry LIMIT 1.
    QVariantMap first(const QString& sql, const QVariantList& values)
    {
        const QList<QVariantMap> rows = select(sql, values);
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

private:
    // Declared before `error` because members are initialised in the order of declaration, and
    // `error` is filled from this one.
    PeerDatabase m_peer;

public:
    QString error;
};

// The database keeps UTC clock values.
QDateTime storedTime(const QVariant& value)
{
    if (value.isNull())
        return QDateTime();
    QDateTime moment = value.toDateTime();
    // Changes the zone and keeps the clock digits: a value read as 10:00 local time becomes 10:00
    // UTC. toUTC() would shift it by the local offset instead.
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

int storedId(const QVariant& value)
{
    // NULL would turn into 0 through toInt(); -1 marks it as no id, and the callers' tests for ids
    // above 0 reject both.
    return value.isNull() ? -1 : value.toInt();
}

// The comparison is exact, so NULL, an empty text or any other spelling ends as Undefined.
Media::Dominance storedDominance(const QString& text)
{
    if (text == QLatin1String("progressive"))
        return Media::Dominance::Progressive;
    if (text == QLatin1String("top_field_first"))
        return Media::Dominance::TopFieldFirst;
    if (text == QLatin1String("bottom_field_first"))
        return Media::Dominance::BottomFieldFirst;
    return Media::Dominance::Undefined;
}

// The asset's custom values as the program reads them: by the installation's asset fields.
void readCustomValues(StoredRows& db, Quarn::AssetData& asset)
{
    // `fields` and `columns` grow together, one entry each per accepted row, so the SELECT below
    // names exactly the columns that are read back afterwards.
    QList<Quarn::CustomMetaDataFieldData> fields;
    QStringList columns;
    // A column name cannot be bound as a value, so the keys are pasted into the statement. Only
    // letters, digits and underscores pass; a key with a space or a backtick is skipped.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    // The join with information_schema drops fields that have no column in the table. Naming a
    // missing column would fail the SELECT, and through the kept error the whole clip with it.
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT f.column_key, f.type FROM quarn_custom.custom_fields f "
                                  "JOIN information_schema.columns c ON c.table_schema = 'quarn_custom' "
                                  "AND c.table_name = 'link_custom_asset_meta_data' AND c.column_name = f.column_key "
                                  "WHERE f.extends = 0 ORDER BY f.custom_field_id"),
                   {})) {
        const QString key = row.value(QStringLiteral("column_key")).toString();
        if (!identifier.match(key).hasMatch())
            continue;
        Quarn::CustomMetaDataFieldData field;
        field.setDbKey(key);
        // The type is stored as a Qt type name, such as "QString"; a name Qt does not know gives
        // QMetaType::UnknownType.
        field.setType(QMetaType::type(row.value(QStringLiteral("type")).toString().toLatin1()));
        field.setExtends(Quarn::CustomMetaDataFieldData::ExtendsAssets);
        fields.append(field);
        columns.append(QStringLiteral("`%1`").arg(key));
    }
    // An installation without usable fields has nothing to select, and an empty column list would
    // be invalid SQL.
    if (fields.isEmpty())
        return;
    const QVariantMap stored = db.first(QStringLiteral("SELECT %1 FROM quarn_custom.link_custom_asset_meta_data "
                                                       "WHERE asset_id = ?")
                                            .arg(columns.join(QStringLiteral(", "))),
                                        {asset.assetID()});
    if (stored.isEmpty())
        return;
    // The map is sorted by name, so the values are put back into the order of `fields` before both
    // go to valuesFromRow().
    QVariantList row;
    for (const Quarn::CustomMetaDataFieldData& field : qAsConst(fields))
        row.append(stored.value(field.dbKey()));
    const QVariantMap values = CustomMetaDataField::valuesFromRow(fields, row, false);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().isValid())
            asset.setCustomValue(it.key(), it.value());
    }
}

// A file's record with its places in media spaces; cached per clip, since a clip's essences share files.
Quarn::FileLocationData readFile(StoredRows& db, int fileId)
{
    const QVariantMap row = db.first(QStringLiteral("SELECT file_id, created, modified, owner, type, filesize, hash, "
                                                    "is_placeholder FROM corvanel.files WHERE file_id = ?"),
                                     {fileId});
    Quarn::FileData file;
    // A file without a row still yields a record with its id, so the essence that names it keeps
    // the reference, just without details or places. A failed SELECT takes this path too, but
    // read() then discards the clip.
    if (row.isEmpty()) {
        file.setFileID(fileId);
        return Quarn::FileLocationData(file);
    }
    file.setFileID(fileId);
    file.setCreated(storedTime(row.value(QStringLiteral("created"))));
    file.setModified(storedTime(row.value(QStringLiteral("modified"))));
    file.setOwner(row.value(QStringLiteral("owner")).toString());
    const QString type = row.value(QStringLiteral("type")).toString();
    // Only a plain suffix is looked up. A text with a slash, in the manner of "video/mp4", is no
    // suffix and leaves the type unset.
    if (!type.isEmpty() && !type.contains(QLatin1Char('/')))
        file.setType(FileType::fromSuffix(type));
    file.setFileSize(row.value(QStringLiteral("filesize")).toLongLong());
    file.setHash(row.value(QStringLiteral("hash")).toByteArray());
    file.setPlaceholder(row.value(QStringLiteral("is_placeholder")).toInt() != 0);
    Quarn::FileLocationData location(file);
    // A file kept in several media spaces gets one location for each row; ordering by location id
    // keeps that list the same from one read to the next.
    for (const QVariantMap& place :
         db.select(QStringLiteral("SELECT l.media_space_location_id, l.path, s.media_space_name, s.uuid "
                                  "FROM corvanel.files_in_media_spaces f "
                                  "JOIN corvanel.media_space_locations l "
                                  "ON l.media_space_location_id = f.media_space_location_id "
                                  "JOIN corvanel.media_spaces s ON s.media_space_id = l.media_space_id "
                                  "WHERE f.file_id = ? ORDER BY l.media_space_location_id"),
                   {fileId})) {
        location.addLocation(Quarn::LocationData(fileId, place.value(QStringLiteral("media_space_location_id")).toInt(),
                                                 false, place.value(QStringLiteral("media_space_name")).toString(),
                                                 QUuid(place.value(QStringLiteral("uuid")).toString()), QString(),
                                                 place.value(QStringLiteral("path")).toString()));
    }
    return location;
}

void readCapture(StoredRows& db, Quarn::ClipData& record)
{
    // The chain is joined with LEFT JOIN, so a chunk group outside any chain still fills the
    // capture, with -1 as its capture id. A clip linked to several groups takes the link with the
    // lowest id.
    const QVariantMap row
        = db.first(QStringLiteral("SELECT ch.chain_id, ch.project, ch.tape, ch.recording_id, g.chunk_group_id, "
                                  "g.source, g.chunk_group_uuid, l.chunk_index FROM corvanel.link_chunk_groups_files l "
                                  "JOIN corvanel.chunk_groups g ON g.chunk_group_id = l.chunk_group_id "
                                  "LEFT JOIN corvanel.link_chains_groups lg ON lg.chunk_group_id = l.chunk_group_id "
                                  "LEFT JOIN corvanel.chains ch ON ch.chain_id = lg.chain_id "
                                  "WHERE l.clip_id = ? ORDER BY l.link_id LIMIT 1"),
                   {record.clipID()});
    // A clip that is linked to no chunk group keeps the capture data of a new record.
    if (row.isEmpty())
        return;
    Quarn::CaptureData& capture = record.capture();
    capture.setCaptureID(storedId(row.value(QStringLiteral("chain_id"))));
    capture.setChunkGroupID(storedId(row.value(QStringLiteral("chunk_group_id"))));
    capture.setChunkGroupIndex(row.value(QStringLiteral("chunk_index")).toInt());
    capture.setChunkGroupUuid(QUuid(row.value(QStringLiteral("chunk_group_uuid")).toString()));
    capture.setSource(row.value(QStringLiteral("source")).toString());
    capture.setProject(row.value(QStringLiteral("project")).toString());
    capture.setTape(row.value(QStringLiteral("tape")).toString());
    capture.setRecordingID(QUuid(row.value(QStringLiteral("recording_id")).toString()));
}

} // namespace

// Returns an empty record both for an unknown clip and for a failure. `error` may be null; it is
// written only when no record comes back, so a caller who tests it must pass in an empty string.
Quarn::ClipData read(const PeerAddress& database, int clipId, QString* error)
{
    StoredRows db(database);
    // Captures by reference, so it reports the error as it stands when called. For a clip that is
    // not there, that is the empty string.
    const auto failed = [&] {
        if (error)
            *error = db.error;
        return Quarn::ClipData();
    };
    // Both LEFT JOINs keep a clip that lacks an asset or metadata; the ids of the absent part then
    // come out as -1.
    const QVariantMap clip
        = db.first(QStringLiteral("SELECT c.clip_id, c.virtual_parent_clip_id, a.asset_id, a.comments, "
                                  "a.thumbnail, a.uuid, a.last_modified, a.revision, a.nle_id, "
                                  "m.clip_meta_id, m.clipname, m.scene, m.take, m.captured, "
                                  "m.timecode_in, m.timecode_out, m.clip_meta_data_uuid "
                                  "FROM corvanel.clips c "
                                  "LEFT JOIN corvanel.assets a ON a.asset_id = c.asset_id "
                                  "LEFT JOIN corvanel.clip_meta_data m ON m.clip_meta_id = c.clip_meta_id "
                                  "WHERE c.clip_id = ?"),
                   {clipId});
    if (clip.isEmpty())
        return failed();

    Quarn::ClipData record;
    record.setClipID(clipId);
    const int virtualParent = storedId(clip.value(QStringLiteral("virtual_parent_clip_id")));
    // NULL and 0 both mean no parent, and the field is then left alone.
    if (virtualParent > 0)
        record.setVirtualParentClipID(virtualParent);

    Quarn::AssetData& asset = record.assetData();
    asset.setAssetID(storedId(clip.value(QStringLiteral("asset_id"))));
    asset.setAsClip(clipId);
    asset.setComment(clip.value(QStringLiteral("comments")).toString());
    asset.setThumbnail(clip.value(QStringLiteral("thumbnail")).toString());
    asset.setUuid(QUuid(clip.value(QStringLiteral("uuid")).toString()));
    asset.setLastModified(storedTime(clip.value(QStringLiteral("last_modified"))));
    // A NULL revision leaves the record's own default in place; toInt() would make it a 0 that the
    // database does not hold.
    if (!clip.value(QStringLiteral("revision")).isNull())
        asset.setRevision(clip.value(QStringLiteral("revision")).toInt());
    asset.setNleID(clip.value(QStringLiteral("nle_id")).toString());
    // Must follow setAssetID(), since the custom values are looked up by the id held in the asset.
    if (asset.assetID() > 0)
        readCustomValues(db, asset);

    Quarn::ClipMetaData& metadata = record.metadata();
    metadata.setMetadataID(storedId(clip.value(QStringLiteral("clip_meta_id"))));
    metadata.setUuid(QUuid(clip.value(QStringLiteral("clip_meta_data_uuid")).toString()));
    metadata.setClipName(clip.value(QStringLiteral("clipname")).toString());
    metadata.setScene(clip.value(QStringLiteral("scene")).toString());
    metadata.setTake(clip.value(QStringLiteral("take")).toString());
    metadata.setCaptured(storedTime(clip.value(QStringLiteral("captured"))));
    // The times carry their rate ("10:00:00:00:25/1 nd").
    const QString in = clip.value(QStringLiteral("timecode_in")).toString();
    // An empty column leaves the timecode unset rather than parsing an empty text.
    if (!in.isEmpty())
        metadata.setTimecodeIn(Media::Timecode::fromString(in, Media::Timecode::FormatWithRate));
    const QString out = clip.value(QStringLiteral("timecode_out")).toString();
    if (!out.isEmpty())
        metadata.setTimecodeOut(Media::Timecode::fromString(out, Media::Timecode::FormatWithRate));

    readCapture(db, record);

    // Lives for one read() only, so a later request sees changed files. With one picture and two
    // sound essences in file 7, readFile() runs once, for the picture, and the sound essences take
    // the stored result.
    QHash<int, Quarn::FileLocationData> files;
    const auto fileOf = [&](const QVariant& id) {
        const int fileId = storedId(id);
        // An essence without a file gets an empty location and costs no query.
        if (fileId <= 0)
            return Quarn::FileLocationData();
        if (!files.contains(fileId))
            files.insert(fileId, readFile(db, fileId));
        return files.value(fileId);
    };
    QList<Quarn::VideoEssenceData> video;
    // The codec is joined with LEFT JOIN, so an essence whose codec id has no name is still
    // listed, with an empty codec. Ordering by track and then by id makes the list order
    // repeatable.
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT v.*, n.name AS codec FROM corvanel.video_essence v "
                                  "LEFT JOIN corvanel.video_codecs n ON n.video_codec_id = v.video_codec_id "
                                  "WHERE v.clip_id = ? ORDER BY v.video_track, v.video_essence_id"),
                   {clipId})) {
        Quarn::VideoEssenceData essence;
        essence.setEssenceID(row.value(QStringLiteral("video_essence_id")).toInt());
        essence.setClipID(clipId);
        essence.setFileID(storedId(row.value(QStringLiteral("file_id"))));
        // A NULL track is left unset, so that it cannot be mistaken for a stored track 0; data
        // rate and GOP length below are treated the same way.
        if (!row.value(QStringLiteral("video_track")).isNull())
            essence.setTrack(row.value(QStringLiteral("video_track")).toInt());
        essence.setEncodingID(row.value(QStringLiteral("encoding_id")).toInt());
        essence.setVideoCodec(row.value(QStringLiteral("codec")).toString());
        const QString fourCC = row.value(QStringLiteral("video_fcc")).toString();
        if (!fourCC.isEmpty())
            essence.setFourCC(FourCC(fourCC));
        essence.setSize(
            Media::FrameSize(row.value(QStringLiteral("width")).toInt(), row.value(QStringLiteral("height")).toInt()));
        // Parsed ahead of the timecodes because both are given this rate along with their text.
        const Media::FrameRate rate
            = Media::FrameRate::fromRationalString(row.value(QStringLiteral("video_frame_rate")).toString());
        essence.setFrameRate(rate);
        const QString aspect = row.value(QStringLiteral("aspect_ratio")).toString();
        if (!aspect.isEmpty())
            essence.setAspectRatio(Media::AspectRatio::fromString(aspect));
        essence.setTimecodeStart(Media::Timecode::fromString(row.value(QStringLiteral("timecode_start")).toString(),
                                                             Media::Timecode::FormatWithRate, rate));
        essence.setTimecodeEnd(Media::Timecode::fromString(row.value(QStringLiteral("timecode_end")).toString(),
                                                           Media::Timecode::FormatWithRate, rate));
        if (!row.value(QStringLiteral("datarate")).isNull())
            essence.setDataRate(row.value(QStringLiteral("datarate")).toInt());
        if (!row.value(QStringLiteral("gop_length")).isNull())
            essence.setGopLength(row.value(QStringLiteral("gop_length")).toInt());
        essence.setDominance(storedDominance(row.value(QStringLiteral("polarity")).toString()));
        essence.setImageSequence(row.value(QStringLiteral("is_image_sequence")).toInt() != 0);
        // Goes through the cache, so an essence sharing its file with an earlier one adds no
        // statements.
        essence.setFileLocation(fileOf(row.value(QStringLiteral("file_id"))));
        video.append(essence);
    }
    record.setVideoEssences(video);

    QList<Quarn::AudioEssenceData> audio;
    // Sorted by track, then channel: track 1 channel 1, track 1 channel 2, track 2 channel 1. The
    // id settles ties.
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT e.*, n.name AS compression FROM corvanel.audio_essence e "
                                  "LEFT JOIN corvanel.audio_compression_types n "
                                  "ON n.audio_compression_id = e.compression_id "
                                  "WHERE e.clip_id = ? ORDER BY e.track, e.channel, e.audio_essence_id"),
                   {clipId})) {
        Quarn::AudioEssenceData essence;
        essence.setEssenceID(row.value(QStringLiteral("audio_essence_id")).toInt());
        essence.setClipID(clipId);
        essence.setFileID(storedId(row.value(QStringLiteral("file_id"))));
        if (!row.value(QStringLiteral("track")).isNull())
            essence.setTrack(row.value(QStringLiteral("track")).toInt());
        essence.setChannel(row.value(QStringLiteral("channel")).toInt());
        essence.setBitDepth(row.value(QStringLiteral("bit_depth")).toUInt());
        essence.setSampleRate(row.value(QStringLiteral("rate")).toUInt());
        // An unknown sample count stays unset instead of reading as zero samples.
        if (!row.value(QStringLiteral("sample_count")).isNull())
            essence.setSampleCount(row.value(QStringLiteral("sample_count")).toLongLong());
        essence.setCompression(row.value(QStringLiteral("compression")).toString());
        essence.setFileLocation(fileOf(row.value(QStringLiteral("file_id"))));
        audio.append(essence);
    }
    record.setAudioEssences(audio);

    // Only streaming proxies count, and the newest link wins: of links 4 and 9, the proxy of link
    // 9 is taken.
    const QVariantMap proxy
        = db.first(QStringLiteral("SELECT p.proxy_file_id, p.filename FROM corvanel.link_clips_proxies l "
                                  "JOIN corvanel.proxy_files p ON p.proxy_file_id = l.proxy_file_id "
                                  "WHERE l.clip_id = ? AND p.type = 'streaming' "
                                  "ORDER BY l.link_id DESC LIMIT 1"),
                   {clipId});
    if (!proxy.isEmpty())
        record.setProxy(proxy.value(QStringLiteral("proxy_file_id")).toInt(),
                        proxy.value(QStringLiteral("filename")).toString());
    // The one check for all statements since the first. A failure in any of them left empty parts
    // behind, so the half-filled record is dropped and the error returned.
    if (!db.error.isEmpty())
        return failed();
    // Stays the last call on the record, after all setters, so that none of them runs once the set
    // fields are cleared.
    record.clearSetFields();
    return record;
}

void serve(StandInMetadataService& service, const PeerAddress& database)
{
    // The address is captured by value because the handler is called after serve() has returned,
    // when a reference to the argument could be dangling.
    service.service().routePrefix("GET", QStringLiteral("/clips/")).handle([database](const StandInRequest& request) {
        bool ok = false;
        // The whole rest of the path must be a number: "/clips/12" gives 12, while "/clips/12/x"
        // fails the conversion and "/clips/-3" the range test, both ending in 404.
        const int clipId = QString::fromLatin1(request.path().mid(int(qstrlen("/clips/")))).toInt(&ok);
        if (!ok || clipId <= 0)
            return StandInReply(404, "no such clip\n", "text/plain");
        QString error;
        const Quarn::ClipData record = read(database, clipId, &error);
        // Tested before the record, since a failed read also returns an empty one and would
        // otherwise be answered as an unknown clip.
        if (!error.isEmpty())
            return StandInReply(500, error.toUtf8() + '\n', "text/plain");
        // A row without an asset (the relinking fixtures of the AAF import) is no clip of the library, and
        // no clip the program wrote is one.
        if (record.clipID() != clipId || record.assetData().assetID() <= 0)
            return StandInReply(404, "no such clip\n", "text/plain");
        // The program asks for the QVariant form; any other client gets JSON.
        if (request.header("Accept").contains("application/x-qvariant"))
            return StandInReply(200,
                                StandInMetadataService::encode(record.toJSON(), StandInMetadataService::Body::QVariant),
                                "application/x-qvariant");
        // Both forms encode the same toJSON() value, so a field added there reaches either kind of
        // client.
        return StandInReply(200, StandInMetadataService::encode(record.toJSON(), StandInMetadataService::Body::Json),
                            "application/json");
    });
}

} // namespace Testing::StoredClips
