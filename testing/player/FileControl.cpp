/*
 * Turns transport requests into commands to the display's clock and keeps no play state of its
 * own: state() and isPlaying() are read back from the clock's speed. Jumps and frame steps go
 * through seekTo(), which stops the clock and stays inside the file. Without a display the
 * requests do nothing.
 */
#include "testing/player/FileControl.h"

#include "playback/FrameInput.h"
#include "playback/MediaPlayerWidget.h"

namespace Testing {

FileControl::FileControl(std::unique_ptr<FrameInput> input, const Media::FrameRate& rate, MediaPlayerWidget* display,
                         qint64 start)
    : ControlInterface(display, nullptr)
    , m_rate(rate)
{
    setStart(start);
    // The input is still owned here, so its frame count is read before release() passes the
    // pointer to setInput() below.
    setDuration(input->frameCount());
    setInFrame(start);
    // The out frame is the last one that plays: a start of 100 with 250 frames gives 349.
    setOutFrame(start + input->frameCount() - 1);
    setInput(input.release());
}

PreviewInterface::State FileControl::state()
{
    // A speed of 4 is fast forward, 1 or 0.5 is playing and -4 is rewinding; 0, also used when
    // there is no display, leaves stopped or closed.
    const double clockSpeed = display() ? display()->speed() : 0.0;
    if (clockSpeed > 1)
        return FastForwarding;
    if (clockSpeed > 0)
        return Playing;
    if (clockSpeed < 0)
        return Rewinding;
    return isOpen() ? Stopped : Closed;
}

bool FileControl::isPlaying()
{
    return display() && display()->speed() != 0;
}

void FileControl::toStart()
{
    seekTo(0);
}

void FileControl::toEnd()
{
    seekTo(duration() - 1);
}

void FileControl::rewind()
{
    shuttle(-4);
}

void FileControl::forward()
{
    shuttle(4);
}

void FileControl::framesBack(int n)
{
    seekTo(position() - n);
}

void FileControl::framesForward(int n)
{
    seekTo(position() + n);
}

void FileControl::stop()
{
    if (display())
        display()->stopLoop();
}

void FileControl::play()
{
    if (display())
        display()->startLoop();
}

void FileControl::shuttle(double speed)
{
    if (display())
        display()->setSpeed(speed);
}

// Unlike seekTo(), neither stops the clock nor limits the time to the file.
void FileControl::seek(const Media::Timecode& time)
{
    if (display())
        display()->setCurrentTimecode(time);
}

void FileControl::jog(int frames)
{
    framesForward(frames);
}

// The index counts from the file's first frame, not from timecode zero. It is limited to the file,
// so with 250 frames an index of 260 lands on 249 and -5 on 0. An empty file is left alone, since
// it has no last frame to limit to.
void FileControl::seekTo(qint64 index)
{
    if (!display() || duration() <= 0)
        return;
    display()->stopLoop();
    display()->setCurrentTimecode(
        Media::Timecode::fromFrameCount(startFrame() + qBound<qint64>(0, index, duration() - 1), m_rate));
}

} // namespace Testing

#include "moc_FileControl.cpp"
