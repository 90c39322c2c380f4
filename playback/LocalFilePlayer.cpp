/*
 * Opens a clip's file as a MediaInput and hands that over to the base FilePlayer. setClip() resets
 * the player, then checks its arguments, the file's existence and the opening in turn; a failure
 * at any of them emits stateChanged(Closed) and sets no input. On success the base gets the
 * missing tracks, input, file, duration, rate and start.
 */
#include "playback/LocalFilePlayer.h"

#include "playback/MediaInput.h"
#include "playback/PlaybackLogging.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

using Playback::lcPlayers;

class LocalFilePlayer::LocalFilePlayerPrivate
{
public:
    Quarn::ClipPtr clip;
    QString errorString;
};

LocalFilePlayer::LocalFilePlayer(MediaPlayerWidget* display, QObject* parent)
    : FilePlayer(display, parent)
    , d(std::make_unique<LocalFilePlayerPrivate>())
{}

LocalFilePlayer::~LocalFilePlayer()
{
    qCDebug(lcPlayers) << "LocalFilePlayer DTOR";
    d->clip.reset();
}

Quarn::ClipPtr LocalFilePlayer::clip() const
{
    return d->clip;
}

QString LocalFilePlayer::errorString() const
{
    return d->errorString;
}

void LocalFilePlayer::setClip(Quarn::ClipPtr clip, QString videFilePath, QStringList audioFilePaths)
{
    // Only the clip is compared: the same clip with other paths changes nothing.
    if (clip == d->clip)
        return;
    reset();
    // Kept before the checks, so clip() returns it even when nothing opens.
    d->clip = clip;
    d->errorString.clear();
    if (!clip || !clip->isValid() || videFilePath.isEmpty()) {
        emit stateChanged(Closed);
        return;
    }
    if (!QFileInfo::exists(videFilePath)) {
        qCWarning(lcPlayers) << "FilePlayer::setFile file does not exist:" << videFilePath;
        d->errorString = QStringLiteral("no such file: %1").arg(videFilePath);
        emit stateChanged(Closed);
        return;
    }
    QList<QUrl> audioUrls;
    for (const QString& path : qAsConst(audioFilePaths))
        audioUrls.append(QUrl::fromLocalFile(path));
    std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(videFilePath), audioUrls);
    if (!input->open()) {
        qCWarning(lcPlayers) << "LocalFilePlayer::setFile: failed to initialize input" << videFilePath;
        d->errorString = input->errorString();
        // Like every other failure: listeners learn that nothing is open.
        emit stateChanged(Closed);
        return;
    }
    // Read while `input` still owns the object; release() leaves it null.
    const int frames = input->frameCount();
    setMissingTracks(input->missingTracks());
    setInput(input.release());
    setFile(videFilePath);
    setDuration(frames);
    // Rate and start both come from the clip's timecode, not from the file.
    const Media::Timecode start = clip->startTimecode();
    setRate(start.frameRate());
    setStart(start.toFrameCount());
}
