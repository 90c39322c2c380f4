#include "ingest/preview/Display.h"

#include "ingest/IngestLogging.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/display/GLDisplay.h"
#include "playback/live/SocketInput.h"

#include <QtCore/QEvent>
#include <QtNetwork/QTcpSocket>

namespace Ingest {

namespace {

void warnDisplayOnly()
{
    qCWarning(lcPreview) << "Display only";
}

// `hint` is the live input's (null when `on` is off).
void keepLinesOfSmallPictures(MediaPlayerWidget* widget, bool on, const std::shared_ptr<Playback::DrawnSizeHint>& hint)
{
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (auto* gl = dynamic_cast<GLDisplay*>(child)) {
            gl->setFieldsOnlyWhenTallEnough(on);
            // The live input writes each picture into a block no stored frame holds: the display keeps
            // the picture rather than copying it on the clock's thread. File players reuse theirs.
            gl->setPicturesShared(on);
            // The input scales its pictures to the size they are drawn at.
            gl->setDrawnSizeHint(on ? hint : nullptr);
        }
    }
}

} // namespace

Display::Display(MediaPlayerWidget* player, QObject* parent)
    : ControlInterface(player, parent)
{}

Display::~Display()
{
    qCDebug(lcPreview) << "IngestDisplay DTOR";
    if (m_followed) {
        m_followed->removeEventFilter(this);
        keepLinesOfSmallPictures(m_followed, false, nullptr);
    }
}

bool Display::eventFilter(QObject* watched, QEvent* event)
{
    // A display made after the streams opened arrives as a polished child.
    if (watched == m_followed && (event->type() == QEvent::Resize || event->type() == QEvent::ChildPolished))
        followShownSize();
    return ControlInterface::eventFilter(watched, event);
}

void Display::followShownSize()
{
    MediaPlayerWidget* widget = m_followed;
    SocketInput* live = socketInput();
    if (!widget || !live)
        return;
    const qreal ratio = widget->devicePixelRatioF();
    // The display lays pictures out in the widget's own pixels: where those are not the screen's, a
    // picture scaled to them would lose the detail the screen shows.
    keepLinesOfSmallPictures(widget, true, qFuzzyCompare(ratio, 1.0) ? live->drawnSizeHint() : nullptr);
    live->setShownSize(QSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio)));
}

Media::Timecode Display::currentTime()
{
    SocketInput* live = socketInput();
    return live ? live->timecode() : ControlInterface::currentTime();
}

Media::FrameRate Display::frameRate()
{
    SocketInput* live = socketInput();
    return live ? live->frameRate() : Media::FrameRate();
}

void Display::toStart()
{
    warnDisplayOnly();
}

void Display::toEnd()
{
    warnDisplayOnly();
}

void Display::rewind()
{
    warnDisplayOnly();
}

void Display::forward()
{
    warnDisplayOnly();
}

void Display::framesBack(int n)
{
    Q_UNUSED(n)
    warnDisplayOnly();
}

void Display::framesForward(int n)
{
    Q_UNUSED(n)
    warnDisplayOnly();
}

void Display::stop()
{
    warnDisplayOnly();
}

void Display::play()
{
    warnDisplayOnly();
}

void Display::shuttle(double speed)
{
    Q_UNUSED(speed)
    warnDisplayOnly();
}

void Display::seek(const Media::Timecode& time)
{
    Q_UNUSED(time)
    warnDisplayOnly();
}

void Display::jog(int framerate)
{
    Q_UNUSED(framerate)
    warnDisplayOnly();
}

bool Display::record()
{
    warnDisplayOnly();
    return false;
}

void Display::openStreams(std::unique_ptr<QTcpSocket> video, std::unique_ptr<QTcpSocket> audio)
{
    // The record parser paces frames by the sound when it has a sound stream: a sound stream that never
    // connected would hold every picture back.
    auto* input = new SocketInput(video.release(), audio.release());
    setInput(input);
    setInFrame(0);
    setOutFrame(0);
    setDuration(0);
    if (MediaPlayerWidget* widget = display()) {
        if (!m_followed) {
            m_followed = widget;
            widget->installEventFilter(this);
        }
        // A live picture every frame: drawn in a window of its own, it costs no compose of the main
        // window (nothing is drawn over the player's picture, and its input reaches the widget still).
        widget->setOpenGlWindow(true);
        // Converted once on the input's thread, Motion JPEG pictures are drawn as they come: a plain copy
        // or scale of a texture, which llvmpipe draws on its fast path where the YCbCr shader runs per
        // pixel.
        input->setBgraPictures(true);
        followShownSize();
        widget->startLoop();
    }
}

SocketInput* Display::socketInput()
{
    return dynamic_cast<SocketInput*>(input());
}

} // namespace Ingest
