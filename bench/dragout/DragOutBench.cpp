// Dragging 1 000 local QuickTime clips out in one drag (createMasterClipFile, Final Cut Pro, version 7; no
// capture and no template, so no request) against Python's xml.etree.ElementTree building and writing the same
// 1 000 documents (handed over as JSON, not timed) to files, in one run. Prints the best of several runs
// of each and the ratio (ours / Python).

#include "../DomTree.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/dragout/DragOut.h"
#include "interchange/files/DragGesture.h"
#include "interchange/files/InterchangeFiles.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtXml/QDomDocument>

#include <cstdio>

namespace {

constexpr int Clips = 1000;
constexpr int Repeats = 3;

Quarn::ClipData localClip(int id, const QString& path)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData record;
    record.setClipID(id);
    record.assetData().setAssetID(id);
    record.metadata().setMetadataID(id);
    record.metadata().setClipName(QStringLiteral("clip %1").arg(id));
    Quarn::FileData file;
    file.setFileID(id);
    file.setType(FileType::mov());
    Quarn::FileLocationData location(file);
    location.setFileInfo(QFileInfo(path));
    Quarn::VideoEssenceData video;
    video.setEssenceID(id);
    video.setFrameRate(rate);
    video.setSize(Media::FrameSize(320, 180));
    video.setTimecodeStart(Media::Timecode::fromFrameCount(900000 + id, rate));
    video.setTimecodeEnd(Media::Timecode::fromFrameCount(900000 + id + 49, rate));
    video.setFileLocation(location);
    record.setVideoEssences({video});
    QList<Quarn::AudioEssenceData> audio;
    for (int channel = 1; channel <= 2; ++channel) {
        Quarn::AudioEssenceData essence;
        essence.setTrack(1);
        essence.setChannel(channel);
        essence.setBitDepth(16);
        essence.setSampleRate(48000);
        essence.setFileLocation(location);
        audio.append(essence);
    }
    record.setAudioEssences(audio);
    record.clearSetFields();
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir folder;
    const QString media = folder.filePath(QStringLiteral("media.mov"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x180:rate=25:duration=2"), QStringLiteral("-c:v"),
                  QStringLiteral("prores_ks"), QStringLiteral("-timecode"), QStringLiteral("10:00:00:00"), media});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return 1;
    Quarn::AssetRegister::create();
    setPreferredNle(2);
    setInterchangeVersion(7);
    Quarn::ClipPtrList clips;
    for (int i = 1; i <= Clips; ++i) {
        const QString path = folder.filePath(QStringLiteral("clip %1.mov").arg(i));
        if (!QFile::link(media, path))
            return 1;
        clips.append(Quarn::Clip::clipForRecord(localClip(i, path)));
    }
    // The first drag makes the process-wide registries; it is not timed.
    createMasterClipFile(clips.first());
    double ours = 1e9;
    QStringList written;
    for (int repeat = 0; repeat < Repeats; ++repeat) {
        written.clear();
        QElapsedTimer timer;
        timer.start();
        {
            // One drag of all the clips, as the asset view makes it.
            const Interchange::DragGesture gesture;
            for (const Quarn::ClipPtr& clip : qAsConst(clips))
                written.append(createMasterClipFile(clip).absoluteFilePath());
        }
        ours = std::min(ours, timer.nsecsElapsed() / 1e9);
        if (repeat + 1 < Repeats)
            deleteTemporaryInterchangeFiles();
    }
    QJsonArray trees;
    for (const QString& path : qAsConst(written)) {
        QFile file(path);
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return 1;
        trees.append(domTreeOf(document.documentElement()));
    }
    deleteTemporaryInterchangeFiles();
    const QString treesPath = folder.filePath(QStringLiteral("trees.json"));
    QFile treesFile(treesPath);
    if (!treesFile.open(QIODevice::WriteOnly)
        || treesFile.write(QJsonDocument(trees).toJson(QJsonDocument::Compact)) < 0)
        return 1;
    treesFile.close();
    const QString out = folder.filePath(QStringLiteral("etree"));
    QDir().mkpath(out);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(RIZIVE_DRAGOUT_ETREE_SCRIPT), treesPath, out, QString::number(Repeats)});
    if (!python.waitForFinished(1800000) || python.exitCode() != 0) {
        std::fprintf(stderr, "etree-files failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const double theirs = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
    std::printf("%-28s %12s %12s %8s\n", "drag", "ours s", "etree s", "ratio");
    std::printf("%-28s %12.4f %12.4f %8.2f\n", "1000 master clip files", ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
    Quarn::AssetRegister::destroy();
    return 0;
}
