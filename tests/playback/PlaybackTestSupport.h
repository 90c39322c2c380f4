#pragma once

#include "assets/clip/Clip.h"
#include "media/picture/Picture.h"
#include "playback/Player.h"
#include "testing/player/FileControl.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <atomic>

namespace PlaybackTestSupport {

// OpenAL Soft reads ALSOFT_CONF once, at its first use in the process: call before any player.
// The null driver mixes in real time and writes nothing.
void useOpenAlNullDriver(const QString& folder);
// The wave writer: a 16-bit stereo device at `frequency`, dither and limiter off, writing `wavePath`
// (complete once the device is closed).
void useOpenAlWaveWriter(const QString& folder, const QString& wavePath, int frequency);

// The samples of a 16-bit wave file after its header; empty when it cannot be read.
QByteArray waveSamples(const QString& path);

// What a test clip has: video (64x48 at 25 frames a second from 10:00:00:00, 100 frames) or two
// channels of sound, a proxy on the files server, its own media file on this machine, a local proxy.
struct ClipMaking
{
    int clipId = 0;
    QString name;
    bool video = true;
    QString serverProxy;
    QString localFile;
    QString localProxy;
};
Quarn::ClipPtr makeClip(const ClipMaking& making);

// Copies a fixture to where the files server keeps the proxy of that name under `served`.
bool serveProxy(const QString& served, const QString& fixture, const QString& name);

// A control over any FrameInput, with switches for the cases the clock treats apart, and a log
// of what the clock asked of it.
class TestControl : public Testing::FileControl
{
    Q_OBJECT

public:
    TestControl(FrameInput* input, const Media::FrameRate& rate, MediaPlayerWidget* display = nullptr);

    bool isLive() override { return live; }
    double speed() override { return controlSpeed.load(); }
    bool isOpen() const override { return open.load() && ControlInterface::isOpen(); }
    bool frameToggle() override;
    bool seekFrame(int position, bool relative) override;
    Media::Frame currentFrame() override;

    void setStartFrame(qint64 frame) { setStart(frame); }

    // "read" for each frame read, "abs N" / "rel N" for each seek.
    QStringList log() const;
    void clearLog();
    int stateEvents() const { return m_stateEvents.load(); }

    std::atomic<bool> live{false};
    std::atomic<bool> open{true};
    std::atomic<bool> flipToggle{false};
    std::atomic<bool> refuseSeeks{false};
    std::atomic<double> controlSpeed{1.0};

protected:
    bool event(QEvent* event) override;

private:
    bool m_toggle = true;
    mutable QMutex m_logLock;
    QStringList m_log;
    std::atomic<int> m_stateEvents{0};
};

// A display that counts what the clock hands it and the events it posts.
class RecordingTarget : public QObject, public Player
{
    Q_OBJECT
    Q_INTERFACES(Player)

public:
    void setFrame(const Media::Picture& picture) override;
    void setAspectRatio(const Media::AspectRatio&) override {}

    int frames() const { return m_frames.load(); }
    int nullFrames() const { return m_nullFrames.load(); }
    QList<Media::AudioLevels> levels() const { return m_levels; }
    QList<Media::Timecode> times() const { return m_times; }

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<int> m_frames{0};
    std::atomic<int> m_nullFrames{0};
    QList<Media::AudioLevels> m_levels;
    QList<Media::Timecode> m_times;
};

} // namespace PlaybackTestSupport
