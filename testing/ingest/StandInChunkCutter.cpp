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
    const QString source = preparedClip(&error);
    if (source.isEmpty())
        return error;
    if (start.isNull() || end.isNull())
        return QStringLiteral("no span to cut");
    const qint64 length = framesFromOrigin(end) - framesFromOrigin(start);
    if (length <= 0)
        return QStringLiteral("a span of %1 frames cannot be cut").arg(length);
    qint64 first = framesFromOrigin(start) % preparedClipFrames;
    if (first < 0)
        first += preparedClipFrames;
    // Written beside the chunk and renamed when whole, so a reader never meets half a file.
    const QString partial = file + QStringLiteral(".part.mov");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-nostdin"), QStringLiteral("-y"),
                  // The clip loops for a span that runs past its end. The seek is the output's: with a
                  // looped input a stream copy seeked on input repeats the packets of the first turn.
                  QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), source,
                  QStringLiteral("-ss"), seconds(first), QStringLiteral("-t"), seconds(length), QStringLiteral("-map"),
                  QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"),
                  QStringLiteral("copy"), QStringLiteral("-timecode"), start.toString(), partial});
    if (!ffmpeg.waitForFinished(cutTimeoutMs) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        ffmpeg.kill();
        QFile::remove(partial);
        return QStringLiteral("ffmpeg failed to cut %1: %2 %3")
            .arg(QFileInfo(file).fileName(), ffmpeg.errorString(), QString::fromLocal8Bit(ffmpeg.readAll()));
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        return QStringLiteral("cannot name the chunk %1").arg(file);
    }
    return QString();
}

} // namespace Testing::StandInChunkCutter
