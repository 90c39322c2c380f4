/*
 * Passes every call on to a real player that is made by the first push and replaced when the
 * pushed spec differs from the last. Until that push, play and stop do nothing and both counts
 * read 0.
 */
#include "playback/audio/UniversalAudioPlayer.h"

#include "playback/audio/AudioSystem.h"

UniversalAudioPlayer::UniversalAudioPlayer() = default;

UniversalAudioPlayer::~UniversalAudioPlayer() = default;

void UniversalAudioPlayer::push(Media::InterleavedAudio audio)
{
    if (!m_player || audio.spec() != m_lastSpec) {
        m_lastSpec = audio.spec();
        std::unique_ptr<AudioPlayer> next(AudioSystem::instance().createPlayer(m_lastSpec));
        m_player = std::move(next);
        // The auto-play count may have been set before any player existed, and a replacement
        // starts without it, so it is handed over before the first audio.
        if (m_autoPlaySet)
            m_player->setAutoPlayCount(m_autoPlayCount);
    }
    m_player->push(std::move(audio));
}

void UniversalAudioPlayer::play()
{
    if (m_player)
        m_player->play();
}

qint64 UniversalAudioPlayer::stop()
{
    return m_player ? m_player->stop() : 0;
}

void UniversalAudioPlayer::blockingPlayToFinishThenStop()
{
    if (m_player)
        m_player->blockingPlayToFinishThenStop();
}

qint64 UniversalAudioPlayer::sampleSetsPlayed()
{
    return m_player ? m_player->sampleSetsPlayed() : 0;
}

void UniversalAudioPlayer::setAutoPlayCount(int count)
{
    m_autoPlaySet = true;
    m_autoPlayCount = count;
    if (m_player)
        m_player->setAutoPlayCount(count);
}
