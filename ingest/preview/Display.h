#pragma once

#include "playback/ControlInterface.h"

#include <QtCore/QPointer>

#include <memory>

class QTcpSocket;
class SocketInput;

namespace Ingest {

// A live picture and sound that the player shows without driving it: every transport call is refused
// with the warning "Display only". The frame input is the SocketInput over the stream pair; which
// state the display reports is the subclass's.
class Display : public ControlInterface
{
    Q_OBJECT

public:
    Display(MediaPlayerWidget* player, QObject* parent);
    ~Display() override;

    // The socket input's current timecode; the base's answer without one.
    Media::Timecode currentTime() override;
    bool canRecord() override { return false; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return false; }
    bool isLive() override { return true; }
    bool isPlaying() override { return true; }
    double speed() override { return 1.0; }
    bool frameToggle() override { return true; }
    int extraDelay() override { return 0; }
    // The socket input's rate; the null rate without one.
    Media::FrameRate frameRate() override;

public slots:
    void toStart() override;
    void toEnd() override;
    void rewind() override;
    void forward() override;
    void framesBack(int n) override;
    void framesForward(int n) override;
    void stop() override;
    void play() override;
    void shuttle(double speed) override;
    void seek(const Media::Timecode& time) override;
    void jog(int framerate) override;
    virtual bool record();

protected:
    // Follows the player widget's size: Motion JPEG pictures decode at about the size they are
    // drawn at (see SocketInput::setShownSize).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Makes a SocketInput over the sockets that connected the frame input (a stream that did not
    // connect is left out, so that the other still plays), clears in, out and length and starts the
    // player's loop.
    void openStreams(std::unique_ptr<QTcpSocket> video, std::unique_ptr<QTcpSocket> audio);
    // Null when the frame input is not a socket input.
    SocketInput* socketInput();

private:
    // Hands the widget's size in device pixels to the socket input, and lets the OpenGL display keep
    // every line of pictures that already come at about that size.
    void followShownSize();

    // The widget whose size is followed, while it lives.
    QPointer<MediaPlayerWidget> m_followed;
};

} // namespace Ingest
