#include "playback/MediaPlayerThread.h"

#include "playback/ControlInterface.h"
#include "playback/FrameAudio.h"
#include "playback/PlaybackLogging.h"
#include "playback/Player.h"
#include "playback/PlayerEvents.h"
#include "playback/audio/AudioSystem.h"
#include "playback/audio/UniversalAudioPlayer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QSemaphore>

#include <atomic>
#include <chrono>
#include <thread>

using Playback::lcClock;

class MediaPlayerThread::MediaPlayerThreadPrivate
{
public:
    using Clock = std::chrono::steady_clock;

    explicit MediaPlayerThreadPrivate(QObject* targetObject)
        : gains(8, 1.0)
        , target(targetObject)
        , player(qobject_cast<Player*>(targetObject))
    {}

    void restartClock()
    {
        clockStart = Clock::now();
        framesSinceRestart = 0;
    }
    void postStateChange(ControlInterface* control)
    {
        if (control)
            QCoreApplication::postEvent(control, new StateChangeEvent);
    }
    bool endReached(ControlInterface* control);
    // The value of the newest queued command of `type`, else `otherwise`; the queue lock is held.
    int newestQueuedLocked(qint32 type, int otherwise) const
    {
        for (int i = queue.size() - 1; i >= 0; --i) {
            if (queue.at(i).type == type)
                return queue.at(i).value;
        }
        return otherwise;
    }

    std::atomic<bool> muted{false};
    Media::AudioLevels gains;
    std::atomic<int> speed{0};
    std::atomic<int> position{-1};
    Clock::time_point clockStart = Clock::now();
    qint64 framesSinceRestart = 0;
    QPointer<ControlInterface> control;
    QList<Command> queue;
    QMutex queueLock;
    QMutex tickLock;
    QMutex gainsLock;
    QSemaphore parked{0};
    QSemaphore resume{0};
    // Released by each command: an idle clock takes a jump at once rather than after its nap.
    QSemaphore commandArrived{0};
    QPointer<QObject> target;
    Player* player = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> duration{0};
    std::atomic<bool> closing{false};
    std::atomic<bool> swapPending{false};
    std::unique_ptr<AudioPlayer> audioPlayer;
    std::atomic<qint64> lateTicks{0};
    std::atomic<qint64> jumpSerial{0};
    std::atomic<qint64> applyingJump{0};
    // The position of the jump taken off the queue and not yet applied; set under the queue lock.
    std::atomic<int> jumpInFlight{-1};
};

bool MediaPlayerThread::MediaPlayerThreadPrivate::endReached(ControlInterface* control)
{
    if (!control || control->isLive())
        return false;
    const int at = position.load();
    // Nothing seen since a reset (position -1, duration 0): no end yet, or a play command straight
    // after attaching would stop at once.
    if (at < 0)
        return false;
    const int currentSpeed = speed.load();
    const bool end = (at >= duration.load() - 1 && currentSpeed >= 1) || (at < 1 && currentSpeed < 0);
    if (!end)
        return false;
    if (audioPlayer)
        audioPlayer->blockingPlayToFinishThenStop();
    speed = 0;
    postStateChange(control);
    return true;
}

qint64 MediaPlayerThread::scheduleOffsetNs(qint64 ticks, const Media::FrameRate& rate)
{
    if (rate.isNull())
        return ticks * 40 * 1000 * 1000;
    // Whole seconds first: ticks x denominator x 10^9 would overflow after a few days of ticks.
    const qint64 scaled = ticks * rate.denominator();
    const qint64 seconds = scaled / rate.numerator();
    const qint64 rest = scaled % rate.numerator();
    return seconds * 1000 * 1000 * 1000 + rest * 1000 * 1000 * 1000 / rate.numerator();
}

MediaPlayerThread::MediaPlayerThread(QObject* parent, QObject* target)
    : QThread(parent)
    , d(new MediaPlayerThreadPrivate(target))
{}

MediaPlayerThread::~MediaPlayerThread()
{
    qCDebug(lcClock) << "MediaPlayerThread >> DTOR";
    const bool wasRunning = isRunning();
    if (wasRunning) {
        d->stop = true;
        // A swap cannot be pending here: it runs on the main thread, as does this destructor.
        if (!wait(2000)) {
            qCWarning(lcClock) << "\nMediaPlayerThread - not shutdown";
            // The loop may be letting queued sound finish; that wait is bounded, so this one ends.
            wait();
        }
    }
    qCDebug(lcClock) << "MediaPlayerThread << DTOR";
}

void MediaPlayerThread::addCommand(const Command& command)
{
    {
        QMutexLocker locker(&d->queueLock);
        for (int i = d->queue.size() - 1; i >= 0; --i) {
            if (d->queue.at(i).type == command.type)
                d->queue.removeAt(i);
        }
        if (command.type == Command::SetSpeed) {
            qCDebug(lcClock) << "command: set speed: " << command.value;
            if (command.value != d->speed.load())
                d->queue.append(command);
        } else if (command.type == Command::JumpToPosition) {
            qCDebug(lcClock) << "command: jump to pos: " << command.value;
            Command numbered = command;
            numbered.serial = d->jumpSerial.fetch_add(1) + 1;
            d->queue.append(numbered);
        } else {
            qCWarning(lcClock) << "MediaPlayerThread::addCommand: unknown command";
        }
    }
    d->commandArrived.release();
    if (!isRunning())
        start(QThread::InheritPriority);
}

void MediaPlayerThread::setControlInterface(ControlInterface* control)
{
    if (control == d->control.data())
        return;
    qCDebug(lcClock) << "MediaPlayerThread::setControlInterface >>>" << control;
    if (!isRunning())
        start(QThread::InheritPriority);
    d->swapPending = true;
    d->parked.acquire();
    if (ControlInterface* old = d->control.data())
        old->shutdown();
    d->control = control;
    d->restartClock();
    d->swapPending = false;
    d->resume.release();
    qCDebug(lcClock) << "MediaPlayerThread::setControlInterface <<<";
    resetDisplay();
}

qint64 MediaPlayerThread::lastJumpSerial() const
{
    return d->jumpSerial.load();
}

qint64 MediaPlayerThread::applyingJumpSerial() const
{
    return QThread::currentThread() == this ? d->applyingJump.load() : 0;
}

qint64 MediaPlayerThread::lateTicks() const
{
    return d->lateTicks.load();
}

ControlInterface* MediaPlayerThread::control() const
{
    return d->control.data();
}

int MediaPlayerThread::speed() const
{
    return d->speed.load();
}

int MediaPlayerThread::requestedSpeed() const
{
    QMutexLocker locker(&d->queueLock);
    return d->newestQueuedLocked(Command::SetSpeed, d->speed.load());
}

int MediaPlayerThread::requestedPosition() const
{
    QMutexLocker locker(&d->queueLock);
    return d->newestQueuedLocked(Command::JumpToPosition, d->jumpInFlight.load());
}

void MediaPlayerThread::setMuted(bool muted)
{
    d->muted = muted;
}

void MediaPlayerThread::setLevels(const Media::AudioLevels& gains)
{
    QMutexLocker locker(&d->gainsLock);
    d->gains = gains;
}

void MediaPlayerThread::resetDisplay()
{
    d->speed = 0;
    d->position = -1;
    {
        QMutexLocker locker(&d->queueLock);
        d->queue.clear();
    }
    if (d->closing.load())
        return;
    ControlInterface* control = d->control.data();
    const Media::Timecode start = control ? control->startTimecode() : Media::Timecode();
    if (d->target)
        QCoreApplication::postEvent(d->target, new ShowFrameEvent(start, Media::AudioLevels()));
    if (d->player)
        d->player->setFrame(Media::Picture());
}

void MediaPlayerThread::close()
{
    d->closing = true;
    resetDisplay();
}

void MediaPlayerThread::run()
{
    using namespace std::chrono;
    qCDebug(lcClock) << "player thread running";
    d->audioPlayer.reset(AudioSystem::instance().createUniversalPlayer());
    d->audioPlayer->setAutoPlayCount(1);
    d->postStateChange(d->control.data());
    d->position = -1;
    bool toggle = true;

    while (!d->stop.load()) {
        QMutexLocker tick(&d->tickLock);
        if (d->swapPending.load()) {
            d->parked.release();
            d->resume.acquire();
        }
        QPointer<ControlInterface> guard = d->control;
        ControlInterface* control = guard.data();
        bool queueLocked = false;
        if (control && control->isOpen())
            queueLocked = d->queueLock.tryLock();
        if (!control || !control->isOpen() || !queueLocked || (d->queue.isEmpty() && d->speed.load() == 0)) {
            if (queueLocked)
                d->queueLock.unlock();
            tick.unlock();
            d->commandArrived.tryAcquire(1, 100);
            // One wake for any number of commands that came meanwhile.
            d->commandArrived.tryAcquire(d->commandArrived.available());
            d->restartClock();
            continue;
        }
        if (!d->queue.isEmpty()) {
            // Taken and marked under the queue lock: a command is always either queued or seen as applied.
            const Command command = d->queue.takeFirst();
            if (command.type == Command::SetSpeed)
                d->speed = command.value;
            else
                d->jumpInFlight = command.value;
            d->queueLock.unlock();
            if (command.type == Command::JumpToPosition) {
                d->applyingJump = command.serial;
                control->seekFrame(command.value, false);
                d->applyingJump = 0;
                d->jumpInFlight = -1;
            }
            d->postStateChange(control);
        } else {
            d->queueLock.unlock();
        }

        d->endReached(control);

        const int speed = d->speed.load();
        if (speed == 0) {
            d->restartClock();
        } else {
            // A fast step that would pass an end lands on it, so that the end check stops the clock
            // there instead of leaving it stepping at a frame short of the end.
            int step = speed;
            const int at = control->position();
            const int last = int(control->duration()) - 1;
            if (!control->isLive() && last >= 0 && at >= 0)
                step = qBound(0, at + speed, last) - at;
            control->seekFrame(step, true);
        }

        const Media::Frame frame = control->currentFrame();
        const bool hasPicture = !frame.picture().isNull();
        const Media::FrameRate rate = hasPicture ? control->frameRate() : Media::FrameRate();
        const qint64 intervalNs = scheduleOffsetNs(1, rate);

        bool mustShow = false;
        int newPosition = d->position.load();
        if (hasPicture) {
            const bool controlToggle = control->frameToggle();
            mustShow = controlToggle ? !toggle : toggle;
            toggle = controlToggle;
            newPosition = control->position();
        } else {
            toggle = false;
        }
        const int newDuration = int(control->duration());
        const bool moved = newPosition != d->position.load() || newDuration != d->duration.load();
        d->position = newPosition;
        d->duration = newDuration;

        const double controlSpeed = control->speed();
        const bool silenced = d->muted.load() || speed != 1 || controlSpeed != 1.0;
        Media::AudioLevels gains;
        {
            QMutexLocker locker(&d->gainsLock);
            gains = d->gains;
        }
        Playback::ProcessedAudio audio = Playback::processFrameAudio(frame.audio(), gains, silenced);

        const Media::InterleavedAudio pushed = audio.samples.toInterleavedAudio();
        if (speed != 0 && controlSpeed != 0.0 && !pushed.isNull() && !pushed.section().isNull())
            d->audioPlayer->push(pushed);

        const auto now = MediaPlayerThreadPrivate::Clock::now();
        // A run's schedule starts when its first picture is ready: a slow first decode (the decoder's
        // threads starting, a seek back to a key frame) is not made up by racing through the pictures
        // after it, faster than their rate and with their sound queued ahead of them.
        if (d->framesSinceRestart == 0)
            d->clockStart = now;
        const auto due = d->clockStart + nanoseconds(scheduleOffsetNs(d->framesSinceRestart, rate));
        if (due > now)
            std::this_thread::sleep_until(due);
        else if (speed != 0 && now - due > nanoseconds(intervalNs))
            ++d->lateTicks;
        // The picture goes out at its due time, as its sound, queued behind the sound before it, starts
        // then: handed over before the wait, every picture of a run after the first came an interval early.
        if (hasPicture && (moved || mustShow) && d->player)
            d->player->setFrame(frame.picture());
        const int extra = control->extraDelay();
        if (extra > 0)
            QThread::msleep(ulong(extra));

        if (speed == 0 || controlSpeed == 0.0 || !hasPicture || frame.audio().channels() <= 0)
            d->audioPlayer->stop();

        d->endReached(control);

        if (hasPicture && moved && d->target)
            QCoreApplication::postEvent(d->target, new ShowFrameEvent(control->currentTime(), audio.levels));
        // A tick at rest (a jump applied while stopped) is no picture of a run: a play queued right behind
        // the jump starts its schedule at its own first picture.
        if (speed != 0)
            ++d->framesSinceRestart;
    }

    d->speed = 0;
    d->postStateChange(d->control.data());
    d->audioPlayer.reset();
    qCDebug(lcClock) << "player thread exiting";
}
