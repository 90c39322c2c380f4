#pragma once

#include "playback/audio/AudioSystem.h"

#include <AL/alc.h>

// The audio system over the default OpenAL device. Made once by start-up on the main thread; its
// context is current for the whole process, so player threads use it without making it current.
// Without a device every player it makes is a NullAudioPlayer: playback runs silently on the system
// clock, and the first player made says so through SoundOutputNotice.
class OpenAlSystem : public AudioSystem
{
public:
    OpenAlSystem();
    ~OpenAlSystem() override;

    // An OpenAlPlayer for the spec when it initialises, else a NullAudioPlayer; owned by the caller.
    AudioPlayer* createPlayer(const Media::AudioSpec& spec) override;

    bool hasDevice() const { return m_device != nullptr; }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};
