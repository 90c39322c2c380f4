#pragma once

#include "assets/clip/Clip.h"
#include "playback/FilePlayer.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

#include <memory>

class MediaInput;

// Plays a clip's proxy file from the files server over HTTP, through the process-wide URL opener
// of the media readers; follows a clip that is still being captured.
class HttpFileStreamer : public FilePlayer
{
    Q_OBJECT

public:
    // Where the files server answers: the admin session's details, else service discovery's (its
    // address with its port); a null address when neither knows one.
    struct FilesServer
    {
        QHostAddress address;
        quint16 port = 0;
    };

    HttpFileStreamer(MediaPlayerWidget* display, QObject* parent);
    ~HttpFileStreamer() override;

    Quarn::ClipPtr clip() const { return m_clip; }
    // While the held clip is being captured.
    bool isRecording() override;

    static FilesServer filesServer();
    // "<address>:<port>/proxy/<sharded proxy path>" of the clip's proxy file.
    static QString proxyUrl(Quarn::ClipPtr clip);
    // The "http" URL of a proxy file on the server.
    static QUrl proxyFileUrl(const FilesServer& server, const QString& proxyName);

    // As setClip, with the files server resolved beforehand: a thread other than the main one cannot
    // ask the admin session.
    void setClip(Quarn::ClipPtr clip, const FilesServer& server);
    // As setClip, with the proxy opened on a worker thread: the files server's answers are awaited there,
    // never on the window's thread. clipOpened() tells the outcome; a later clip or reset drops it.
    void openClip(Quarn::ClipPtr clip);
    // Whether the last opening failed because the files server did not answer in time.
    bool filesServerUnanswered() const { return m_unanswered; }
    // While an opening of openClip() runs.
    bool isOpening() const { return m_opening != 0; }

signals:
    // The opening of openClip() ended: the clip is open, or nothing is (the state is Closed).
    void clipOpened(bool opened);

public slots:
    void setClip(Quarn::ClipPtr clip);
    void onClipChanged(Quarn::Field field);
    void reset() override;
    // Asked while an opening of openClip() runs, play starts once the clip is open; stop takes it back.
    void play() override;
    void stop() override;

private:
    // The URL of the clip's proxy when it is to be opened, else empty, with the streamer closed or left
    // as it is (the same file) and `unchanged` set for the latter.
    QUrl prepareOpening(const Quarn::ClipPtr& clip, const FilesServer& server, bool* unchanged);
    // Takes the opened input as the one played; a null input closes.
    bool takeInput(const Quarn::ClipPtr& clip, std::unique_ptr<MediaInput> input, const QUrl& url);
    void releaseClip();
    // Duration, in and out from the clip's record, limited to the frames of the proxy; a record that
    // ends past them is named by one warning when `warnWhenClamped`.
    void updateFromClip(bool warnWhenClamped);

    Quarn::ClipPtr m_clip;
    // The number of the opening in flight, 0 for none: an answer of an older one is dropped.
    quint64 m_opening = 0;
    quint64 m_openings = 0;
    bool m_unanswered = false;
    bool m_playWhenOpened = false;
};
