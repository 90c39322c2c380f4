#pragma once

#include "media/audio/AudioSpec.h"

class AudioPlayer;
class UniversalAudioPlayer;

// The process-wide audio output. Constructing one makes it the instance (the last one wins);
// destroying it clears the instance.
class AudioSystem
{
public:
    AudioSystem();
    virtual ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Ends the program with "AudioSystem: no instance" when there is none.
    static AudioSystem& instance();
    // A player for audio of exactly this spec, owned by the caller; never null.
    virtual AudioPlayer* createPlayer(const Media::AudioSpec& spec) = 0;
    // A player that follows the format of what is pushed, owned by the caller.
    virtual UniversalAudioPlayer* createUniversalPlayer();
};
