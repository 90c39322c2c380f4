/*
 * Turns a ClipSpec, or a camera card's name, into material the ingest tests can work on. makeClip
 * fills a clip record from the spec, taking the location of each video or audio file from
 * fixtureFileLocation, and has the clip built from that record. cardFolder runs an external script
 * and hands back the folder it filled.
 */
#include "FileSourceFixtures.h"

#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "tests/devices/CardTreePaths.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace FileSourceFixtures {

namespace {

Quarn::FileLocationData fixtureFileLocation(int fileId, const QString& path, bool located)
{
    Quarn::FileData file;
    file.setFileID(fileId);
    Quarn::FileLocationData location(file);
    // An empty path leaves the file info unset, which stands for a file with no local copy.
    if (!path.isEmpty())
        location.setFileInfo(QFileInfo(path));
    if (located) {
        Quarn::LocationData place;
        place.setMediaSpaceName(QStringLiteral("Local media"));
        location.setLocations({place});
    }
    return location;
}

} // namespace

Media::Timecode rate25(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, Media::FrameRate(Media::FrameRate::Fps25));
}

ClipSpec onlineSpec(int clipId, int frames, const Media::Timecode& start)
{
    ClipSpec spec;
    spec.clipId = clipId;
    spec.frames = frames;
    spec.start = start;
    spec.videoLocated = true;
    return spec;
}

Quarn::ClipPtr makeClip(const ClipSpec& spec)
{
    // Counts up across calls, so the files of two clips get different ids: 700001 for the first
    // file, 700002 for the next.
    static int nextFileId = 700000;
    Quarn::ClipData record;
    record.setClipID(spec.clipId);
    if (!spec.name.isEmpty())
        record.metadata().setClipName(spec.name);
    // A spec without a start gets 10:00:00:00 at 25 fps.
    const Media::Timecode start = spec.start.isNull() ? rate25(10, 0, 0, 0) : spec.start;
    // Marks are offsets from the start, so 0 is a real mark on the first frame and a negative
    // value means none.
    if (spec.markIn >= 0)
        record.metadata().setTimecodeIn(start.addFrames(spec.markIn));
    if (spec.markOut >= 0)
        record.metadata().setTimecodeOut(start.addFrames(spec.markOut));
    if (!spec.noVideo) {
        Quarn::VideoEssenceData video;
        video.setFrameRate(start.frameRate());
        video.setTimecodeStart(start);
        // The last frame: a sequence entry over the clip then holds `frames` frames.
        video.setTimecodeEnd(start.addFrames(spec.frames - 1));
        video.setFileLocation(fixtureFileLocation(++nextFileId, spec.videoPath, spec.videoLocated));
        record.setVideoEssences({video});
    }
    QList<Quarn::AudioEssenceData> audio;
    for (int i = 0; i < spec.audio.size(); ++i) {
        Quarn::AudioEssenceData essence;
        essence.setChannel(i);
        essence.setFileLocation(fixtureFileLocation(++nextFileId, spec.audio.at(i).path, spec.audio.at(i).located));
        audio.append(essence);
    }
    record.setAudioEssences(audio);
    return Quarn::Clip::clipForRecord(record);
}

QString cardFolder(const QString& card, QString* error)
{
    QProcess script;
    // Merged so that the error text below includes what the script wrote to standard error.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(RIZIVE_CARD_SCRIPT), {QStringLiteral(RIZIVE_CARD_DIR), card});
    // Gives the script ten minutes; a timeout, a crash and a non-zero exit code all count as
    // failure.
    if (!script.waitForFinished(600000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        *error = QStringLiteral("make-cards failed: ") + QString::fromLocal8Bit(script.readAll());
        return QString();
    }
    return QStringLiteral(RIZIVE_CARD_DIR);
}

} // namespace FileSourceFixtures
