#pragma once

#include "playback/audio/AudioPlayer.h"

// Swallows everything: the player of formats and machines the output cannot serve.
class NullAudioPlayer : public AudioPlayer
{
public:
    bool init() override { return true; }
    void push(Media::InterleavedAudio) override {}
    void play() override {}
    qint64 stop() override { return 0; }
    void blockingPlayToFinishThenStop() override {}
    qint64 sampleSetsPlayed() override { return 0; }
    void setAutoPlayCount(int) override {}
};
