#pragma once

#include "media/audio/AudioSpec.h"
#include "playback/audio/AudioPlayer.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVector>

// Plays 16-bit audio of one spec on OpenAL sources fed from a pool of buffers made once. Source i
// carries channels 2i and 2i + 1 (the last alone, as mono, for an odd count); stereo sources play
// their channels as recorded where OpenAL offers direct channels. The count of sample frames the
// first source finished is the player's clock. Logs to "openAlPlayer".
class OpenAlPlayer : public AudioPlayer
{
public:
    explicit OpenAlPlayer(const Media::AudioSpec& spec);
    ~OpenAlPlayer() override;

    // False for a null spec, no channels, samples other than 16-bit, or sources OpenAL refuses.
    bool init() override;
    // Audio of another spec is dropped with a warning.
    void push(Media::InterleavedAudio audio) override;
    void play() override;
    qint64 stop() override;
    // Waits, at most as long as the queued sound lasts (and a little), for the sound to finish.
    void blockingPlayToFinishThenStop() override;
    qint64 sampleSetsPlayed() override;
    void setAutoPlayCount(int count) override;

    int sourceCount() const { return m_sources.size(); }
    int freeBufferCount() const { return m_freeBuffers.size(); }
    bool isPlaying() const { return m_playing; }
    // The buffers queued on a source and not reclaimed yet.
    int queuedBufferCount() const { return m_buffersAndSampleCounts.size(); }

private:
    bool initBufferPool(int count);
    void pushToOneSource(int index, const Media::InterleavedAudio& audio);
    bool getBuffer(quint32& buffer);
    void cleanFinishedBuffersForSource(quint32 source);
    void cleanFinishedBuffers();
    bool firstSourcePlaying();
    void playSources();
    void stopSources();

    Media::AudioSpec m_spec;
    QVector<quint32> m_sources;
    bool m_autoPlaySet = false;
    int m_autoPlayCount = 0;
    bool m_playing = false;
    int m_pushCount = 0;
    qint64 m_samplesPlayed = 0;
    QMap<quint32, qint64> m_buffersAndSampleCounts;
    QVector<quint32> m_freeBuffers;
};
