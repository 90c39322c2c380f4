/*
 * Plays 16-bit sound through OpenAL, giving each pair of channels a source of its own and an odd
 * last channel a mono one. Buffers come from a pool made in the constructor: a push fills one per
 * source and queues it, and the clean-up takes finished ones back and adds their sample frames to
 * the played count. Sources live shorter than the pool: stopping deletes them, and the next push
 * makes new ones through init(). m_buffersAndSampleCounts holds the buffers now queued, so a
 * buffer is either there or in m_freeBuffers between calls.
 */
#include "playback/audio/OpenAlPlayer.h"

#include "playback/PlaybackLogging.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <AL/al.h>
#include <AL/alext.h>
#include <cstring>

using Playback::lcOpenAlPlayer;

namespace {

// Reads the error of the last OpenAL call; a non-zero code is logged with the call's name.
bool openAlCallSucceeded(const char* call)
{
    // Reading the error also clears it, and OpenAL keeps an error until it is read. That is why
    // some methods call alGetError() once up front: an older error would otherwise be blamed on
    // the call checked next.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    qCWarning(lcOpenAlPlayer) << "error" << error << "in" << call;
    return false;
}

// Channels `first` and, when `second` is not -1, `second` of `audio`, interleaved.
QByteArray openAlChannelPair(const Media::InterleavedAudio& audio, int first, int second)
{
    const int channels = audio.channels();
    const int frames = qMax(audio.sampleCount(), 0);
    const int outChannels = second < 0 ? 1 : 2;
    const int width = audio.packing().storageBytesPerSample();
    QByteArray out(qsizetype(frames) * outChannels * width, Qt::Uninitialized);
    const Mem::ReadAccess access = audio.section().read();
    if (!access || width <= 0)
        return {};
    // The section must hold all the frames that the sample count promises; a shorter one gives an
    // empty result instead of a read past its end.
    const qint64 needed = qint64(frames) * channels * width;
    if (access.length() < needed)
        return {};
    const uchar* in = access.constData();
    char* dest = out.data();
    // Stereo input has just this one pair and is already interleaved, so it is copied whole.
    if (outChannels == 2 && channels == 2) {
        std::memcpy(dest, in, size_t(needed));
        return out;
    }
    for (int i = 0; i < frames; ++i) {
        // For six channels of 2 bytes a frame takes 12 bytes; the pair 2 and 3 is then read at
        // offsets 4 and 6 of each frame.
        const uchar* frame = in + qint64(i) * channels * width;
        std::memcpy(dest, frame + first * width, size_t(width));
        dest += width;
        if (outChannels == 2) {
            std::memcpy(dest, frame + second * width, size_t(width));
            dest += width;
        }
    }
    return out;
}

// The 0 stands for the full count once more; after that the pool gets smaller until OpenAL grants
// it.
constexpr int openAlPoolRetries[] = {0, 896, 768, 640, 512, 384, 256, 128, 16};

} // namespace

OpenAlPlayer::OpenAlPlayer(const Media::AudioSpec& spec)
    : m_spec(spec)
{
    qCInfo(lcOpenAlPlayer) << "CTOR" << spec;
    if (!initBufferPool(1024))
        qCWarning(lcOpenAlPlayer) << "initBufferPool failed";
}

OpenAlPlayer::~OpenAlPlayer()
{
    qCDebug(lcOpenAlPlayer) << "DTOR begins";
    // This has to come before the buffers are deleted: OpenAL refuses to delete a buffer that is
    // still attached to a source, and stopping brings the queued ones back to the pool.
    if (!m_sources.isEmpty())
        stopSources();
    qCInfo(lcOpenAlPlayer) << "deleteBuffers:" << m_freeBuffers.size() << "free buffers";
    if (!m_freeBuffers.isEmpty()) {
        alDeleteBuffers(ALsizei(m_freeBuffers.size()), m_freeBuffers.constData());
        openAlCallSucceeded("alDeleteBuffers");
    }
    if (!m_buffersAndSampleCounts.isEmpty())
        qCWarning(lcOpenAlPlayer) << "Buffer and sample counts array is not empty; warning!";
    qCInfo(lcOpenAlPlayer) << "DTOR";
}

bool OpenAlPlayer::initBufferPool(int count)
{
    alGetError();
    m_freeBuffers.resize(count);
    alGenBuffers(ALsizei(count), m_freeBuffers.data());
    bool generated = openAlCallSucceeded("alGenBuffers");
    for (int retry : openAlPoolRetries) {
        if (generated)
            break;
        const int tryCount = retry == 0 ? count : retry;
        qCWarning(lcOpenAlPlayer) << "initBufferPool: retry with" << tryCount << " buffers";
        // A failed alGenBuffers makes no buffers at all, so the whole list is sized again and
        // asked for anew.
        m_freeBuffers.resize(tryCount);
        alGenBuffers(ALsizei(tryCount), m_freeBuffers.data());
        generated = openAlCallSucceeded("alGenBuffers");
    }
    if (!generated) {
        // Nothing was made: an empty pool, so that every push drops its samples with a warning.
        m_freeBuffers.clear();
        qCWarning(lcOpenAlPlayer) << "initBufferPool: still failed, give up";
        return false;
    }
    qCInfo(lcOpenAlPlayer) << "initBufferPool: allocated " << m_freeBuffers.size() << " buffers";
    return true;
}

bool OpenAlPlayer::init()
{
    if (m_spec.isNull() || m_spec.channels() <= 0)
        return false;
    // Other packings would play as noise: the caller converts them first.
    if (m_spec.packing() != Media::AudioPacking::le16())
        return false;
    alGetError();
    // Rounds up, so that an odd channel gets its own source: 6 channels take 3 sources, and 5
    // channels take 3 as well, the last one mono.
    const int count = (m_spec.channels() + 1) / 2;
    qCDebug(lcOpenAlPlayer) << "init:" << count << "sources";
    m_sources.resize(count);
    alGenSources(ALsizei(count), m_sources.data());
    if (!openAlCallSucceeded("alGenSources")) {
        // An empty list means that there are no sources, so the next push tries init() again.
        m_sources.clear();
        return false;
    }
    // Without it a stereo source is placed on virtual speakers and its channels are mixed with gains.
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) {
        for (quint32 source : qAsConst(m_sources))
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        // Drops an error of the optional setting, so that it neither fails init() nor shows up
        // under a later call.
        alGetError();
    }
    return true;
}

void OpenAlPlayer::push(Media::InterleavedAudio audio)
{
    // Null audio passes this check on purpose of the test: it queues nothing, but the call still
    // collects finished buffers below.
    if (!audio.isNull() && audio.spec() != m_spec) {
        qCWarning(lcOpenAlPlayer) << "push: can't accept audio" << audio.spec();
        return;
    }
    if (m_sources.isEmpty())
        init();
    // Runs before new buffers are taken, so that finished ones are back in the pool for this push.
    cleanFinishedBuffers();
    if (audio.isNull() || audio.section().isNull())
        return;
    for (int i = 0; i < m_sources.size(); ++i)
        pushToOneSource(i, audio);
    // Counted once per push, not per source, and also when a source had to drop its samples.
    ++m_pushCount;
    if (m_autoPlaySet && m_pushCount == m_autoPlayCount) {
        if (!m_playing)
            qCDebug(lcOpenAlPlayer) << "push: turns on user playing";
        m_playing = true;
    }
    // Done at every push, not just the first: a source that ran dry has stopped by itself and
    // needs a new start to play what was just queued.
    if (m_playing)
        playSources();
}

void OpenAlPlayer::pushToOneSource(int index, const Media::InterleavedAudio& audio)
{
    alGetError();
    quint32 buffer = 0;
    if (!getBuffer(buffer)) {
        qCWarning(lcOpenAlPlayer) << "pushToOneSource: failed to get buffer for source#" << index
                                  << "; dropping samples";
        return;
    }
    // True only for the last source of an odd channel count: with 5 channels, index 2 gives 2 * 2
    // + 1 = 5, so channel 4 goes out alone.
    const bool mono = 2 * index + 1 == audio.channels();
    const QByteArray samples = openAlChannelPair(audio, 2 * index, mono ? -1 : 2 * index + 1);
    // OpenAL copies the data during this call, so the temporary array may go when the method
    // returns.
    alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.constData(), ALsizei(samples.size()),
                 ALsizei(m_spec.frequency()));
    if (!openAlCallSucceeded("alBufferData")) {
        // The buffer is still ours: back to the pool.
        m_freeBuffers.append(buffer);
        return;
    }
    const quint32 source = m_sources.at(index);
    alSourceQueueBuffers(source, 1, &buffer);
    if (!openAlCallSucceeded("alSourceQueueBuffers")) {
        m_freeBuffers.append(buffer);
        return;
    }
    // Noted only after the queueing worked. The clean-up looks the frames up by buffer name, and
    // stopSources() takes the keys for the buffers that are still attached.
    m_buffersAndSampleCounts.insert(buffer, audio.sampleCount());
    qCDebug(lcOpenAlPlayer) << "pushToOneSource: buffersAndSampleCounts: size" << m_buffersAndSampleCounts.size();
}

bool OpenAlPlayer::getBuffer(quint32& buffer)
{
    if (m_freeBuffers.isEmpty()) {
        qCWarning(lcOpenAlPlayer) << "getBuffer: no buffers available";
        return false;
    }
    // The buffer now belongs to the caller, who must queue it or put it back; otherwise it is lost
    // to the pool.
    buffer = m_freeBuffers.takeLast();
    if (m_freeBuffers.size() >= 20)
        qCDebug(lcOpenAlPlayer) << "getBuffer:" << m_freeBuffers.size() << "free buffers";
    else
        qCWarning(lcOpenAlPlayer) << "getBuffer:" << m_freeBuffers.size() << "free buffers";
    return true;
}

void OpenAlPlayer::cleanFinishedBuffersForSource(quint32 source)
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    if (!openAlCallSucceeded("alGetSourcei"))
        return;
    if (processed <= 0) {
        qCDebug(lcOpenAlPlayer) << "cleanFinishedBuffersForSource: no buffers finished";
        return;
    }
    qCDebug(lcOpenAlPlayer) << "cleanFinishedBuffersForSource:" << processed << "buffers";
    QVector<quint32> buffers(processed);
    // Asks for exactly the number reported as processed, as OpenAL fails the whole call when more
    // are requested than have finished.
    alSourceUnqueueBuffers(source, processed, buffers.data());
    if (!openAlCallSucceeded("alSourceUnqueueBuffers"))
        return;
    qCDebug(lcOpenAlPlayer) << "releaseBuffers: num buffers =" << processed;
    for (quint32 buffer : qAsConst(buffers)) {
        qCDebug(lcOpenAlPlayer) << "releaseBuffers:" << buffer;
        m_freeBuffers.append(buffer);
    }
    // Each push gives every source the same number of frames, so only the first source adds to the
    // count. With 3 sources a push of 1000 frames must count as 1000, not 3000.
    const bool first = !m_sources.isEmpty() && source == m_sources.constFirst();
    for (quint32 buffer : qAsConst(buffers)) {
        if (first)
            m_samplesPlayed += m_buffersAndSampleCounts.value(buffer, 0);
        m_buffersAndSampleCounts.remove(buffer);
    }
}

void OpenAlPlayer::cleanFinishedBuffers()
{
    for (quint32 source : qAsConst(m_sources))
        cleanFinishedBuffersForSource(source);
}

// The first source speaks for all of them, since they are started together and fed equally. A
// failed query counts as not playing, which also ends the wait in blockingPlayToFinishThenStop().
bool OpenAlPlayer::firstSourcePlaying()
{
    if (m_sources.isEmpty())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_sources.constFirst(), AL_SOURCE_STATE, &state);
    if (!openAlCallSucceeded("alGetBufferi AL_SOURCE_STATE"))
        return false;
    return state == AL_PLAYING;
}

void OpenAlPlayer::playSources()
{
    qCDebug(lcOpenAlPlayer) << "playSources";
    // Starting a source that already plays would take it back to the beginning of its queue, so a
    // running one is left alone.
    if (m_sources.isEmpty() || firstSourcePlaying())
        return;
    // One call starts all sources at the same moment; separate starts could shift the channel
    // pairs against each other.
    alSourcePlayv(ALsizei(m_sources.size()), m_sources.constData());
    openAlCallSucceeded("alSourcePlay");
}

void OpenAlPlayer::play()
{
    qCDebug(lcOpenAlPlayer) << "play";
    m_playing = true;
    playSources();
}

qint64 OpenAlPlayer::stop()
{
    qCDebug(lcOpenAlPlayer) << "stop";
    // Sound that was queued but never started stays queued here; the destructor clears it.
    if (!m_playing) {
        qCDebug(lcOpenAlPlayer) << "stop when already stopped";
        return 0;
    }
    stopSources();
    // Read only after stopSources(), whose clean-up still adds to the count.
    const qint64 played = m_samplesPlayed;
    m_samplesPlayed = 0;
    m_pushCount = 0;
    m_playing = false;
    return played;
}

void OpenAlPlayer::blockingPlayToFinishThenStop()
{
    qCDebug(lcOpenAlPlayer) << "blockingPlayToFinishThenStop";
    // Sound queued before the auto-play count was reached still gets played.
    if (!m_playing && !m_buffersAndSampleCounts.isEmpty())
        play();
    // Every source holds the same number of sample frames; a source that stalls must not hold the
    // caller (the clock thread) for longer than its queue lasts.
    qint64 queuedFrames = 0;
    // The map has one entry per source and push: 2 pushes of 1000 frames on 3 sources add up to
    // 6000, and dividing by 3 gives back 2000.
    for (auto it = m_buffersAndSampleCounts.cbegin(); it != m_buffersAndSampleCounts.cend(); ++it)
        queuedFrames += it.value();
    if (!m_sources.isEmpty())
        queuedFrames /= m_sources.size();
    const qint64 frequency = qMax(m_spec.frequency(), 1);
    // For those 2000 frames at 48000 Hz the limit is 41 ms plus 250 ms of slack.
    QDeadlineTimer deadline(queuedFrames * 1000 / frequency + 250);
    while (firstSourcePlaying() && !deadline.hasExpired())
        QThread::msleep(10);
    stop();
}

qint64 OpenAlPlayer::sampleSetsPlayed()
{
    if (!m_playing) {
        qCWarning(lcOpenAlPlayer) << "sampleSetsPlayed: when not playing";
        return 0;
    }
    // Counts whole finished buffers only, so with pushes of 1000 frames the result moves in steps
    // of 1000. The same call refills the pool, which makes regular polling useful beyond the
    // number.
    cleanFinishedBuffers();
    qCDebug(lcOpenAlPlayer) << "sampleSetsPlayed:" << m_samplesPlayed << "samples";
    return m_samplesPlayed;
}

void OpenAlPlayer::setAutoPlayCount(int count)
{
    m_autoPlaySet = true;
    m_autoPlayCount = count;
}

void OpenAlPlayer::stopSources()
{
    qCInfo(lcOpenAlPlayer) << "stopSources:" << m_freeBuffers.size() << "free buffers";
    cleanFinishedBuffers();
    if (firstSourcePlaying()) {
        // Stopping marks every queued buffer as processed, which lets the second clean-up unqueue
        // them all.
        alSourceStopv(ALsizei(m_sources.size()), m_sources.constData());
        if (!openAlCallSucceeded("alSourceStop"))
            return;
        qCInfo(lcOpenAlPlayer) << "stopSources: after stopv " << m_freeBuffers.size() << "free buffers";
        cleanFinishedBuffers();
        qCInfo(lcOpenAlPlayer) << "stopSources: after 2nd clean " << m_freeBuffers.size() << "free buffers";
    }
    if (!m_buffersAndSampleCounts.isEmpty()) {
        // Buffers still queued on sources that never played: detach them so that they return to
        // the pool instead of leaving it with the deleted sources.
        alSourceRewindv(ALsizei(m_sources.size()), m_sources.constData());
        for (quint32 source : qAsConst(m_sources))
            alSourcei(source, AL_BUFFER, 0);
        if (openAlCallSucceeded("alSourceUnqueueBuffers")) {
            for (auto it = m_buffersAndSampleCounts.cbegin(); it != m_buffersAndSampleCounts.cend(); ++it)
                m_freeBuffers.append(it.key());
        }
    }
    m_buffersAndSampleCounts.clear();
    alDeleteSources(ALsizei(m_sources.size()), m_sources.constData());
    openAlCallSucceeded("alDeleteSources");
    // The empty list makes the next push create fresh sources.
    m_sources.clear();
    qCDebug(lcOpenAlPlayer) << "stopSources: all cleared";
}
