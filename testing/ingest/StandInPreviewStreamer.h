#pragma once

#include "media/time/Timecode.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <functional>
#include <memory>

namespace Testing {

// The streaming port of a stand-in ingest server, and the "rawsocket" output modules behind it. With
// greetings, each connection first names its stream pair ("VIDEO" or "AUDIO", a colon, the braced
// connection id, after a 4-byte big-endian length); once an output module with that connection id is
// connected to an input, the input's pictures (16 x 8, raw form, timecode 10:00:00:00 plus the frame
// number) and sound (1920 stereo samples per frame) go out 25 times a second. Without greetings (a
// feed of the other ingest product) every connection is fed at once, a video and an audio port of
// their own. Runs on a thread of its own; thread-safe.
class StandInPreviewStreamer
{
public:
    enum class Mode { Greeting, Plain };
    // How the pictures go out: Motion JPEG (compression 2, raw fields, raw sound); planar 4:2:2 as it is
    // (compression 0, raw fields, raw sound); zlib-compressed planar 4:2:2 (compression 1, version-1
    // fields, version-1 sound).
    enum class PictureForm { MotionJpeg, Raw, Zlib };

    StandInPreviewStreamer();
    ~StandInPreviewStreamer();
    StandInPreviewStreamer(const StandInPreviewStreamer&) = delete;
    StandInPreviewStreamer& operator=(const StandInPreviewStreamer&) = delete;

    // Listens on free ports of 127.0.0.1: one streaming port with greetings, or a video and an audio port
    // without. False when it cannot, or when the clip cannot be made or read (the reason in `error`).
    bool start(Mode mode, QString* error = nullptr);
    // Motion JPEG until told otherwise; takes effect at the next frame.
    void setPictureForm(PictureForm form);
    // The frames' time codes: 10:00:00:00 plus the frame's number until told otherwise; with a clock, the
    // clock's time as the frame goes out, so that the pictures carry a server's own time. Set before start().
    void setTimecodeClock(std::function<Media::Timecode()> clock);
    // Held, nothing more is sent after the frame going out now; let go, frames go on from the next
    // number at the clock's pace.
    void setHeld(bool held);
    // Goes away at once, as a killed server: the ports close and every connection drops.
    void kill();
    // The streaming port (with greetings) or the video port; 0 when not listening.
    quint16 port() const;
    quint16 audioPort() const;

    // The output-module calls of "IngestServer" (createOutputModule 16, destroyOutputModule 17,
    // connectInputToOutput 18, disconnectOutput 19), as the ingest stand-in forwards them.
    StandInRpcAnswer answerOutputModuleCall(qint32 method, QDataStream& arguments);
    // Output modules made and not destroyed.
    int outputModuleCount() const;
    // The input an output module is connected to; null when none.
    QUuid connectedInput(const QUuid& outputModule) const;

    // The bytes each connection sent before it was fed, in order of arrival (a greeting, or what was
    // refused as one).
    QList<QByteArray> greetings() const;
    // Connections refused for a greeting that was not one (a bad length, an unknown kind or id).
    int refusedCount() const;
    // Frames sent on video connections so far; frame n is clip frame n modulo its length.
    int framesSent() const;
    // "CLEAR" markers sent so far (one per stream of a re-pointed module).
    int clearsSent() const;
    // When frame n went out (steady clock, nanoseconds) for one of the last 32768 frames; -1 otherwise.
    qint64 sentAtNs(int frame) const;
    // Bytes sent as they are on every fed video connection, before the next frame (a broken record).
    void sendRawVideo(const QByteArray& bytes);

private:
    class StandInPreviewStreamerPrivate;
    std::unique_ptr<StandInPreviewStreamerPrivate> d;
};

} // namespace Testing
