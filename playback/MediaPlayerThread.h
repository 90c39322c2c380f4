#pragma once

#include "media/audio/AudioLevels.h"
#include "media/time/FrameRate.h"

#include <QtCore/QThread>

#include <memory>

class ControlInterface;

// The frame clock of one player widget. It moves the current control's input one step per tick
// at the media's frame rate, hands each new picture to the target's Player::setFrame (from this
// thread), pushes each frame's audio to an audio player, and reports time, levels and state to the
// main thread as posted events. It stops by itself at either end of the media. Commands come from
// any thread and are applied one per tick; queued commands of one type replace each other.
class MediaPlayerThread : public QThread
{
    Q_OBJECT

public:
    struct Command
    {
        enum Type : qint32 { SetSpeed = 1, JumpToPosition = 2 };
        qint32 type = 0;
        // SetSpeed: frames per tick; JumpToPosition: the input index to show.
        qint32 value = 0;
        // JumpToPosition: numbered by addCommand, from 1 up.
        qint64 serial = 0;
    };

    // target: the owning widget, a QObject that is a Player. The thread starts on the first
    // command or control swap.
    MediaPlayerThread(QObject* parent, QObject* target);
    // Stops the loop and waits for it to end: the thread is never destroyed while it runs.
    ~MediaPlayerThread() override;

    void addCommand(const Command& command);
    // The number of the newest jump queued so far; 0 before any.
    qint64 lastJumpSerial() const;
    // For a control inside its seekFrame: the number of the queued jump this clock is applying on the
    // calling thread; 0 for a step of playback or a call from any other thread. A control whose
    // positions change meaning (a sequence's entries) tells from it a jump aimed before the change.
    qint64 applyingJumpSerial() const;
    // Main thread: parks the loop at a safe point, lets go of the old control (shutdown()), takes
    // the new one and resets the display.
    void setControlInterface(ControlInterface* control);
    ControlInterface* control() const;
    int speed() const;
    // What the clock is asked to do, its queue included: the newest speed set, and the position of the
    // newest jump queued or being applied (-1 when none). A control that puts its position back after
    // a change keeps a request the clock has not applied yet instead of undoing it.
    int requestedSpeed() const;
    int requestedPosition() const;
    void setMuted(bool muted);
    void setLevels(const Media::AudioLevels& gains);
    // Speed 0, the queue emptied; unless closing, the control's start time is posted and the display
    // blanked.
    void resetDisplay();
    // The owner is going away: speed 0, queue emptied, no more display resets.
    void close();

    // When the tick-th tick after a clock restart is due, in nanoseconds: exact for any rate
    // (30000/1001 ticks every 33.367 ms); 40 ms a tick for a null rate.
    static qint64 scheduleOffsetNs(qint64 ticks, const Media::FrameRate& rate);

    // Ticks of moving playback that began more than one frame interval after they were due, since
    // construction (for the playback benchmark).
    qint64 lateTicks() const;

protected:
    void run() override;

private:
    class MediaPlayerThreadPrivate;
    std::unique_ptr<MediaPlayerThreadPrivate> d;
};
