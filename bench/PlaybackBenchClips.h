#pragma once

// Clip records of bench media, as the metadata service would hand them out, for the benchmarks that
// play through the file and sequence players.

#include "assets/clip/Clip.h"
#include "media/audio/AudioEncoding.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QFileInfo>

namespace PlaybackBenchClips {

struct ClipMaking
{
    int clipId = 9000;
    QString name;
    // The media on this machine; none when empty.
    QString localPath;
    // The proxy's name on the files server; none when empty.
    QString proxyName;
    Media::FrameRate rate;
    Media::FrameSize size;
    int frames = 0;
    Media::Timecode start;
    int audioChannels = 0;
    uint sampleRate = 48000;
};

inline Quarn::ClipPtr makeClip(const ClipMaking& making)
{
    Quarn::ClipData record;
    record.setClipID(making.clipId);
    record.metadata().setClipName(making.name);
    Quarn::FileData file;
    file.setFileID(making.clipId + 1);
    Quarn::FileLocationData location(file);
    if (!making.localPath.isEmpty())
        location.setFileInfo(QFileInfo(making.localPath));
    Quarn::VideoEssenceData video;
    video.setEssenceID(making.clipId + 2);
    video.setFrameRate(making.rate);
    video.setSize(making.size);
    video.setTimecodeStart(making.start);
    video.setTimecodeEndFromFrameCount(making.frames);
    video.setFileLocation(location);
    record.setVideoEssences({video});
    QList<Quarn::AudioEssenceData> sound;
    for (int channel = 1; channel <= making.audioChannels; ++channel) {
        Quarn::AudioEssenceData audio(1, channel, 16, making.sampleRate,
                                      Media::AudioEncoding::pcm16le().internalName());
        audio.setFileLocation(location);
        sound.append(audio);
    }
    record.setAudioEssences(sound);
    if (!making.proxyName.isEmpty())
        record.setProxy(making.clipId + 3, making.proxyName, Quarn::ClipData::StreamingProxy);
    return Quarn::Clip::clipForRecord(record);
}

} // namespace PlaybackBenchClips
