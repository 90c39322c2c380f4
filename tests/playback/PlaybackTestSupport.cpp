#include "PlaybackTestSupport.h"

#include "playback/FrameInput.h"
#include "playback/PlayerEvents.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

namespace PlaybackTestSupport {

namespace {
void writeOpenAlConfig(const QString& folder, const QString& text)
{
    const QString path = folder + QStringLiteral("/alsoft.conf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    qputenv("ALSOFT_CONF", QFile::encodeName(path));
}
} // namespace

void useOpenAlNullDriver(const QString& folder)
{
    writeOpenAlConfig(folder, QStringLiteral("[general]\ndrivers = null\n"));
}

void useOpenAlWaveWriter(const QString& folder, const QString& wavePath, int frequency)
{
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // RIFF header, then chunks: the samples are the "data" chunk's.
    int at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "data")
            return bytes.mid(at + 8);
        at += 8 + int(length) + int(length % 2);
    }
    return {};
}

TestControl::TestControl(FrameInput* input, const Media::FrameRate& rate, MediaPlayerWidget* display)
    : Testing::FileControl(std::unique_ptr<FrameInput>(input), rate, display)
{}

bool TestControl::frameToggle()
{
    if (flipToggle.load())
        m_toggle = !m_toggle;
    return m_toggle;
}

bool TestControl::seekFrame(int position, bool relative)
{
    {
        QMutexLocker locker(&m_logLock);
        m_log.append(
            QStringLiteral("%1 %2").arg(relative ? QStringLiteral("rel") : QStringLiteral("abs")).arg(position));
    }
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
        const auto* show = static_cast<ShowFrameEvent*>(event);
        m_levels.append(show->levels());
        m_times.append(show->time());
        return true;
    }
    return QObject::event(event);
}

} // namespace PlaybackTestSupport
