#pragma once

#include "media/audio/AudioLevels.h"
#include "media/time/Timecode.h"

#include <QtCore/QEvent>

namespace Playback {

// The posted Qt user events of the playback engine.
enum class EventType : int {
    ShowFrame = QEvent::User, // 1000: clock thread to the player widget
    StateChange = QEvent::User + 1, // 1001: clock thread to the current control
    PlayerCreated = QEvent::User + 2, // 1002: player-creation thread to the sequence player
    ThreadSafeUpdate = QEvent::User + 7, // 1007: to a GLPlayer, which repaints on the main thread
};

inline QEvent::Type eventType(EventType type)
{
    return QEvent::Type(int(type));
}

} // namespace Playback

// The time of the frame the clock showed and the peak level of each channel of its audio.
class ShowFrameEvent : public QEvent
{
public:
    ShowFrameEvent(const Media::Timecode& time, const Media::AudioLevels& levels)
        : QEvent(Playback::eventType(Playback::EventType::ShowFrame))
        , m_time(time)
        , m_levels(levels)
    {}
    const Media::Timecode& time() const { return m_time; }
    const Media::AudioLevels& levels() const { return m_levels; }

private:
    Media::Timecode m_time;
    Media::AudioLevels m_levels;
};

// The clock's speed or position changed by a command or at an end.
class StateChangeEvent : public QEvent
{
public:
    StateChangeEvent()
        : QEvent(Playback::eventType(Playback::EventType::StateChange))
    {}
};

// Makes a GLPlayer repaint on the main thread.
class ThreadSafeUpdateEvent : public QEvent
{
public:
    ThreadSafeUpdateEvent()
        : QEvent(Playback::eventType(Playback::EventType::ThreadSafeUpdate))
    {}
};
