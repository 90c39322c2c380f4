#pragma once

#include "assets/clip/Clip.h"
#include "playback/FilePlayer.h"

#include <QtCore/QStringList>

// Plays a clip's media file from a mounted media space, with its separate audio files.
class LocalFilePlayer : public FilePlayer
{
    Q_OBJECT

public:
    LocalFilePlayer(MediaPlayerWidget* display, QObject* parent);
    ~LocalFilePlayer() override;

    Quarn::ClipPtr clip() const { return m_clip; }

public slots:
    // Opens the file at videFilePath for the clip, frames numbered from the clip's start timecode;
    // stateChanged(Closed) when nothing opens.
    void setClip(Quarn::ClipPtr clip, QString videFilePath, QStringList audioFilePaths);

private:
    Quarn::ClipPtr m_clip;
};
