/*
 * Keeps a source's frame numbers (start, duration, in and out) beside the input it owns, and turns
 * input positions, which count from 0, into absolute frames and timecodes. A subclass hands over
 * the input through setInput() and sets the numbers; without an input, queries answer with a null
 * timecode, an empty frame or -1. Picture settings pass to the display when there is one.
 * setInTime() and setOutTime() check against start and duration, so those must be set first.
 */
#include "playback/ControlInterface.h"

#include "core/settings/Settings.h"
#include "playback/FrameInput.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"

ControlInterface::ControlInterface(MediaPlayerWidget* display, QObject* parent)
    : PreviewInterface(parent)
    , m_display(display)
{
    Settings::instance()->connectToChange(Playback::SettingsKeys::displayAspectRatio(), this,
                                          [this] { onAspectRatioChanged(); });
}

ControlInterface::~ControlInterface()
{
    qCDebug(Playback::lcControl) << "ControlInterface DTOR >>";
    m_input.reset();
    m_in = m_out = m_start = m_duration = 0;
    qCDebug(Playback::lcControl) << "ControlInterface DTOR <<";
}

QImage ControlInterface::getImage()
{
    return m_display ? m_display->grabImage() : QImage();
}

Media::Timecode ControlInterface::currentTime()
{
    if (!isOpen())
        return {};
    // Input position 50 with a start of 90000 gives frame 90050.
    return Media::Timecode::fromFrameCount(m_start.load() + m_input->position(), frameRate());
}

void ControlInterface::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (m_display)
        m_display->setAspectRatio(ratio);
}

bool ControlInterface::isOpen() const
{
    return m_input != nullptr;
}

void ControlInterface::setScaleToFit(bool on)
{
    if (m_display)
        m_display->setScaleToFit(on);
}

bool ControlInterface::seekFrame(int position, bool relative)
{
    if (!m_input)
        return false;
    // With the input at 10, a relative -3 seeks 7; bounds are left to the input, whose answer is
    // returned.
    return m_input->seek(relative ? m_input->position() + position : position);
}

const FrameInput* ControlInterface::input() const
{
    return m_input.get();
}

FrameInput* ControlInterface::input()
{
    return m_input.get();
}

int ControlInterface::position()
{
    // -1 cannot be mistaken for the first frame, which is 0.
    return m_input ? m_input->position() : -1;
}

Media::Frame ControlInterface::currentFrame()
{
    return m_input ? m_input->frame() : Media::Frame();
}

qint64 ControlInterface::currentFrameNumber()
{
    return isOpen() ? m_start + position() : -1;
}

Media::Timecode ControlInterface::startTimecode()
{
    if (!isOpen())
        return {};
    return Media::Timecode::fromFrameCount(m_start.load(), frameRate());
}

void ControlInterface::setInTime(const Media::Timecode& time)
{
    m_in = time.toFrameCount();
    const qint64 last = lastFrameNumber();
    // With start 100 and duration 50 the last frame is 149: an in point of 99 or 149 falls back to
    // 100.
    if (m_in < m_start || m_in >= last) {
        m_in = m_start.load();
        return;
    }
    // Clamped to the out point even while that is unset: callers set the out point first.
    m_in = qMax(m_start.load(), qMin(m_in.load(), m_out.load()));
    qCDebug(Playback::lcControl) << "Set in frame:" << m_in.load();
}

void ControlInterface::setOutTime(const Media::Timecode& time)
{
    m_out = time.toFrameCount();
    const qint64 last = lastFrameNumber();
    // With start 100 and last frame 149, an out point of 100 or 200 becomes 149. One of 110 passes
    // this check, but an in point at 120 then raises it to 120.
    if (m_out <= m_start || m_out > last) {
        m_out = last;
        return;
    }
    m_out = qMax(m_in.load(), m_out.load());
    qCDebug(Playback::lcControl) << "Set out frame:" << m_out.load();
}

void ControlInterface::setStartTime(const Media::Timecode& time)
{
    m_start = time.toFrameCount();
    // The in point follows the start; the out point and duration keep their values.
    m_in = m_start.load();
}

void ControlInterface::singleFrameBack()
{
    framesBack(1);
}

void ControlInterface::singleFrameForward()
{
    framesForward(1);
}

void ControlInterface::reset()
{
    m_input.reset();
    m_in = m_out = m_start = m_duration = 0;
}

void ControlInterface::onAspectRatioChanged()
{
    const QVariant value = Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio());
    // A setting that cannot be read as a ratio gives the default-built one.
    const Media::AspectRatio ratio
        = value.canConvert<Media::AspectRatio>() ? value.value<Media::AspectRatio>() : Media::AspectRatio();
    if (m_display)
        m_display->setAspectRatio(ratio);
}

void ControlInterface::setInput(FrameInput* input)
{
    // Resetting to the pointer already held would delete the input and leave it dangling.
    if (input == m_input.get())
        return;
    m_input.reset(input);
}
