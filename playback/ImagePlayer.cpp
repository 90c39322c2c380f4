/*
 * Draws a still once and hands it to the base FilePlayer through an ImageInput, so that a picture
 * can stand for a whole period. setClip() writes a text on the still and takes the period from the
 * clip; setSize() makes a plain black one and keeps the period already set. Both call reset()
 * before setting the input and end in updatePeriod(), which passes duration, marks, start and rate
 * to the base.
 */
#include "playback/ImagePlayer.h"

#include "playback/ImageInput.h"
#include "playback/PlaybackLogging.h"
#include "records/essence/VideoEssenceData.h"

#include <QtGui/QPainter>

namespace {

constexpr int maxSourceSide = 16384;

QImage blackStill(const Media::FrameSize& size)
{
    QImage still(ImagePlayer::stillSize(size), QImage::Format_RGB32);
    still.fill(Qt::black);
    return still;
}

} // namespace

ImagePlayer::ImagePlayer(MediaPlayerWidget* display, QObject* parent)
    : FilePlayer(display, parent)
{}

ImagePlayer::~ImagePlayer()
{
    qCDebug(Playback::lcPlayers) << "ImagePlayer DTOR";
    m_clip.reset();
}

QSize ImagePlayer::stillSize(const Media::FrameSize& size)
{
    int width = size.width();
    int height = size.height();
    // The size comes from a clip record: checked before anything is allocated.
    if (width < 1 || height < 1 || width > maxSourceSide || height > maxSourceSide) {
        qCWarning(Playback::lcPlayers) << "ImagePlayer: frame size out of range:" << width << "x" << height;
        width = 1920;
        height = 1080;
    }
    // 1920 x 1080 gives 480 x 270 and 1280 x 720 gives 640 x 360; qMax keeps a side of 1, which
    // would divide to 0, at one pixel.
    const int divisor = width < 1440 ? 2 : 4;
    return QSize(qMax(1, width / divisor), qMax(1, height / divisor));
}

void ImagePlayer::setClip(Quarn::ClipPtr clip)
{
    reset();
    // Set after reset(), which would clear it.
    m_clip = clip;
    if (!clip || !clip->isValid()) {
        emit stateChanged(Closed);
        return;
    }
    // Sound alone has no picture to be missing: its still says so and names the sound, at the 1920 x 1080 of a
    // sequence's first blank picture, having no size of its own.
    const bool soundOnly = !clip->hasVideo() && clip->hasAudio();
    QImage still = blackStill(soundOnly ? Media::FrameSize(1920, 1080) : clip->videoEssenceData().size());
    const QString text = (clip->statusFlags() & Quarn::Clip::StatusRecording) ? tr("Capture in progress")
        : soundOnly ? tr("Sound only") + QLatin1Char('\n') + clip->displayName()
                    : tr("No proxy file");
    {
        // The block ends the painter, so painting is finished before the still is handed on.
        QPainter painter(&still);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        painter.drawText(still.rect(), Qt::AlignCenter, text);
    }
    setInput(new ImageInput(still));
    // Assigned directly: setPeriod() would skip updatePeriod() for a clip with the same period as
    // before.
    m_period = Media::TimecodePeriod(clip->startTimecode(), clip->endTimecode());
    updatePeriod();
}

void ImagePlayer::setPeriod(Media::TimecodePeriod period)
{
    if (period == m_period)
        return;
    m_period = period;
    updatePeriod();
}

void ImagePlayer::setSize(Media::FrameSize size)
{
    if (size == m_size)
        return;
    reset();
    m_size = size;
    setInput(new ImageInput(blackStill(size)));
    updatePeriod();
}

void ImagePlayer::reset()
{
    FilePlayer::reset();
    m_clip.reset();
}

void ImagePlayer::updatePeriod()
{
    // The period's end is its last frame.
    const qint64 frames = m_period.frameCountInclusive();
    // Frames 1000 to 1099 give duration 100, in 0, out 99 and start 1000: the marks count from the
    // still's first frame.
    setDuration(frames);
    setInFrame(0);
    setOutFrame(frames - 1);
    setStart(m_period.start().toFrameCount());
    setRate(m_period.start().frameRate());
}
