#pragma once

#include "media/frame/Frame.h"
#include "media/time/FrameRate.h"
#include "playback/PreviewInterface.h"

#include <atomic>
#include <memory>

class FrameInput;
class MediaPlayerWidget;

// A source that delivers pictures frame by frame from a FrameInput, shown by a MediaPlayerWidget
// whose clock thread moves the input. Frame numbers are absolute (frames since 00:00:00:00 at the
// control's rate): start is the input's first frame, start + duration - 1 its last. An in or out
// point outside that range counts as unset. The media (input, start, duration, rate) change only
// while the control is detached from its widget.
class ControlInterface : public PreviewInterface
{
    Q_OBJECT

public:
    ControlInterface(MediaPlayerWidget* display, QObject* parent);
    ~ControlInterface() override;

    QImage getImage() override;
    Media::Timecode currentTime() override;
    bool canRecord() override { return false; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return false; }
    bool isRecording() override { return state() == Recording; }
    void setAspectRatio(const Media::AspectRatio& ratio) override;

    // Open exactly while the control has an input.
    virtual bool isOpen() const;
    // A source whose picture changes while its position stays still flips this from tick to tick.
    virtual bool frameToggle() { return true; }
    // Milliseconds the clock sleeps after each tick on top of the frame interval.
    virtual int extraDelay() { return 0; }
    virtual Media::FrameRate frameRate() = 0;
    virtual void setScaleToFit(bool on);
    // The input's seek(position), or seek(position + input position) when relative; callers check
    // isOpen() first.
    virtual bool seekFrame(int position, bool relative);
    virtual const FrameInput* input() const;
    virtual FrameInput* input();
    // The input's position; -1 when closed.
    virtual int position();
    // The clock thread calls it on a control it lets go of.
    virtual void shutdown() {}
    // The input's frame; the empty frame when closed.
    virtual Media::Frame currentFrame();
    virtual void setInputSpeed(double speed) { Q_UNUSED(speed) }

    MediaPlayerWidget* display() const { return m_display; }
    qint64 inFrame() const { return m_in.load(); }
    qint64 outFrame() const { return m_out.load(); }
    qint64 startFrame() const { return m_start.load(); }
    qint64 duration() const { return m_duration.load(); }
    // start + position() when open, else -1.
    qint64 currentFrameNumber();
    qint64 lastFrameNumber() const { return m_start.load() + m_duration.load() - 1; }
    // The timecode of frame start; null when closed.
    Media::Timecode startTimecode();

public slots:
    bool startRecord() override { return false; }
    bool stopRecord() override { return false; }
    bool chunkNow(const Media::Timecode&) override { return false; }
    void setInTime(const Media::Timecode& time) override;
    void setOutTime(const Media::Timecode& time) override;
    void setStartTime(const Media::Timecode& time) override;
    virtual void singleFrameBack();
    virtual void singleFrameForward();
    virtual void jog(int framerate) = 0;
    // Deletes the input; in, out, start and duration become 0.
    virtual void reset();
    void onAspectRatioChanged();

protected:
    // Takes the input, deleting the previous one.
    void setInput(FrameInput* input);
    void setInFrame(qint64 frame) { m_in = frame; }
    void setOutFrame(qint64 frame) { m_out = frame; }
    void setStart(qint64 frame) { m_start = frame; }
    void setDuration(qint64 frames) { m_duration = frames; }

private:
    MediaPlayerWidget* m_display = nullptr;
    // Atomic: a sequence's fields change on the main thread while the clock reads them.
    std::atomic<qint64> m_in{0};
    std::atomic<qint64> m_out{0};
    std::atomic<qint64> m_start{0};
    std::atomic<qint64> m_duration{0};
    std::unique_ptr<FrameInput> m_input;
};
