#pragma once

#include "playback/ControlInterface.h"

#include <memory>

class FrameInput;

namespace Testing {

// The smallest control that plays a frame input through its widget's clock: transport requests
// become clock commands of the widget (none without a widget). The test window, the playback
// benchmark and the clock's tests build on it.
class FileControl : public ControlInterface
{
    Q_OBJECT

public:
    // Open on `input`, frames start to start + frameCount() - 1 at `rate`.
    FileControl(std::unique_ptr<FrameInput> input, const Media::FrameRate& rate, MediaPlayerWidget* display,
                qint64 start = 0);

    bool isLive() override { return false; }
    State state() override;
    bool isPlaying() override;
    double speed() override { return 1.0; }
    Media::FrameRate frameRate() override { return m_rate; }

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
    void jog(int frames) override;

private:
    void seekTo(qint64 index);

    Media::FrameRate m_rate;
};

} // namespace Testing
