#include "testing/cluster/RecordedClips.h"

#include "media/audio/AudioEncoding.h"
#include "media/format/FrameSize.h"
#include "records/base/ResourceLocation.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "testing/cluster/DemoRowsConnection.h"
#include "testing/cluster/StoredCustomValues.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUuid>

namespace Testing::RecordedClips {

namespace {

constexpr int recordedSampleRate = 48000;
constexpr int thumbnailWaitMs = 60000;

// Rows are written together or not at all, so that a failed file leaves nothing a search would find.
class RecordedRows
{
public:
    explicit RecordedRows(const PeerAddress& database)
        : db(database)
    {
        db.run(QStringLiteral("START TRANSACTION"));
    }
    ~RecordedRows()
    {
        const bool written = db.error.isEmpty();
        db.error.clear();
        db.run(written ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    }

    DemoRowsConnection db;
};

QString recordedDatabaseTime(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant recordedText(const QString& text)
{
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

} // namespace

int installSpace(const PeerAddress& database, const Quarn::MediaSpaceData& space, QString* error)
{
    DemoRowsConnection db(database);
    const int id = db.findOrInsert(
        QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?"), {space.uuid().toString()},
        QStringLiteral("INSERT INTO corvanel.media_spaces (uuid, media_space_name, media_space_type, created, browse) "
                       "VALUES (?, ?, 'local', ?, 1)"),
        {space.uuid().toString(), space.name(), recordedDatabaseTime(QDateTime::currentDateTimeUtc())});
    if (!db.error.isEmpty() || id <= 0) {
        if (error)
            *error = db.error.isEmpty() ? QStringLiteral("no row for the media space %1").arg(space.name()) : db.error;
        return -1;
    }
    return id;
}

QString thumbnail(const QString& recordedFile, const QString& filesFolder, QString* error)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
    const QString path = QDir(filesFolder).filePath(ResourceLocation::filePath(ResourceLocation::Images, name));
    QDir().mkpath(QFileInfo(path).path());
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"), recordedFile,
                  QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                  QStringLiteral("scale=320:-2"), QStringLiteral("-q:v"), QStringLiteral("4"), path});
    if (!ffmpeg.waitForFinished(thumbnailWaitMs) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0 || !QFileInfo(path).isFile()) {
        ffmpeg.kill();
        if (error)
            *error = QStringLiteral("ffmpeg made no thumbnail of %1: %2 %3")
                         .arg(recordedFile, ffmpeg.errorString(), QString::fromLocal8Bit(ffmpeg.readAll()));
        return QString();
    }
    return name;
}

Quarn::ClipData add(const PeerAddress& database, int spaceRowId, const Quarn::MediaSpaceData& space,
                    const StandInIngestServer::RecordedFile& file, const QString& thumbnail, QString* error,
                    const FileEssence& essence)
{
    const QFileInfo info(file.path);
    const Media::FrameRate rate = file.start.frameRate();
    const qint64 frames = file.end.toFrameCount() - file.start.toFrameCount();
    if (!info.isFile() || rate.isNull() || frames <= 0) {
        if (error)
            *error = QStringLiteral("not a recorded file: %1").arg(file.path);
        return Quarn::ClipData();
    }
    const QVariantMap& output = file.output;
    const QString clipName = output.value(QStringLiteral("clipname")).toString().isEmpty()
        ? info.completeBaseName()
        : output.value(QStringLiteral("clipname")).toString();
    const QString project = output.value(QStringLiteral("project")).toString();
    const QString scene = output.value(QStringLiteral("scene")).toString();
    const QString take = output.value(QStringLiteral("take")).toString();
    const QString tape = output.value(QStringLiteral("tape")).toString();
    const QString comment = output.value(QStringLiteral("comment")).toString();
    const Media::Timecode last = file.end.addFrames(-1);
    const QDateTime changed = QDateTime::currentDateTimeUtc();
    const QString now = recordedDatabaseTime(changed);
    // A clip was captured when its first frame was, not when its file was whole.
    const QDateTime began = file.startedAt.isValid() ? file.startedAt.toUTC() : changed;
    const QString audioCodec = Media::AudioEncoding::pcm16le().internalName();
    const QString recording = file.job.toString();

    RecordedRows rows(database);
    DemoRowsConnection& db = rows.db;
    // One capture per recording, its files one chunk group.
    int chain = db.run(QStringLiteral("SELECT chain_id FROM corvanel.chains WHERE recording_id = ?"), {recording});
    int group = -1;
    if (chain > 0) {
        group = db.run(QStringLiteral("SELECT chunk_group_id FROM corvanel.link_chains_groups WHERE chain_id = ?"),
                       {chain});
    } else if (db.error.isEmpty()) {
        chain = db.run(QStringLiteral("INSERT INTO corvanel.chains (project, tape, recording_id) VALUES (?, ?, ?)"),
                       {recordedText(project), recordedText(tape), recording});
        group = db.run(QStringLiteral("INSERT INTO corvanel.chunk_groups (source, chunk_group_uuid) VALUES (?, ?)"),
                       {QStringLiteral("A"), QUuid::createUuid().toString(QUuid::WithoutBraces)});
        db.run(QStringLiteral("INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES (?, ?)"),
               {chain, group});
    }
    const int asset = db.run(
        QStringLiteral("INSERT INTO corvanel.assets (asset_type, comments, thumbnail, uuid, "
                       "last_modified) VALUES (0, ?, ?, ?, ?)"),
        {recordedText(comment), recordedText(thumbnail), QUuid::createUuid().toString(QUuid::WithoutBraces), now});
    // The custom values the user gave the recording.
    const QVariantMap custom = StoredCustomValues::write(db, asset, output.value(QStringLiteral("custom")).toMap());
    // The content hash a recorded file is kept under: a text of its own, never a real hash's.
    const QByteArray hash
        = QByteArray("stand-in-recording:") + recording.toLatin1() + '_' + QByteArray::number(file.number);
    const int fileId = db.run(QStringLiteral("INSERT INTO corvanel.files (created, modified, owner, type, filesize, "
                                             "hash, asset_id) VALUES (?, ?, 'ingest', 'video/quicktime', ?, ?, ?)"),
                              {now, recordedDatabaseTime(info.lastModified()), info.size(), hash, asset});
    const QString relativePath = QDir(space.localPath()).relativeFilePath(info.absoluteFilePath());
    const int location
        = db.run(QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
                 {spaceRowId, relativePath});
    db.run(
        QStringLiteral("INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)"),
        {fileId, location});
    const int metadata
        = db.run(QStringLiteral("INSERT INTO corvanel.clip_meta_data (clipname, scene, take, captured, "
                                "timecode_in, timecode_out, clip_meta_data_uuid) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {clipName, recordedText(scene), recordedText(take), recordedDatabaseTime(began),
                  file.start.toString(Media::Timecode::FormatWithRate), last.toString(Media::Timecode::FormatWithRate),
                  QUuid::createUuid().toString(QUuid::WithoutBraces)});
    const int clip = db.run(QStringLiteral("INSERT INTO corvanel.clips (asset_id, clip_meta_id) VALUES (?, ?)"),
                            {asset, metadata});
    db.run(QStringLiteral("INSERT INTO corvanel.link_files_assets (file_id, asset_id, clip_id) VALUES (?, ?, ?)"),
           {fileId, asset, clip});
    // The codecs by the names the program's readers look up, so that a clip read from its rows (after a
    // restart) names them as the record below does.
    const int videoCodec = db.findOrInsert(
        QStringLiteral("SELECT video_codec_id FROM corvanel.video_codecs WHERE name = ?"), {essence.videoCodec},
        QStringLiteral("INSERT INTO corvanel.video_codecs (name) VALUES (?)"), {essence.videoCodec});
    const int audioCompression = db.findOrInsert(
        QStringLiteral("SELECT audio_compression_id FROM corvanel.audio_compression_types WHERE name = ?"),
        {audioCodec}, QStringLiteral("INSERT INTO corvanel.audio_compression_types (name) VALUES (?)"), {audioCodec});
    db.run(
        QStringLiteral("INSERT INTO corvanel.video_essence (file_id, clip_id, encoding_id, video_codec_id, video_fcc, "
                       "width, height, video_frame_rate, video_track, aspect_ratio, timecode_start, timecode_end) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, '16:9', ?, ?)"),
        {fileId, clip, essence.encodingId, videoCodec, essence.fourCC, essence.width, essence.height,
         rate.toRationalString(), file.start.toString(Media::Timecode::FormatWithRate),
         last.toString(Media::Timecode::FormatWithRate)});
    const qint64 samples = frames * recordedSampleRate * rate.denominator() / rate.numerator();
    for (int channel = 1; channel <= essence.channels; ++channel) {
        db.run(QStringLiteral("INSERT INTO corvanel.audio_essence (file_id, clip_id, compression_id, bit_depth, rate, "
                              "sample_count, track, channel) VALUES (?, ?, ?, 16, ?, ?, 1, ?)"),
               {fileId, clip, audioCompression, recordedSampleRate, samples, channel});
    }
    db.run(QStringLiteral("INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) "
                          "VALUES (?, ?, ?)"),
           {group, clip, qMax(0, file.number - 1)});
    if (!db.error.isEmpty() || chain <= 0 || group <= 0 || clip <= 0) {
        if (error)
            *error = db.error.isEmpty() ? QStringLiteral("the rows of %1 were not written").arg(file.path) : db.error;
        db.error = db.error.isEmpty() ? QStringLiteral("incomplete") : db.error;
        return Quarn::ClipData();
    }

    Quarn::ClipData record;
    record.setClipID(clip);
    record.assetData().setAssetID(asset);
    record.assetData().setComment(comment);
    record.assetData().setThumbnail(thumbnail);
    record.assetData().setLastModified(changed);
    for (auto it = custom.constBegin(); it != custom.constEnd(); ++it)
        record.assetData().setCustomValue(it.key(), it.value());
    record.metadata().setClipName(clipName);
    record.metadata().setScene(scene);
    record.metadata().setTake(take);
    record.metadata().setCaptured(began);
    record.capture().setCaptureID(chain);
    record.capture().setProject(project);
    record.capture().setTape(tape);
    Quarn::FileData fileData;
    fileData.setFileID(fileId);
    fileData.setFileSize(info.size());
    // As its row has them: the browser's Created and Modified are the file's.
    fileData.setCreated(changed);
    fileData.setModified(info.lastModified().toUTC());
    Quarn::FileLocationData place(fileData);
    place.addLocation(
        Quarn::LocationData(fileId, location, false, space.name(), space.uuid(), QString(), relativePath));
    Quarn::VideoEssenceData video;
    video.setClipID(clip);
    video.setFrameRate(rate);
    video.setSize(Media::FrameSize(essence.width, essence.height));
    video.setVideoCodec(essence.videoCodec);
    if (essence.encodingId > 0)
        video.setEncodingID(essence.encodingId);
    video.setTimecodeStart(file.start);
    video.setTimecodeEndFromFrameCount(int(frames));
    video.setFileLocation(place);
    record.setVideoEssences({video});
    // The audio is named as the program names it (the encoding catalogue's internal name), not as
    // ffprobe does: a reader of the record looks the name up there.
    QList<Quarn::AudioEssenceData> sound;
    for (int channel = 1; channel <= essence.channels; ++channel) {
        Quarn::AudioEssenceData audio(1, channel, 16, uint(recordedSampleRate), audioCodec);
        audio.setClipID(clip);
        audio.setFileLocation(place);
        sound.append(audio);
    }
    record.setAudioEssences(sound);
    record.clearSetFields();
    return record;
}

} // namespace Testing::RecordedClips
