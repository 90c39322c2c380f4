#include "testing/ingest/StandInChunkCutter.h"

#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace Testing::StandInChunkCutter {

namespace {

constexpr int cutTimeoutMs = 120000;

// Frames since 10:00:00:00 at the timecode's own rate; 25 frames a second for a null rate.
qint64 framesFromOrigin(const Media::Timecode& tc)
{
    return tc.toFrameCount() - Media::Timecode(10, 0, 0, 0, tc.frameRate()).toFrameCount();
}

QString seconds(qint64 frames)
{
    return QString::number(double(frames) / 25.0, 'f', 3);
}

} // namespace

QString preparedClip(QString* error)
{
    const QString name = QStringLiteral("live-record.mov");
    if (MediaFixtures::folderWith({name}, error).isEmpty())
        return {};
    return MediaFixtures::path(name);
}

QString cut(const QString& file, const Media::Timecode& start, const Media::Timecode& end)
{
    QString error;
    const QString clip = preparedClip(&error);
    if (clip.isEmpty())
        return error;
    if (start.isNull() || end.isNull())
        return QStringLiteral("no span to cut");
    const qint64 length = framesFromOrigin(end) - framesFromOrigin(start);
    if (length <= 0 || length > preparedClipFrames)
        return QStringLiteral("a span of %1 frames cannot be cut").arg(length);
    qint64 first = framesFromOrigin(start) % preparedClipFrames;
    if (first < 0)
        first += preparedClipFrames;
    // A span running past the clip's end starts early enough to fit: the pictures differ, the length holds.
    first = qMin(first, preparedClipFrames - length);
    // Written beside the chunk and renamed when whole, so a reader never meets half a file.
    const QString partial = file + QStringLiteral(".part.mov");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"),
                  QStringLiteral("-loglevel"),
                  QStringLiteral("error"),
                  QStringLiteral("-nostdin"),
                  QStringLiteral("-y"),
                  QStringLiteral("-ss"),
                  seconds(first),
                  QStringLiteral("-i"),
                  clip,
                  QStringLiteral("-t"),
                  seconds(length),
                  QStringLiteral("-map"),
                  QStringLiteral("0:v"),
                  QStringLiteral("-map"),
                  QStringLiteral("0:a"),
                  QStringLiteral("-c"),
                  QStringLiteral("copy"),
                  QStringLiteral("-timecode"),
                  start.toString(),
                  partial});
    if (!ffmpeg.waitForFinished(cutTimeoutMs) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        ffmpeg.kill();
        QFile::remove(partial);
        return QStringLiteral("ffmpeg failed to cut %1: %2 %3")
            .arg(QFileInfo(file).fileName(), ffmpeg.errorString(), QString::fromLocal8Bit(ffmpeg.readAll()));
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file))
        return QStringLiteral("cannot name the chunk %1").arg(file);
    return QString();
}

} // namespace Testing::StandInChunkCutter
