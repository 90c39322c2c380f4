#pragma once

#include "media/format/AspectRatio.h"
#include "media/time/FrameRate.h"
#include "playback/FrameInput.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>

// The frame input of the file-based players: a media file (a local file with separate audio files,
// or a proxy read over the network) read through the media reader, frame by frame by index.
class MediaInput : public FrameInput
{
public:
    // Not opened yet.
    static std::unique_ptr<MediaInput> createForFiles(const QUrl& url, const QList<QUrl>& audioUrls);
    static std::unique_ptr<MediaInput> createForStream(const QUrl& url);
    ~MediaInput() override;

    // False without a reader for the file, when it fails to initialise, or without decodable video
    // ("MediaInput: no decodable video found"); the caller deletes an input that fails to open.
    bool open();
    // Why open() failed, one sentence to show beside the file's name; empty after a success.
    QString errorString() const;
    // For pictures that carry no aspect ratio of their own and a stream that reports none.
    void setAspectRatio(const Media::AspectRatio& ratio);

    int frameCount() override;
    int position() override;
    // On failure the position stays.
    bool seek(int index) override;
    // The frame at the position; reading does not move the position.
    Media::Frame frame() override;
    void refresh() override {}

    // The rate of the frame stream; null before open.
    Media::FrameRate frameRate() const;
    // The frame number of the first frame, from the file's start timecode; 0 before open.
    int startFrame() const;
    // Whether open() asked the reader for reduced decoding (pictures wider than 1920).
    bool reducedDecoding() const;
    // The tracks the file describes that it opened without, as the reader names them; empty before
    // open.
    QStringList missingTracks() const;

private:
    MediaInput(const QUrl& url, const QList<QUrl>& audioUrls, bool streamed);

    class MediaInputPrivate;
    std::unique_ptr<MediaInputPrivate> d;
};
