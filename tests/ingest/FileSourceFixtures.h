#pragma once

#include "assets/clip/Clip.h"
#include "media/time/Timecode.h"

#include <QtCore/QList>
#include <QtCore/QString>

// Clips made in memory for the file sources and file-ingest jobs: a database id or none, a video file
// that may lie on this machine, media-space locations or none, separate audio files.
namespace FileSourceFixtures {

struct AudioSpec
{
    QString path; // empty: no local file
    bool located = false;
};

struct ClipSpec
{
    int clipId = -1;
    QString name;
    QString videoPath;
    bool videoLocated = false;
    bool noVideo = false;
    int frames = 100;
    Media::Timecode start;
    int markIn = -1; // frames after the start; -1 for none
    int markOut = -1;
    QList<AudioSpec> audio;
};

Media::Timecode rate25(int hours, int minutes, int seconds, int frames);
// A database clip whose video file has a media-space location.
ClipSpec onlineSpec(int clipId, int frames, const Media::Timecode& start);
Quarn::ClipPtr makeClip(const ClipSpec& spec);

// The folder holding the named card tree made by the devices' card script; empty, with the script's
// messages in error, when it fails.
QString cardFolder(const QString& card, QString* error);

} // namespace FileSourceFixtures
