#pragma once

#include "playback/ControlInterface.h"

#include <QtCore/QUuid>

namespace iingest {
class IngestControl;
} // namespace iingest

namespace Ingest {

class CaptureConfiguration;

// What the player panel drives while it shows a live-capture channel. Transport goes over the binary
// RPC to the server's control of the channel's current source, recording through the channel's capture
// configuration, and the pictures and sound come back over a stream pair fed by a "rawsocket" output
// module. It follows the channel: a change of source, server connection, active flag or recording jobs
// re-links it and announces its state, record permission and control lock again. Main thread; every
// server call blocks it for at most "qrpc-timeout".
class Control : public ControlInterface
{
    Q_OBJECT

public:
    Control(MediaPlayerWidget* player, QObject* parent);
    ~Control() override;

    // Binds to the channel; null releases it (without a state announcement). The one held already does
    // nothing.
    void setConfiguration(Ingest::CaptureConfiguration* configuration);
    Ingest::CaptureConfiguration* configuration() const;
    // The time of the server's source now; null when not linked or when the server does not answer.
    Media::Timecode currentServerSourceTime();
    // The same; timedOut (not null) tells whether the server let the call run out of its time.
    Media::Timecode currentServerSourceTime(bool* timedOut);

    bool canRecord() override;
    // A configuration whose current source is set and has VTR control.
    bool hasTransport() override;
    // The control lock: the current source is used by a scheduled job, or by another user's job.
    bool hasControl() override;
    bool isLive() override { return true; }
    State state() override;
    bool isPlaying() override { return speed() != 0.0; }
    // 0 without a configuration or source; the server's speed for a source with VTR control, else 1.
    double speed() override;
    // The live input's answer whether the frame's picture and sound carry one time code; true
    // without a live input.
    bool frameToggle() override;
    int extraDelay() override;
    Media::FrameRate frameRate() override;

    // The stream pair; null when there is no output module.
    QUuid outputModuleId() const;
    QUuid connectionId() const;
    // The RPC client of the source's control (for its connection state).
    const iingest::IngestControl& client() const;

public slots:
    void toStart() override;
    void toEnd() override;
    void rewind() override;
    void forward() override;
    void framesBack(int n) override;
    void framesForward(int n) override;
    // While the channel records, stops the recording instead.
    void stop() override;
    void play() override;
    void shuttle(double speed) override;
    void jog(int framerate) override;
    void seek(const Media::Timecode& time) override;
    bool startRecord() override;
    bool stopRecord() override;
    // The chunk request's own answer: false when the server refused it.
    bool chunkNow(const Media::Timecode& time) override;

public:
    class ControlImpl;

private:
    ControlImpl* d;
};

} // namespace Ingest
