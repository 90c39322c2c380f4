/*
 * Answers the whole preview interface from a stored picture and a stored time. A test sets both,
 * and the panel reads them back through the interface; the transport and recording calls change
 * nothing, and the state stays Stopped.
 */
#pragma once

#include "playback/PreviewInterface.h"

namespace Testing {

// A player that shows one picture at a position the caller sets: what the log and marker panels ask
// of a preview (its picture and current time) without a file playing. Main thread.
class StillPreview : public PreviewInterface
{
    Q_OBJECT

public:
    explicit StillPreview(const QImage& picture = QImage(), QObject* parent = nullptr);
    ~StillPreview() override;

    void setPicture(const QImage& picture) { m_picture = picture; }
    // Stores the time without emitting a signal here, so a panel sees it when it next asks for
    // currentTime().
    void setTime(const Media::Timecode& time) { m_time = time; }

    QImage getImage() override { return m_picture; }
    Media::Timecode currentTime() override { return m_time; }
    bool canRecord() override { return false; }
    bool hasTransport() override { return false; }
    bool hasControl() override { return false; }
    bool isLive() override { return false; }
    State state() override { return Stopped; }
    bool isPlaying() override { return false; }
    bool isRecording() override { return false; }
    double speed() override { return 0.0; }
    void setAspectRatio(const Media::AspectRatio& ratio) override { Q_UNUSED(ratio) }

public slots:
    void toStart() override {}
    void toEnd() override {}
    void rewind() override {}
    void forward() override {}
    void framesBack(int n) override { Q_UNUSED(n) }
    void framesForward(int n) override { Q_UNUSED(n) }
    void stop() override {}
    void play() override {}
    void shuttle(double speed) override { Q_UNUSED(speed) }
    // Refused, in keeping with canRecord().
    bool startRecord() override { return false; }
    bool stopRecord() override { return false; }
    bool chunkNow(const Media::Timecode& time) override
    {
        Q_UNUSED(time)
        return false;
    }
    // The one slot with an effect: a panel that jumps to a time can be checked through
    // currentTime(). Nothing limits the time to a range.
    void seek(const Media::Timecode& time) override { m_time = time; }
    void setInTime(const Media::Timecode& time) override { Q_UNUSED(time) }
    void setOutTime(const Media::Timecode& time) override { Q_UNUSED(time) }
    void setStartTime(const Media::Timecode& time) override { Q_UNUSED(time) }

private:
    QImage m_picture;
    // Default-constructed until setTime() or seek() is called.
    Media::Timecode m_time;
};

} // namespace Testing
