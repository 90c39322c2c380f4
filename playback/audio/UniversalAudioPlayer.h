#pragma once

#include "media/audio/AudioSpec.h"
#include "playback/audio/AudioPlayer.h"

#include <memory>

// Re-creates its real player through the audio system whenever the format of the pushed audio
// changes; the old player's queued sound is cut off.
class UniversalAudioPlayer : public AudioPlayer
{
public:
    UniversalAudioPlayer();
    ~UniversalAudioPlayer() override;

    bool init() override { return true; }
    void push(Media::InterleavedAudio audio) override;
    void play() override;
    qint64 stop() override;
    void blockingPlayToFinishThenStop() override;
    qint64 sampleSetsPlayed() override;
    void setAutoPlayCount(int count) override;

    // The player the last format made; null before the first push.
    AudioPlayer* realPlayer() const { return m_player.get(); }

private:
    std::unique_ptr<AudioPlayer> m_player;
    Media::AudioSpec m_lastSpec;
    bool m_autoPlaySet = false;
    int m_autoPlayCount = 0;
};
