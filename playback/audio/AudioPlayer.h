#pragma once

#include "media/audio/InterleavedAudio.h"

// Plays pushed audio on the output. A "sample set" is one sample frame: one sample of every
// channel. Each player is used by one thread only.
class AudioPlayer
{
public:
    virtual ~AudioPlayer() = default;
    virtual bool init() = 0;
    // The audio is taken by value and released by the player.
    virtual void push(Media::InterleavedAudio audio) = 0;
    virtual void play() = 0;
    // Returns the sample frames played since the last stop.
    virtual qint64 stop() = 0;
    // Lets the queued sound finish, then stops.
    virtual void blockingPlayToFinishThenStop() = 0;
    virtual qint64 sampleSetsPlayed() = 0;
    // Playing turns on by itself at the count-th push.
    virtual void setAutoPlayCount(int count) = 0;
};
