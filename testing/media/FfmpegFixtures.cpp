/*
 * Builds ffmpeg command lines for small generated media and runs them, blocking the caller. The
 * two input helpers return argument lists that a caller joins with its own options and hands to
 * make().
 */
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QProcess>

namespace Testing::FfmpegFixtures {

bool make(const QString& path, const QStringList& arguments, QString* error)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The path goes last because ffmpeg applies options to the file that follows them; -y lets it
    // replace an existing file without asking.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y")}
                     + arguments + QStringList{path});
    if (!ffmpeg.waitForStarted(30000)) {
        *error = QStringLiteral("ffmpeg did not start: %1").arg(ffmpeg.errorString());
        return false;
    }
    ffmpeg.waitForFinished(120000);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed for %1: %2").arg(path, QString::fromLocal8Bit(ffmpeg.readAll()));
        return false;
    }
    return true;
}

QStringList videoInput(const QString& size)
{
    // At 25 frames a second, 0.2 seconds make 5 frames.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=%1:rate=25:duration=0.2").arg(size)};
}

QStringList audioInput()
{
    // 0.1 seconds at 48000 Hz make 4800 samples.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=0.1")};
}

} // namespace Testing::FfmpegFixtures
