#pragma once

#include "assets/clip/Clip.h"
#include "playback/FilePlayer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// Plays a clip's media file from a mounted media space, with its separate audio files.
class LocalFilePlayer : public FilePlayer
{
    Q_OBJECT

public:
    LocalFilePlayer(MediaPlayerWidget* display, QObject* parent);
    ~LocalFilePlayer() override;

    Quarn::ClipPtr clip() const;
    // Why the last setClip() opened nothing, one sentence to show beside the clip's name; empty when
    // it opened the file or was given none.
    QString errorString() const;

public slots:
    // Opens the file at videFilePath for the clip, frames numbered from the clip's start timecode;
    // stateChanged(Closed) when nothing opens.
    void setClip(Quarn::ClipPtr clip, QString videFilePath, QStringList audioFilePaths);

private:
    class LocalFilePlayerPrivate;
    std::unique_ptr<LocalFilePlayerPrivate> d;
};
