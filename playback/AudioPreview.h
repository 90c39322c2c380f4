#pragma once

#include "assets/clip/Clip.h"
#include "media/audio/AudioLevels.h"
#include "media/values/Rational.h"
#include "playback/PreviewInterface.h"

#include <atomic>
#include <memory>

class AudioPump;
struct AudioPumpFile;
namespace Thread {
template <class P> class MessageProcessorThread;
}

// Plays the sound of an audio-only clip's proxy straight from the files server, on a pump thread of
// its own: there are no pictures to drive a frame clock. Lives on the main thread and talks to the
// pump only through messages; the pump answers with queued signals.
class AudioPreview : public PreviewInterface
{
    Q_OBJECT

public:
    explicit AudioPreview(QObject* parent = nullptr);
    ~AudioPreview() override;

    // Opens the clip's proxy, or the local file at localPath when one is given (waiting for the pump's
    // answer): Stopped when it opened with sound, Closed with a warning otherwise; a null clip closes, and
    // drops an opening of openClip() in flight.
    void setClip(Quarn::ClipPtr clip, const QString& localPath = QString());
    // As setClip for the clip's proxy, without waiting: the files server's answers are awaited on the pump's
    // thread, never on the window's. clipOpened() tells the outcome; a later clip drops it.
    void openClip(Quarn::ClipPtr clip);
    Quarn::ClipPtr clip() const { return m_clip; }
    // Whether the last opening of the proxy failed because the files server did not answer in time.
    bool filesServerUnanswered() const { return m_unanswered; }
    // While an opening of openClip() runs.
    bool isOpening() const { return m_opening != 0; }
    // Seconds from the start of the file.
    Rational currentSeconds() const { return m_currentTime; }

    QImage getImage() override;
    // At 100 frames a second, whole hundredths.
    Media::Timecode currentTime() override;
    bool canRecord() override { return false; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return false; }
    bool isLive() override { return false; }
    State state() override { return m_state; }
    bool isPlaying() override { return m_state == Playing; }
    bool isRecording() override { return false; }
    double speed() override { return m_state == Playing ? 1.0 : 0.0; }
    void setAspectRatio(const Media::AspectRatio& ratio) override;

public slots:
    // One gain per channel, 1.0 unchanged; until this is called every channel plays at unity.
    void setLevels(const Media::AudioLevels& levels);
    void onPlayingTime(const Rational& seconds);
    void onReachedEnd();

    // The start and the end of the file.
    void toStart() override;
    void toEnd() override;
    void rewind() override;
    void forward() override;
    void framesBack(int n) override;
    void framesForward(int n) override;
    void stop() override;
    void play() override;
    void shuttle(double speed) override;
    bool startRecord() override;
    bool stopRecord() override;
    bool chunkNow(const Media::Timecode& time) override;
    // From the start of the file; stops first.
    void seek(const Media::Timecode& time) override;
    void setInTime(const Media::Timecode& time) override;
    void setOutTime(const Media::Timecode& time) override;
    void setStartTime(const Media::Timecode& time) override;

signals:
    // The opening of openClip() ended: the proxy is open with sound (Stopped), or nothing is (Closed).
    void clipOpened(bool opened);
    void currentTimeChanged(const Media::Timecode& time);
    void levelsChanged(const Media::AudioLevels& levels);

private:
    void setState(State state);
    // The pump's file for the clip's proxy; an empty URL, with a warning, when no files server is known.
    AudioPumpFile proxyFile(const Quarn::ClipPtr& clip) const;
    void onFileOpened(quint64 opening, bool opened, bool unanswered);

    std::unique_ptr<Thread::MessageProcessorThread<AudioPump>> m_pumpThread;
    State m_state = Closed;
    Rational m_currentTime;
    Quarn::ClipPtr m_clip;
    // The number of the opening in flight, 0 for none: an answer of an older one is dropped.
    quint64 m_opening = 0;
    quint64 m_openings = 0;
    // m_opening as the pump reads it.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    bool m_unanswered = false;
    // Play asked while the opening runs starts once the proxy is open.
    bool m_playWhenOpened = false;
};
