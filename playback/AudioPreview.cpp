/*
 * Controls an AudioPump that runs on its own thread: commands are posted to it as messages, and
 * its signals come back queued, so the fields here are touched on this object's thread. A file is
 * opened either by setClip(), which blocks for the answer, or by openClip(), which returns at once
 * and finishes in onFileOpened(). Each openClip() that reaches the pump carries a number, by which
 * late answers are recognised and dropped. play(), stop() and seek() change the state here at
 * once, without waiting for the pump.
 */
#include "playback/AudioPreview.h"

#include "playback/HttpFileStreamer.h"
#include "playback/PlaybackLogging.h"
#include "playback/audio/AudioPump.h"

#include <algorithm>
#include <climits>
#include <utility>

using Playback::lcPreview;

namespace {

const Media::FrameRate hundredthsRate(100, 1, false);
// Opening goes through the proxy cache, whose requests end by their own time-outs well before.
constexpr int openWaitMs = 60000;

} // namespace

AudioPreview::AudioPreview(QObject* parent)
    : PreviewInterface(parent)
{
    // Queued signals copy their arguments through the meta-type system, so these types must be
    // registered before the first delivery. The statics do it once per process.
    static const int rationalType = qRegisterMetaType<Rational>("Rational");
    static const int levelsType = qRegisterMetaType<Media::AudioLevels>("Media::AudioLevels");
    (void)rationalType;
    (void)levelsType;
    // Created without a parent, since QObject::moveToThread() refuses an object that has one. The
    // connections are made before the thread starts, so no early signal is lost.
    auto* pump = new AudioPump;
    connect(pump, &AudioPump::fileOpened, this, &AudioPreview::onFileOpened, Qt::QueuedConnection);
    connect(pump, &AudioPump::playingTime, this, &AudioPreview::onPlayingTime, Qt::QueuedConnection);
    connect(pump, &AudioPump::reachedEnd, this, &AudioPreview::onReachedEnd, Qt::QueuedConnection);
    connect(pump, &AudioPump::levels, this, &AudioPreview::levelsChanged, Qt::QueuedConnection);
    m_pumpThread = std::make_unique<Thread::MessageProcessorThread<AudioPump>>(pump);
    pump->moveToThread(m_pumpThread.get());
    m_pumpThread->start(QThread::InheritPriority);
}

// Defined here, where MessageProcessorThread is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
AudioPreview::~AudioPreview() = default;

void AudioPreview::setState(State state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that asks state() gets the new value.
    m_state = state;
    emit stateChanged(state);
}

AudioPumpFile AudioPreview::proxyFile(const Quarn::ClipPtr& clip) const
{
    AudioPumpFile file;
    const HttpFileStreamer::FilesServer server = HttpFileStreamer::filesServer();
    if (server.address.isNull()) {
        qCWarning(lcPreview) << "AudioPreview::setClip: address of proxy file server is empty";
        return file;
    }
    file.url = HttpFileStreamer::proxyFileUrl(server, clip->proxyFilename());
    return file;
}

void AudioPreview::setClip(Quarn::ClipPtr clip, const QString& localPath)
{
    m_clip = clip;
    // With m_opening at 0, onFileOpened() ignores any answer still on its way from an earlier
    // openClip().
    m_opening = 0;
    m_latest->store(0);
    m_unanswered = false;
    m_playWhenOpened = false;
    m_pumpThread->post(&AudioPump::stop);
    if (!clip) {
        setState(Closed);
        return;
    }
    AudioPumpFile file;
    if (!localPath.isEmpty())
        file.url = QUrl::fromLocalFile(localPath);
    else
        file = proxyFile(clip);
    if (file.url.isEmpty()) {
        setState(Closed);
        return;
    }
    const std::shared_ptr<AudioPumpFile::Answer> answer = file.answer;
    m_pumpThread->post(&AudioPump::setFile, file);
    m_currentTime = Rational();
    // The semaphore blocks the calling thread for at most openWaitMs. The answer's opened flag is
    // read only after it has been acquired.
    if (!answer->done.tryAcquire(1, openWaitMs)) {
        qCWarning(lcPreview).noquote() << "AudioPreview::setClip: no answer from the pump for"
                                       << file.url.toDisplayString();
        setState(Closed);
        return;
    }
    // The pump said why when the proxy did not open or has no sound.
    setState(answer->opened ? Stopped : Closed);
}

void AudioPreview::openClip(Quarn::ClipPtr clip)
{
    // Closing first stops the pump, cancels an earlier opening and withdraws a waiting play. The
    // state therefore stays Closed until the new answer arrives.
    setClip(Quarn::ClipPtr());
    if (!clip) {
        emit clipOpened(false);
        return;
    }
    m_clip = clip;
    AudioPumpFile file = proxyFile(clip);
    if (file.url.isEmpty()) {
        // Emitted before openClip() returns, so callers must connect to clipOpened() beforehand.
        emit clipOpened(false);
        return;
    }
    file.opening = ++m_openings;
    file.latest = m_latest;
    m_opening = file.opening;
    // Both copies of the number are set before the message is posted, so the pump cannot find an
    // older number when it takes up this file.
    m_latest->store(file.opening);
    m_currentTime = Rational();
    m_pumpThread->post(&AudioPump::setFile, file);
}

void AudioPreview::onFileOpened(quint64 opening, bool opened, bool unanswered)
{
    // If clip 1 is still opening when clip 2 is asked for, m_opening is 2 and the answer numbered
    // 1 stops here.
    if (opening == 0 || opening != m_opening)
        return;
    // Cleared before the signals go out, so a slot that calls play() starts at once instead of
    // waiting for an opening that is over.
    m_opening = 0;
    m_latest->store(0);
    m_unanswered = unanswered;
    // The pump said why when the proxy did not open or has no sound.
    setState(opened ? Stopped : Closed);
    emit clipOpened(opened);
    // The wish is read after the signal, so a slot that opened another clip or called stop() has
    // already withdrawn it. A failed opening uses it up without playing.
    if (std::exchange(m_playWhenOpened, false) && opened)
        play();
}

QImage AudioPreview::getImage()
{
    qCWarning(lcPreview) << "AudioPreview::getImage called";
    return QImage();
}

Media::Timecode AudioPreview::currentTime()
{
    // Multiplied in 64 bits before dividing, which keeps the fraction: 5/2 seconds gives 250
    // hundredths.
    const qint64 hundredths
        = m_currentTime.denominator() > 0 ? qint64(m_currentTime.numerator()) * 100 / m_currentTime.denominator() : 0;
    return Media::Timecode::fromFrameCount(hundredths, hundredthsRate);
}

void AudioPreview::setAspectRatio(const Media::AspectRatio&)
{
    qCWarning(lcPreview) << "AudioPreview::setAspectRatio called";
}

void AudioPreview::setLevels(const Media::AudioLevels& levels)
{
    m_pumpThread->post(&AudioPump::setGains, levels);
}

void AudioPreview::onPlayingTime(const Rational& seconds)
{
    m_currentTime = seconds;
    emit currentTimeChanged(currentTime());
}

void AudioPreview::onReachedEnd()
{
    setState(Stopped);
}

void AudioPreview::toStart()
{
    if (!m_clip) {
        qCWarning(lcPreview) << "AudioPreview::toStart with no clip";
        return;
    }
    // Times count from the start of the file, whatever timecode the clip starts at.
    seek(Media::Timecode::fromFrameCount(0, m_clip->startTimecode().frameRate()));
}

void AudioPreview::toEnd()
{
    if (!m_clip) {
        qCWarning(lcPreview) << "AudioPreview::toEnd with no clip";
        return;
    }
    const Media::Timecode start = m_clip->startTimecode();
    const Media::Timecode end = m_clip->endTimecode();
    // Only the length counts: 10:00:00:00 to 10:00:10:00 at 25 fps seeks to frame 250. An end
    // before the start is held at 0.
    const qint64 frames = std::max<qint64>(0, end.toFrameCount() - start.toFrameCount());
    seek(Media::Timecode::fromFrameCount(frames, end.frameRate()));
}

void AudioPreview::rewind()
{
    qCWarning(lcPreview) << "TODO AudioPreview::rewind";
}

void AudioPreview::forward()
{
    qCWarning(lcPreview) << "TODO AudioPreview::forward";
}

void AudioPreview::framesBack(int)
{
    qCWarning(lcPreview) << "TODO AudioPreview::framesBack";
}

void AudioPreview::framesForward(int)
{
    qCWarning(lcPreview) << "TODO AudioPreview::framesForward";
}

void AudioPreview::shuttle(double)
{
    qCWarning(lcPreview) << "TODO AudioPreview::shuttle";
}

void AudioPreview::stop()
{
    // Withdrawn before the early return, so stop() during an opening cancels an earlier play().
    m_playWhenOpened = false;
    // Nothing plays yet while the proxy opens.
    if (m_opening != 0)
        return;
    if (m_state == Closed) {
        qCWarning(lcPreview) << "AudioPreview: won't play while invalid";
        return;
    }
    m_pumpThread->post(&AudioPump::stop);
    setState(Stopped);
}

void AudioPreview::play()
{
    if (m_opening != 0) {
        m_playWhenOpened = true;
        return;
    }
    if (m_state == Closed) {
        qCWarning(lcPreview) << "AudioPreview: won't play while invalid";
        return;
    }
    m_pumpThread->post(&AudioPump::play);
    // Set without an answer from the pump; onReachedEnd() brings the state back to Stopped.
    setState(Playing);
}

bool AudioPreview::startRecord()
{
    qCWarning(lcPreview) << "AudioPreview::startRecord called";
    return false;
}

bool AudioPreview::stopRecord()
{
    qCWarning(lcPreview) << "AudioPreview::stopRecord called";
    return false;
}

bool AudioPreview::chunkNow(const Media::Timecode&)
{
    qCWarning(lcPreview) << "AudioPreview::chunkNow called";
    return false;
}

void AudioPreview::seek(const Media::Timecode& time)
{
    // Playback does not resume after a seek; the caller has to call play() again.
    stop();
    const Media::FrameRate rate = time.frameRate();
    const qint64 frames = std::max<qint64>(0, time.toFrameCount());
    // Whole hundredths, as the pump seeks, so that the time stays within the rational's 32 bits.
    const qint64 hundredths
        = rate.numerator() > 0 ? std::min<qint64>(frames * 100 * rate.denominator() / rate.numerator(), INT_MAX) : 0;
    // 250 frames at 25 fps are 1000 hundredths, reduced to 10/1. At 30000/1001, 30 frames are
    // 100.1 hundredths, cut to 100 and stored as 1/1.
    m_currentTime = Rational(int(hundredths), 100, true);
    m_pumpThread->post(&AudioPump::seek, m_currentTime);
}

void AudioPreview::setInTime(const Media::Timecode&)
{
    qCWarning(lcPreview) << "AudioPreview::setInTime called";
}

void AudioPreview::setOutTime(const Media::Timecode&)
{
    qCWarning(lcPreview) << "AudioPreview::setOutTime called";
}

void AudioPreview::setStartTime(const Media::Timecode&)
{
    qCWarning(lcPreview) << "AudioPreview::setStartTime called";
}
