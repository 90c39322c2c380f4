/*
 * Turns a ClusterSnapshot into one JSON document and back. toJson() makes the recordings' paths
 * relative to the media folder and leaves passwords out; fromJson() checks what it reads and joins
 * the paths to the media folder it is given, which may be another one. The restore jobs travel as
 * a base64 QDataStream inside the JSON, so writer and reader must use the same stream version.
 * read() adds the file access and puts the path in front of the reason for a failure.
 */
#include "testing/cluster/ClusterSnapshot.h"

#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace Testing {

namespace {

// Raised when the layout changes; a snapshot of another version is a damaged one.
constexpr int snapshotVersion = 1;
// The archive server's jobs in the stream form its interface gives them.
constexpr QDataStream::Version snapshotStreamVersion = QDataStream::Qt_5_15;

// The format has to be the one fromJson() parses with; it includes the rate, which a timecode's
// digits alone do not tell.
QString snapshotTimecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatWithRate);
}

// A recording's path as kept: inside the media folder, never climbing out of it.
bool snapshotPathInside(const QString& path)
{
    // "News/a.mov" passes; "", "/News/a.mov" and "News/../../a.mov" do not. Whole path parts are
    // compared, so a name such as "a..b.mov" is accepted.
    return !path.isEmpty() && QDir::isRelativePath(path)
        && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Returns false in every case, so that a caller can set the reason and leave in one statement;
// `error` may be null.
bool failSnapshot(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QByteArray ClusterSnapshot::toJson(const QString& mediaFolder) const
{
    const QDir media(mediaFolder);
    QJsonArray recorded;
    // With the media folder "/demo/media", the file "/demo/media/News/a.mov" is kept as
    // "News/a.mov". The start time is written in UTC and to the second, as Qt::ISODate has no
    // fractions.
    for (const Recording& recording : recordings) {
        const StandInIngestServer::RecordedFile& file = recording.file;
        recorded.append(QJsonObject{{QStringLiteral("job"), file.job.toString(QUuid::WithoutBraces)},
                                    {QStringLiteral("number"), file.number},
                                    {QStringLiteral("path"), media.relativeFilePath(file.path)},
                                    {QStringLiteral("start"), snapshotTimecodeText(file.start)},
                                    {QStringLiteral("end"), snapshotTimecodeText(file.end)},
                                    {QStringLiteral("started_at"), file.startedAt.toUTC().toString(Qt::ISODate)},
                                    {QStringLiteral("output"), QJsonObject::fromVariantMap(file.output)},
                                    {QStringLiteral("clip_id"), recording.clipId},
                                    {QStringLiteral("asset_id"), recording.assetId},
                                    {QStringLiteral("file_id"), recording.fileId}});
    }
    QJsonArray jobs;
    // Taken by value: the password is removed from the copy, and the snapshot itself keeps it.
    for (QVariantMap job : ingestJobs) {
        // A job's password is the user's: never written to disk.
        job.remove(QStringLiteral("password"));
        jobs.append(QJsonObject::fromVariantMap(job));
    }
    QByteArray streamedRestores;
    QDataStream out(&streamedRestores, QIODevice::WriteOnly);
    out.setVersion(snapshotStreamVersion);
    // Copied for the same reason, since the loop below clears the passwords before the jobs are
    // streamed.
    QList<Vaulk::RestoreJob> restores = restoreJobs;
    for (Vaulk::RestoreJob& job : restores)
        job.password.clear();
    Records::StreamLists::write(out, restores);
    const QJsonObject root{{QStringLiteral("version"), snapshotVersion},
                           {QStringLiteral("recordings"), recorded},
                           {QStringLiteral("ingest_jobs"), jobs},
                           {QStringLiteral("restore_jobs"), QString::fromLatin1(streamedRestores.toBase64())},
                           {QStringLiteral("next_restore_job_id"), nextRestoreJobId}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ClusterSnapshot::fromJson(const QByteArray& bytes, const QString& mediaFolder, ClusterSnapshot* snapshot,
                               QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    // Two reasons share this exit: bytes that do not parse, reported with their position, and
    // valid JSON of another kind, such as "[1]".
    if (!document.isObject())
        return failSnapshot(error,
                            parse.error != QJsonParseError::NoError
                                ? QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset)
                                : QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    // A missing version reads as 0 and is refused too.
    if (root.value(QStringLiteral("version")).toInt() != snapshotVersion)
        return failSnapshot(error, QStringLiteral("not a snapshot of version %1").arg(snapshotVersion));
    // Everything is gathered here and handed over only at the end, so a failure halfway leaves the
    // caller's snapshot untouched.
    ClusterSnapshot read;
    const QDir media(mediaFolder);
    int index = 0;
    for (const QJsonValue& value : root.value(QStringLiteral("recordings")).toArray()) {
        // Counted before the checks, so that the messages number the entries from 1.
        ++index;
        const QJsonObject object = value.toObject();
        Recording recording;
        StandInIngestServer::RecordedFile& file = recording.file;
        file.job = QUuid(object.value(QStringLiteral("job")).toString());
        file.number = object.value(QStringLiteral("number")).toInt();
        const QString path = object.value(QStringLiteral("path")).toString();
        file.start = Media::Timecode::fromString(object.value(QStringLiteral("start")).toString(),
                                                 Media::Timecode::FormatWithRate);
        file.end = Media::Timecode::fromString(object.value(QStringLiteral("end")).toString(),
                                               Media::Timecode::FormatWithRate);
        file.output = object.value(QStringLiteral("output")).toObject().toVariantMap();
        file.startedAt = QDateTime::fromString(object.value(QStringLiteral("started_at")).toString(), Qt::ISODate);
        // A missing id reads as -1, the value a new Recording starts with, and does not make the
        // recording damaged.
        recording.clipId = object.value(QStringLiteral("clip_id")).toInt(-1);
        recording.assetId = object.value(QStringLiteral("asset_id")).toInt(-1);
        recording.fileId = object.value(QStringLiteral("file_id")).toInt(-1);
        // The path is tested as it was kept, before it is joined to the media folder: afterwards
        // it would be absolute, and the test could not tell where it leads.
        if (file.job.isNull() || file.number < 1 || !snapshotPathInside(path) || !file.start.isValid()
            || !file.end.isValid())
            return failSnapshot(error, QStringLiteral("recording %1 is damaged").arg(index));
        file.path = media.filePath(path);
        read.recordings.append(recording);
    }
    index = 0;
    for (const QJsonValue& value : root.value(QStringLiteral("ingest_jobs")).toArray()) {
        ++index;
        const QVariantMap job = value.toObject().toVariantMap();
        if (QUuid(job.value(QStringLiteral("job_id")).toString()).isNull())
            return failSnapshot(error, QStringLiteral("ingest job %1 names no job id").arg(index));
        read.ingestJobs.append(job);
    }
    const QByteArray restores
        = QByteArray::fromBase64(root.value(QStringLiteral("restore_jobs")).toString().toLatin1());
    QDataStream in(restores);
    in.setVersion(snapshotStreamVersion);
    Records::StreamLists::read(in, read.restoreJobs);
    // The stream has to be used up exactly: cut short, it leaves an error status; with bytes left
    // over, it is not at its end.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return failSnapshot(error, QStringLiteral("the restore jobs are damaged"));
    read.nextRestoreJobId = root.value(QStringLiteral("next_restore_job_id")).toInt(-1);
    *snapshot = read;
    return true;
}

bool ClusterSnapshot::read(const QString& path, const QString& mediaFolder, ClusterSnapshot* snapshot, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failSnapshot(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QString reason;
    // The reason goes into a local string first, so that the path can be put before it and `error`
    // may still be null.
    if (!fromJson(file.readAll(), mediaFolder, snapshot, &reason))
        return failSnapshot(error, QStringLiteral("%1: %2").arg(path, reason));
    return true;
}

} // namespace Testing
