/*
 * Creates clips through the database layer's own functions, reads them back and measures time and
 * statement count. Both entry points share roundTrip, which stores a file, then a clip that refers
 * to it, and checks what the layer returns: runLayer repeats it with all messages silenced, while
 * traceLayer does it once and prints the queries. Each replaces the process-wide Qt message
 * handler for that time and puts the previous one back.
 */
#include "LayerRun.h"

#include "core/filetype/FileType.h"
#include "database/asset/AssetRows.h"
#include "database/clip/ClipRows.h"
#include "database/file/FileRows.h"
#include "database/query/DatabaseUtil.h"
#include "database/query/Queries.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>

#include <cstdio>

namespace {

// Anything without the "query:" prefix is dropped, warnings included.
void printStatements(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("query:")))
        std::printf("  %s\n", qPrintable(message));
}

// Hashing the name gives clips with different names different file hashes, which roundTrip
// compares after reading back.
Quarn::FileData fileFor(const QString& name)
{
    Quarn::FileData file;
    file.setHash(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
    file.setOwner(QStringLiteral("bench"));
    file.setType(FileType::mov());
    file.setFileSize(734003200);
    file.setCreated(QDateTime(QDate(2023, 5, 1), QTime(9, 0), Qt::UTC));
    file.setModified(QDateTime(QDate(2023, 5, 1), QTime(9, 30), Qt::UTC));
    return file;
}

// The file must have been stored already, because its id is copied into each essence. The numbers
// agree with each other: 10:00:00:00 to 10:01:00:00 is 60 seconds, and 60 * 48000 gives the
// 2880000 samples.
Quarn::ClipData clipFor(const QString& name, const Quarn::FileData& file)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData clip;
    Quarn::VideoEssenceData video;
    video.setFileLocation(Quarn::FileLocationData(file));
    video.setFileID(file.fileID());
    video.setTrack(1);
    video.setSize(Media::FrameSize(1920, 1080));
    video.setFrameRate(rate);
    video.setAspectRatio(Media::AspectRatio(16, 9, true));
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEnd(Media::Timecode(10, 1, 0, 0, rate));
    video.setVideoCodec(QStringLiteral("prores"));
    video.setDataRate(147000);
    clip.addVideoEssence(video);
    QList<Quarn::AudioEssenceData> audio;
    // Two mono entries, channels 1 and 2 of track 1, matching the two audio inserts in
    // ClientRun.cpp.
    for (int channel = 1; channel <= 2; ++channel) {
        Quarn::AudioEssenceData essence(1, channel, 24, 48000, QStringLiteral("pcm_s24le"));
        essence.setFileLocation(Quarn::FileLocationData(file));
        essence.setFileID(file.fileID());
        essence.setSampleCount(2880000);
        audio.append(essence);
    }
    clip.setAudioEssences(audio);
    clip.metadata().setClipName(name);
    clip.metadata().setScene(QStringLiteral("4"));
    clip.metadata().setTake(QStringLiteral("2"));
    clip.metadata().setTimecodeIn(Media::Timecode(10, 0, 0, 0, rate));
    clip.capture().setProject(QStringLiteral("bench"));
    clip.capture().setTape(name);
    clip.capture().setSource(QStringLiteral("camera A"));
    clip.assetData().setComment(QStringLiteral("created by the benchmark"));
    return clip;
}

// One clip created and read back; false when a step failed.
bool roundTrip(const QString& name)
{
    // The file goes first, since clipFor needs the id it has after createFileData.
    Quarn::FileData file = fileFor(name);
    if (!SQL::FileData::createFileData(file, true))
        return false;
    Quarn::ClipData clip = clipFor(name, file);
    if (!SQL::Clip::createClip(clip, false))
        return false;
    // All four reads run before anything is compared, so a mismatch does not shorten the sequence.
    // The name lookup must return exactly this one clip, so a name can be used once per database.
    const Quarn::AssetData asset = SQL::Asset::getAsset(clip.assetData().assetID(), true);
    const Quarn::FileData readFile = SQL::FileData::getFileData(file.fileID(), true);
    const QList<int> byName = SQL::Clip::clipIDsForName(name);
    const int byFile = SQL::Clip::clipIDForFile(file.fileID());
    return asset.assetTypeID() == clip.clipID() && readFile.hash() == file.hash() && byName == QList<int>{clip.clipID()}
    && byFile == clip.clipID();
}

} // namespace

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{}

// The statements this session ran, less the one that reads the count.
qint64 executedStatements()
{
    // The counter is per session, so it covers the layer's statements only if they use the
    // connection that answers this query. Text that is not a number converts to 0 and gives -1.
    return executeSingleStringResultQuery(
               QStringLiteral(
                   "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"),
               QStringLiteral("corvanel"))
               .toLongLong()
        - 1;
}

} // namespace

RunResult runLayer(const QString& tag, int first, int count)
{
    RunResult result;
    // The layer's debug lines are not part of the measurement.
    const QtMessageHandler previous = qInstallMessageHandler(silence);
    const qint64 before = executedStatements();
    QElapsedTimer timer;
    timer.start();
    for (int n = first; n < first + count; ++n) {
        // The tag must not contain a place marker: "a%1" with n = 7 would become "a7-%2".
        if (!roundTrip(QStringLiteral("%1-%2").arg(tag).arg(n)))
            ++result.failures;
    }
    result.seconds = timer.nsecsElapsed() / 1e9;
    // The first reading falls between the two counts and is taken off here.
    result.statements = executedStatements() - before - 1;
    // Restored after the second reading, so that messages from that query are silenced too.
    qInstallMessageHandler(previous);
    return result;
}

// The tag itself is the clip's name, with no number added, so it has to be new to the database.
void traceLayer(const QString& tag)
{
    std::printf("statements of one clip through the layer:\n");
    const QtMessageHandler previous = qInstallMessageHandler(printStatements);
    DatabaseUtil::setDebugQueries(true);
    if (!roundTrip(tag))
        std::printf("  (the clip failed)\n");
    // Switched off before the old handler returns, so that no query lines reach it.
    DatabaseUtil::setDebugQueries(false);
    qInstallMessageHandler(previous);
}
