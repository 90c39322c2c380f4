/*
 * Keeps the accounts of a player without making sound. Pushes add to a queued total, and while
 * playing is on, a clock run turns elapsed time into played samples. A run ends when it catches up
 * with what was pushed, and a later push starts another from there.
 */
#include "playback/audio/NullAudioPlayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <algorithm>

class NullAudioPlayer::NullAudioPlayerPrivate
{
public:
    explicit NullAudioPlayerPrivate(const Media::AudioSpec& spec)
        : frequency(spec.isNull() ? 0 : std::max(0, spec.frequency()))
    {}

    // Brings the played count up to the clock; a run that reaches what was pushed ends there, as a
    // sound card's source stops when its queue runs dry, and the next push starts a new run.
    void advance()
    {
        if (!playing || !running)
            return;
        // Half a second at 48000 Hz is 500000 microseconds, times 48000, over 1000000: 24000
        // samples. Going down to microseconds before multiplying keeps the product within 64 bits
        // for far longer than nanoseconds would.
        const qint64 clocked = runStartPlayed + clock.nsecsElapsed() / 1000 * frequency / 1000000;
        if (clocked >= pushed) {
            played = pushed;
            running = false;
        } else {
            played = clocked;
        }
    }

    void startRun()
    {
        if (!playing || running || frequency <= 0 || played >= pushed)
            return;
        runStartPlayed = played;
        clock.start();
        running = true;
    }

    const qint64 frequency;
    bool autoPlaySet = false;
    int autoPlayCount = 0;
    bool playing = false;
    // The clock runs while queued samples are left to play.
    bool running = false;
    int pushCount = 0;
    qint64 pushed = 0;
    qint64 played = 0;
    qint64 runStartPlayed = 0;
    QElapsedTimer clock;
};

NullAudioPlayer::NullAudioPlayer(const Media::AudioSpec& spec)
    : d(std::make_unique<NullAudioPlayerPrivate>(spec))
{}

NullAudioPlayer::~NullAudioPlayer() = default;

void NullAudioPlayer::push(Media::InterleavedAudio audio)
{
    // Settles the clock against the old total first; otherwise time that passed after the queue
    // ran dry would count as playing the new samples.
    d->advance();
    if (audio.spec().isNull() || audio.sampleCount() <= 0)
        return;
    d->pushed += audio.sampleCount();
    ++d->pushCount;
    // Only the push that hits the count exactly turns playing on; stop() sets the push count back
    // to 0, so it can happen again.
    if (d->autoPlaySet && d->pushCount == d->autoPlayCount)
        d->playing = true;
    d->startRun();
}

void NullAudioPlayer::play()
{
    d->playing = true;
    d->startRun();
}

qint64 NullAudioPlayer::stop()
{
    if (!d->playing)
        return 0;
    d->advance();
    const qint64 played = d->played;
    d->playing = false;
    d->running = false;
    d->pushCount = 0;
    d->pushed = 0;
    d->played = 0;
    return played;
}

void NullAudioPlayer::blockingPlayToFinishThenStop()
{
    d->advance();
    if (d->running && d->frequency > 0)
        QThread::usleep(static_cast<unsigned long>((d->pushed - d->played) * 1000000 / d->frequency));
    stop();
}

qint64 NullAudioPlayer::sampleSetsPlayed()
{
    if (!d->playing)
        return 0;
    d->advance();
    return d->played;
}

void NullAudioPlayer::setAutoPlayCount(int count)
{
    d->autoPlaySet = true;
    d->autoPlayCount = count;
}
