/*
 * Turns transport calls into speed and timecode commands for the display's clock and keeps no play
 * state of its own: speed() reads the clock, and isPlaying() and state() follow from it. Jumps to
 * the ends and frame steps meet in jumpTo(), which takes absolute frames. A StateChange event
 * brings the clock's news back to the input and the listeners.
 */
#include "playback/FilePlayer.h"

#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlayerEvents.h"

FilePlayer::FilePlayer(MediaPlayerWidget* display, QObject* parent)
    : ControlInterface(display, parent)
{}

FilePlayer::~FilePlayer()
{
    qCDebug(Playback::lcPlayers) << "FilePlayer DTOR";
}

PreviewInterface::State FilePlayer::state()
{
    if (!isPlaying())
        return isOpen() ? Stopped : Closed;
    const double current = speed();
    // Speeds above 0 and up to 1 count as Playing, so a slow forward shuttle does too.
    if (current > 1)
        return FastForwarding;
    if (current < 0)
        return Rewinding;
    return Playing;
}

bool FilePlayer::isPlaying()
{
    return speed() != 0;
}

double FilePlayer::speed()
{
    return display() ? display()->speed() : 0.0;
}

void FilePlayer::toStart()
{
    if (!isOpen())
        return;
    const qint64 in = inFrame();
    jumpTo(in < startFrame() || in > lastFrameNumber() ? startFrame() : in);
}

void FilePlayer::toEnd()
{
    if (!isOpen())
        return;
    const qint64 out = outFrame();
    jumpTo(out < startFrame() || out > lastFrameNumber() ? lastFrameNumber() : out);
}

void FilePlayer::rewind()
{
    if (!isOpen() || !display())
        return;
    const int current = int(speed());
    // From -8 doubling gives -16, which wraps to -2; a standing or forward clock starts at -1,
    // whatever its speed.
    int next = current >= 0 ? -1 : 2 * current;
    if (next < -8)
        next = -2;
    display()->setSpeed(next);
}

void FilePlayer::forward()
{
    if (!isOpen() || !display())
        return;
    const int current = int(speed());
    // Standing, reverse and normal speed go to 2; from there 2 gives 4, 4 gives 8 and 8 returns to
    // 2.
    display()->setSpeed(current < 2 || current == 8 ? 2 : 2 * current);
}

void FilePlayer::framesBack(int n)
{
    if (!isOpen())
        return;
    // With start 100, ten frames back from 104 stop at 100.
    jumpTo(qMax(currentFrameNumber() - n, startFrame()));
}

void FilePlayer::framesForward(int n)
{
    if (!isOpen())
        return;
    jumpTo(qMin(currentFrameNumber() + n, lastFrameNumber()));
}

void FilePlayer::stop()
{
    if (display())
        display()->stopLoop();
}

void FilePlayer::play()
{
    if (isOpen() && display())
        display()->setSpeed(1);
}

void FilePlayer::shuttle(double speed)
{
    if (display())
        display()->setSpeed(speed);
}

void FilePlayer::jog(int framerate)
{
    if (display())
        display()->setSpeed(framerate);
}

void FilePlayer::seek(const Media::Timecode& time)
{
    if (display())
        display()->setCurrentTimecode(time);
}

void FilePlayer::reset()
{
    // The file name stays; HttpFileStreamer::reset() clears it itself.
    ControlInterface::reset();
    m_rate = Media::FrameRate();
    m_missingTracks.clear();
}

bool FilePlayer::event(QEvent* event)
{
    if (event->type() == Playback::eventType(Playback::EventType::StateChange)) {
        // The input learns the new speed before listeners react to the state.
        setInputSpeed(speed());
        emit stateChanged(state());
        return true;
    }
    return ControlInterface::event(event);
}

void FilePlayer::jumpTo(qint64 frame)
{
    if (!display())
        return;
    // Both become clock commands, applied one per tick in this order.
    if (display()->speed() != 0)
        display()->setPlaybackSuspended(true);
    display()->setCurrentTimecode(Media::Timecode::fromFrameCount(frame, m_rate));
}
