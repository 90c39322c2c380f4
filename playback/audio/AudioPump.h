#pragma once

#include "media/audio/AudioLevels.h"
#include "media/values/Rational.h"
#include "playback/MessageProcessor.h"

#include <QtCore/QSemaphore>
#include <QtCore/QUrl>

#include <atomic>
#include <memory>

class AudioPlayer;
class AudioRangePump;

namespace Media {
class Reader;
}

// The file the pump is to open, and where it answers whether that worked: released for a caller that
// waits, and told by fileOpened() under the opening's number for one that does not.
struct AudioPumpFile
{
    struct Answer
    {
        QSemaphore done;
        std::atomic<bool> opened{false};
    };

    QUrl url;
    quint64 opening = 0;
    // The opening the caller waits for now: an older one that still waits its turn is skipped.
    std::shared_ptr<std::atomic<quint64>> latest;
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
};

// Plays the sound of one proxy file on the pump thread: reads it through the media reader, pushes
// chunks to its audio player and takes the player's count of played samples as its clock. Everything
// runs on the pump thread; the signals reach the main thread queued.
class AudioPump : public Thread::MessageProcessor
{
    Q_OBJECT

public:
    AudioPump();
    ~AudioPump() override;

    int idleIntervalMs() const override { return 20; }
    void idle() override;

    // The messages.
    void setFile(const AudioPumpFile& file);
    void play();
    void stop();
    void seek(const Rational& seconds);
    // Until gains are set every channel plays at unity.
    void setGains(const Media::AudioLevels& gains);

signals:
    // The file of setFile() opened with sound, or not; unanswered: the files server did not answer in time.
    void fileOpened(quint64 opening, bool opened, bool unanswered);
    void playingTime(Rational seconds);
    void reachedEnd();
    void levels(Media::AudioLevels levels);

private:
    void setPosition(qint64 position);
    // Tells the time of the position when its hundredth changed; atEnd: the sound has run out.
    void announcePosition(bool atEnd);

    std::unique_ptr<Media::Reader> m_reader;
    std::unique_ptr<AudioPlayer> m_player;
    std::unique_ptr<AudioRangePump> m_rangePump;
    qint64 m_position = 0;
    qint64 m_shownHundredths = -1;
    Media::AudioLevels m_gains;
    bool m_gainsSet = false;
};

// Pushes one range of a file's sound, from a start sample to the end, keeping a lead of queued sound
// ahead of what the player has played.
class AudioRangePump
{
public:
    AudioRangePump(AudioPlayer* player, Media::Reader* reader, qint64 startSample);
    virtual ~AudioRangePump();

    void setGains(const Media::AudioLevels& gains, bool set);
    void step();
    // Stops the player now; the position becomes what it played.
    void stopNow();

    qint64 position() const { return m_position; }
    Media::AudioLevels lastLevels() const { return m_lastLevels; }
    // Nothing more to read and the player stopped.
    bool isFinished() const { return !m_moreToRead && !m_started; }

    // Sample frames kept queued ahead of the sound; read in chunks of at most this many.
    static constexpr qint64 leadSampleFrames = 12000;
    static constexpr int chunkSampleFrames = 1000;

private:
    bool readChunk();

    AudioPlayer* m_player;
    Media::Reader* m_reader;
    qint64 m_startSample;
    Media::AudioLevels m_gains;
    bool m_gainsSet = false;
    qint64 m_samplesPushed = 0;
    bool m_moreToRead = true;
    bool m_started = false;
    qint64 m_position;
    Media::AudioLevels m_lastLevels;
};
