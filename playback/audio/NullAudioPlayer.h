#pragma once

#include "media/audio/AudioSpec.h"
#include "playback/audio/AudioPlayer.h"

#include <memory>

// Plays nothing: the player of formats and machines the output cannot serve. It still counts the
// samples it was given as played at their rate on the system clock, as a sound card would, so that
// whatever takes its time from the sound (a sound-only clip's position) moves as with sound.
class NullAudioPlayer : public AudioPlayer
{
public:
    // A null spec or one without a frequency keeps no time: nothing ever counts as played.
    explicit NullAudioPlayer(const Media::AudioSpec& spec = Media::AudioSpec());
    ~NullAudioPlayer() override;

    bool init() override { return true; }
    // Counts the audio's sample frames as queued; playing turns on at the auto-play count.
    void push(Media::InterleavedAudio audio) override;
    void play() override;
    // The sample frames played since the last stop; 0 when it was not playing.
    qint64 stop() override;
    // Waits (by the system clock) until the queued samples have played, then stops.
    void blockingPlayToFinishThenStop() override;
    // 0 when not playing; never more than was pushed, as a source that ran dry stops.
    qint64 sampleSetsPlayed() override;
    void setAutoPlayCount(int count) override;

private:
    class NullAudioPlayerPrivate;
    std::unique_ptr<NullAudioPlayerPrivate> d;
};
