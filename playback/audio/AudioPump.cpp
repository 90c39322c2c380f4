/*
 * Opens a file's sound, feeds it to a player in small chunks and turns the player's count of
 * played samples into playing times. Setting a file replaces the reader, play builds a range pump
 * over that reader from m_position, and each idle step tops up the queue, moves the position and
 * reports levels until the range has run out. The range pump borrows the player and the reader by
 * raw pointer, so it has to go before either. Seeking is refused while a range pump exists, so a
 * stop must come first.
 */
#include "playback/audio/AudioPump.h"

#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/stream/MediaFileSet.h"
#include "playback/FrameAudio.h"
#include "playback/PlaybackLogging.h"
#include "playback/audio/AudioSystem.h"
#include "playback/audio/UniversalAudioPlayer.h"
#include "playback/cache/CacheUrlOpener.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <climits>

using Playback::lcPreview;

namespace {

Media::UncompressedAudioStream* pumpAudioStream(Media::Reader* reader)
{
    return reader ? reader->outAudioStream() : nullptr;
}

} // namespace

AudioPump::AudioPump()
    : m_player(AudioSystem::instance().createUniversalPlayer())
{}

AudioPump::~AudioPump()
{
    // The range pump stops the player it started before the player goes.
    m_rangePump.reset();
    m_reader.reset();
}

void AudioPump::setFile(const AudioPumpFile& file)
{
    // Another clip was chosen while this one waited behind a file that was slow to open.
    if (file.opening != 0 && file.latest && file.latest->load() != file.opening) {
        // The result stays false and no fileOpened() follows; the release only lets a caller that
        // waits go on.
        file.answer->done.release();
        return;
    }
    m_rangePump.reset();
    m_reader.reset();
    m_position = 0;
    // No real time equals -1, so the first time told for the new file is sent even if it matches
    // the last one of the old file.
    m_shownHundredths = -1;

    MediaFileSet files;
    files.setPrimary(file.url);
    // The proxy files are MP4 files; a local file is of its own type.
    files.setContainerType(file.url.isLocalFile() ? FileType::forFile(QFileInfo(file.url.toLocalFile()))
                                                  : FileType::mp4());
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(files);
    Media::ReaderOptions& options = reader->options();
    options.acceptAnyMpeg4Part2 = true;
    options.searchBackWithoutSyncInfo = true;
    // Decoded sound only.
    options.produceRawEssencePicture = false;
    options.produceRawEssenceAudio = false;
    options.produceDataPackets = false;
    const bool initialised = reader->initialize();
    if (initialised && pumpAudioStream(reader.get())) {
        m_reader = std::move(reader);
    } else if (initialised) {
        qCWarning(lcPreview).noquote() << "AudioPump: no audio stream in" << file.url.toDisplayString();
    } else {
        qCWarning(lcPreview).noquote() << "AudioPump: cannot read" << file.url.toDisplayString();
    }
    const bool opened = m_reader != nullptr;
    // Asked only after a failure, so a file that did open is never reported as unanswered.
    const bool unanswered = !opened && CacheUrlOpener::lastRequestUnanswered(file.url);
    // Stored before the release, so that a caller woken by the semaphore reads the final result.
    file.answer->opened = opened;
    file.answer->done.release();
    emit fileOpened(file.opening, opened, unanswered);
}

void AudioPump::play()
{
    if (!m_reader) {
        qCWarning(lcPreview) << "AudioPump: play with no file";
        return;
    }
    if (m_rangePump)
        return;
    m_rangePump = std::make_unique<AudioRangePump>(m_player.get(), m_reader.get(), m_position);
    m_rangePump->setGains(m_gains, m_gainsSet);
}

void AudioPump::stop()
{
    if (!m_rangePump)
        return;
    m_rangePump->stopNow();
    setPosition(m_rangePump->position());
    m_rangePump.reset();
}

void AudioPump::seek(const Rational& seconds)
{
    if (m_rangePump) {
        qCWarning(lcPreview) << "AudioPump::seek: won't seek while playing";
        return;
    }
    Media::UncompressedAudioStream* stream = pumpAudioStream(m_reader.get());
    if (!stream)
        return;
    const qint64 frequency = stream->decodedSpec().frequency();
    // Cuts to whole hundredths first: 1001/30000 s gives 3, which at 48000 Hz is sample 1440. A
    // negative time, or a denominator that is not positive, leads to sample 0.
    const qint64 hundredths = seconds.denominator() > 0 ? qint64(seconds.numerator()) * 100 / seconds.denominator() : 0;
    const qint64 target = std::max<qint64>(0, hundredths) * frequency / 100;
    if (!stream->seekAudio(target)) {
        qCWarning(lcPreview) << "AudioPump::seek failed to" << target;
        return;
    }
    setPosition(target);
}

void AudioPump::setGains(const Media::AudioLevels& gains)
{
    m_gains = gains;
    m_gainsSet = true;
    if (m_rangePump)
        m_rangePump->setGains(m_gains, true);
}

void AudioPump::idle()
{
    if (!m_rangePump)
        return;
    m_rangePump->step();
    if (m_rangePump->position() != m_position)
        setPosition(m_rangePump->position());
    emit levels(m_rangePump->lastLevels());
    if (m_rangePump->isFinished()) {
        m_rangePump.reset();
        announcePosition(true);
        emit reachedEnd();
    }
}

void AudioPump::setPosition(qint64 position)
{
    if (position == m_position)
        return;
    m_position = position;
    announcePosition(false);
}

void AudioPump::announcePosition(bool atEnd)
{
    Media::UncompressedAudioStream* stream = pumpAudioStream(m_reader.get());
    const qint64 frequency = stream ? stream->decodedSpec().frequency() : 0;
    if (frequency <= 0)
        return;
    // Whole hundredths keep hours of sound within the rational's 32 bits.
    qint64 hundredths = std::min<qint64>(m_position * 100 / frequency, INT_MAX);
    // The end shows the last whole hundredth, as the clip's out does: pictures stop on their last
    // frame, not one past it.
    const std::optional<qint64> count = stream->sampleCount();
    const qint64 total = count ? *count : (atEnd ? m_position : -1);
    // With 48000 samples at 48000 Hz the last time shown is 99 hundredths, not 100. The inner max
    // keeps a sound shorter than one hundredth at 0 instead of -1.
    if (total >= 0)
        hundredths = std::min(hundredths, std::max<qint64>(0, total * 100 / frequency - 1));
    if (hundredths == m_shownHundredths)
        return;
    m_shownHundredths = hundredths;
    emit playingTime(Rational(int(hundredths), 100, true));
}

AudioRangePump::AudioRangePump(AudioPlayer* player, Media::Reader* reader, qint64 startSample)
    : m_player(player)
    , m_reader(reader)
    , m_startSample(startSample)
    , m_position(startSample)
{}

AudioRangePump::~AudioRangePump()
{
    if (m_started)
        m_player->stop();
}

void AudioRangePump::setGains(const Media::AudioLevels& gains, bool set)
{
    m_gains = gains;
    m_gainsSet = set;
}

bool AudioRangePump::readChunk()
{
    Media::UncompressedAudioStream* stream = pumpAudioStream(m_reader);
    const qint64 end = stream ? stream->sampleCount().value_or(0) : 0;
    // Counted from where this range began: with 48000 samples in the file, a start at 24000 and
    // 23500 pushed, 500 are left and the last request is that short.
    const qint64 remaining = end - m_startSample - m_samplesPushed;
    if (remaining < 1)
        return false;
    const Media::InterleavedAudio chunk = stream->getAudio(int(std::min<qint64>(remaining, chunkSampleFrames)));
    if (chunk.isNull() || chunk.sampleCount() <= 0)
        return false;
    // Gains are applied as a chunk is read, so a change is heard only after the sound that is
    // already queued.
    const Media::AudioLevels gains = m_gainsSet ? m_gains : Media::AudioLevels(chunk.channels(), 1.0);
    Playback::ProcessedAudio processed = Playback::processFrameAudio(chunk, gains, false);
    m_lastLevels = processed.levels;
    m_player->push(processed.samples.toInterleavedAudio());
    m_samplesPushed += chunk.sampleCount();
    return true;
}

void AudioRangePump::step()
{
    // Remembered from before the reading: the step that finds the end of the file still only
    // updates the position, and the check for the end of playing begins with the next step.
    const bool moreAtStart = m_moreToRead;
    while (m_moreToRead) {
        const qint64 played = m_started ? m_player->sampleSetsPlayed() : 0;
        // Starting from nothing, 12 chunks of 1000 make 12000, which is not yet above the lead, so
        // a 13th goes in and the loop stops at 13000.
        if (m_samplesPushed - played > leadSampleFrames)
            break;
        if (!readChunk()) {
            m_moreToRead = false;
            break;
        }
    }
    if (!m_started) {
        m_player->play();
        m_started = true;
        return;
    }
    if (moreAtStart) {
        m_position = m_player->sampleSetsPlayed() + m_startSample;
        return;
    }
    const qint64 played = m_player->sampleSetsPlayed();
    // Both counts are sample frames of this range, so once they meet the queue has run out.
    // Clearing m_started then makes isFinished() true, which idle() checks right after the step.
    if (played >= m_samplesPushed) {
        m_position = m_player->stop() + m_startSample;
        m_started = false;
    } else {
        m_position = played + m_startSample;
    }
}

void AudioRangePump::stopNow()
{
    // Clearing m_started here also keeps the destructor from stopping the player a second time.
    if (m_started) {
        m_position = m_player->stop() + m_startSample;
        m_started = false;
    }
    m_moreToRead = false;
}
