/*
 * Gives the playback tests a sound device without hardware, a frame source and a display that
 * record how they are driven, and clips built from a short description. The sound setup is a file
 * named in the environment, so it has to be written before OpenAL starts in the process.
 * TestControl notes seeks and reads under a mutex and takes its switches from atomics, so a test
 * can change and read them while another thread drives it. RecordingTarget counts pictures and
 * keeps the levels and times of the events posted to it.
 */
#include "PlaybackTestSupport.h"

#include "playback/FrameInput.h"
#include "playback/PlayerEvents.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/media/MediaFixtures.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

namespace PlaybackTestSupport {

namespace {
void writeOpenAlConfig(const QString& folder, const QString& text)
{
    // A second call for the same folder truncates the file and so replaces the earlier
    // configuration.
    const QString path = folder + QStringLiteral("/alsoft.conf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    // The environment holds bytes, so the path is put into the file system's encoding. The text
    // reaches the disk at the latest when `file` is destroyed on return, before the caller can
    // open a device.
    qputenv("ALSOFT_CONF", QFile::encodeName(path));
}
} // namespace

void useOpenAlNullDriver(const QString& folder)
{
    writeOpenAlConfig(folder, QStringLiteral("[general]\ndrivers = null\n"));
}

void useOpenAlWaveWriter(const QString& folder, const QString& wavePath, int frequency)
{
    // The path is inserted last, so a percent sign followed by a digit in it is not taken for a
    // place marker.
    writeOpenAlConfig(folder,
                      QStringLiteral("[general]\n"
                                     "drivers = wave\n"
                                     "channels = stereo\n"
                                     "sample-type = int16\n"
                                     "frequency = %1\n"
                                     "dither = false\n"
                                     "output-limiter = false\n"
                                     "hrtf = false\n"
                                     "stereo-mode = speakers\n"
                                     "[wave]\n"
                                     "file = %2\n")
                          .arg(frequency)
                          .arg(wavePath));
}

QByteArray waveSamples(const QString& path)
{
    return Testing::MediaFixtures::waveSamples(path);
}

// Takes ownership of `input`: the caller must not delete it.
TestControl::TestControl(FrameInput* input, const Media::FrameRate& rate, MediaPlayerWidget* display)
    : Testing::FileControl(std::unique_ptr<FrameInput>(input), rate, display)
{}

bool TestControl::frameToggle()
{
    // With the switch off the answer stays the same, true at first. With it on, the value flips
    // before it is returned: false, true, false. m_toggle is a plain bool, so calls must come from
    // one thread.
    if (flipToggle.load())
        m_toggle = !m_toggle;
    return m_toggle;
}

bool TestControl::seekFrame(int position, bool relative)
{
    {
        // The lock covers the log entry alone, so a test reading the log does not wait for a seek
        // to finish.
        QMutexLocker locker(&m_logLock);
        m_log.append(
            QStringLiteral("%1 %2").arg(relative ? QStringLiteral("rel") : QStringLiteral("abs")).arg(position));
    }
    // A refused seek is logged too: seekFrame(5, true) adds "rel 5" and then returns false.
    if (refuseSeeks.load())
        return false;
    return ControlInterface::seekFrame(position, relative);
}

Media::Frame TestControl::currentFrame()
{
    {
        QMutexLocker locker(&m_logLock);
        m_log.append(QStringLiteral("read"));
    }
    return ControlInterface::currentFrame();
}

QStringList TestControl::log() const
{
    QMutexLocker locker(&m_logLock);
    return m_log;
}

void TestControl::clearLog()
{
    QMutexLocker locker(&m_logLock);
    m_log.clear();
}

bool TestControl::event(QEvent* event)
{
    // The event is counted and ends here; other types go on to the base class.
    if (event->type() == Playback::eventType(Playback::EventType::StateChange)) {
        ++m_stateEvents;
        return true;
    }
    return Testing::FileControl::event(event);
}

void RecordingTarget::setFrame(const Media::Picture& picture)
{
    if (picture.isNull())
        ++m_nullFrames;
    else
        ++m_frames;
}

bool RecordingTarget::event(QEvent* event)
{
    if (event->type() == Playback::eventType(Playback::EventType::ShowFrame)) {
        // The cast rests on the type number alone, so whatever is posted with it must be a
        // ShowFrameEvent. The two lists have no lock: read them on the thread that delivers this
        // object's events.
        const auto* show = static_cast<ShowFrameEvent*>(event);
        m_levels.append(show->levels());
        m_times.append(show->time());
        return true;
    }
    return QObject::event(event);
}

Quarn::ClipPtr makeClip(const ClipMaking& making)
{
    Quarn::ClipData record;
    if (making.video) {
        Testing::ClipBuilder clip(making.clipId);
        clip.named(making.name).size(Media::FrameSize(64, 48)).frames(100);
        if (!making.localFile.isEmpty())
            clip.localFile(making.localFile);
        record = clip.record();
    } else {
        record.setClipID(making.clipId);
        record.metadata().setClipName(making.name);
        Quarn::FileData file;
        file.setFileID(Testing::ClipIds::file(making.clipId));
        Quarn::FileLocationData location(file);
        if (!making.localFile.isEmpty())
            location.setFileInfo(QFileInfo(making.localFile));
        QList<Quarn::AudioEssenceData> essences;
        for (int channel = 0; channel < 2; ++channel) {
            Quarn::AudioEssenceData audio(1, channel, 16, 48000, QStringLiteral("pcm"));
            // Ids derived from the clip's keep the channels of different clips apart: clip 70 gets
            // 700 and 701, clip 71 gets 710 and 711.
            audio.setEssenceID(making.clipId * 10 + channel);
            audio.setFileLocation(location);
            essences.append(audio);
        }
        record.setAudioEssences(essences);
    }
    if (!making.serverProxy.isEmpty())
        record.setProxy(Testing::ClipIds::proxy(making.clipId), making.serverProxy, Quarn::ClipData::StreamingProxy);
    const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);
    // The local proxy belongs to the clip object and not to the record, so it can be set only once
    // the clip exists.
    if (!making.localProxy.isEmpty())
        clip->setLocalProxyPath(making.localProxy);
    return clip;
}

bool serveProxy(const QString& served, const QString& fixture, const QString& name)
{
    const QString path = served + QStringLiteral("/proxy/") + ResourceLocation::proxyFilePath(name);
    // QFile::copy makes no folders, hence mkpath first. It does not overwrite either, so serving
    // the same name twice returns false.
    return QDir().mkpath(QFileInfo(path).path()) && QFile::copy(Testing::MediaFixtures::path(fixture), path);
}

} // namespace PlaybackTestSupport

#include "moc_PlaybackTestSupport.cpp"
