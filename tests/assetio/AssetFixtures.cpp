/*
 * Builds the file, clip and image records whose fixed values the CSV and XML tests expect back as
 * literal text, so a value changed here has to be changed in those tests too. clip() and image()
 * both get their files from file(), with ids from separate ranges.
 */
#include "AssetFixtures.h"

#include "OutsideTools.h"
#include "records/clip/ClipData.h"

#include <QtCore/QUuid>

namespace AssetFixtures {

// The type is always that of "mov", whatever suffix the path has. An empty mediaSpaces gives a
// file without any location.
Quarn::FileLocationData file(int fileID, const QString& path, const QStringList& mediaSpaces, qint64 sizeBytes)
{
    Quarn::FileData data;
    data.setFileID(fileID);
    data.setType(FileType::fromSuffix(QStringLiteral("mov")));
    data.setHash(QByteArrayLiteral("0123456789abcdef"));
    // Both dates are in UTC, so the exported text ends in "Z" and does not depend on the time zone
    // of the machine.
    data.setCreated(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    data.setModified(QDateTime(QDate(2024, 3, 2), QTime(10, 30), Qt::UTC));
    data.setFileSize(sizeBytes);
    Quarn::FileLocationData location(data);
    for (const QString& space : mediaSpaces) {
        // A version 5 UUID is computed from the name, so the same media space gets the same id in
        // each file and each run.
        Quarn::LocationData where;
        where.setFileID(fileID);
        where.setMediaSpaceName(space);
        where.setMediaSpaceUuid(QUuid::createUuidV5(QUuid(), space));
        where.setUserName(QStringLiteral("ann"));
        where.setUserPath(path);
        location.addLocation(where);
    }
    return location;
}

// The timecodes go to the video essence and not to the metadata, which is why the XML shows no
// timecode_in for this clip. With no audio tracks, audioOwnFiles has no effect.
Quarn::ClipData clip(int audioTracks, bool audioOwnFiles)
{
    Quarn::ClipData clip;
    clip.setClipID(7);
    clip.metadata().setClipName(QStringLiteral("A001"));
    clip.metadata().setScene(QStringLiteral("12"));
    clip.metadata().setTake(QStringLiteral("3"));
    clip.capture().setProject(QStringLiteral("Docs"));
    clip.capture().setTape(QStringLiteral("T1"));
    clip.assetData().setComment(QStringLiteral("a \"quoted\" comment"));
    // One custom field holds a list and the other a single string, so that writers meet both
    // kinds.
    clip.assetData().setCustomValue(QStringLiteral("b"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
    clip.assetData().setCustomValue(QStringLiteral("a"), QStringLiteral("alpha"));
    Quarn::VideoEssenceData video;
    video.setFrameRate(OutsideTools::rate25());
    video.setSize(Media::FrameSize(1920, 1080));
    video.setTimecodeStart(OutsideTools::at25(10, 0, 0, 0));
    video.setTimecodeEnd(OutsideTools::at25(10, 0, 0, 24));
    // Kept in a variable because shared audio essences get this same file, id 100 included; that
    // is how an exporter can tell sharing from separate files.
    const Quarn::FileLocationData videoFile
        = file(100, QStringLiteral("/media/one/A001.mov"), {QStringLiteral("Space One"), QStringLiteral("Space Two")});
    video.setFileLocation(videoFile);
    clip.addVideoEssence(video);
    QList<Quarn::AudioEssenceData> audio;
    for (int track = 0; track < audioTracks; ++track) {
        Quarn::AudioEssenceData essence(track, 0, 24, 48000, QStringLiteral("pcm24le"));
        // Own files are numbered from 200, so two tracks get 200 and 201, apart from the video's
        // 100 and the image's 300.
        essence.setFileLocation(audioOwnFiles ? file(200 + track, QStringLiteral("/media/one/A001_%1.wav").arg(track),
                                                     {QStringLiteral("Space One")})
                                              : videoFile);
        audio.append(essence);
    }
    clip.setAudioEssences(audio);
    return clip;
}

Quarn::ImageEssenceData image()
{
    Quarn::ImageEssenceData image;
    image.setSize(Media::FrameSize(640, 480));
    image.setThumbnail(QStringLiteral("thumb-image-1.png"));
    image.setFileLocation(file(300, QStringLiteral("/media/one/still.jpg"), {QStringLiteral("Space One")}));
    image.assetData().setComment(QStringLiteral("still"));
    return image;
}

} // namespace AssetFixtures
