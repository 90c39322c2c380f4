#pragma once

#include "assets/clip/Clip.h"
#include "playback/FilePlayer.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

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

public slots:
    void setClip(Quarn::ClipPtr clip);
    void onClipChanged(Quarn::Field field);
    void reset() override;

private:
    void releaseClip();
    // Duration, in and out from the clip's record, limited to the frames of the proxy; a record that
    // ends past them is named by one warning when `warnWhenClamped`.
    void updateFromClip(bool warnWhenClamped);

    Quarn::ClipPtr m_clip;
};
