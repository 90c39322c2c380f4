#include "playback/display/SimplePlayer.h"

#include "playback/PlaybackLogging.h"
#include "playback/display/DisplayGeometry.h"

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtGui/QPainter>

class SimplePlayer::SimplePlayerPrivate
{
public:
    ~SimplePlayerPrivate() { qCDebug(Playback::lcDisplay) << "SimplePlayerPrivate::DTOR"; }

    QSize shownSize(const QSize& pictureSize, const QSize& widgetSize) const
    {
        return Playback::shownPictureSize(pictureSize, aspectRatio, Media::AspectRatio(), scaleToFit, widgetSize);
    }

    Media::AspectRatio aspectRatio;
    bool scaleToFit = false;
    QMutex lock;
    QImage unscaled;
    QImage shown;
    QColor borderColour;
};

SimplePlayer::SimplePlayer(QWidget* parent)
    : QWidget(parent)
    , d(new SimplePlayerPrivate)
{}

SimplePlayer::~SimplePlayer() = default;

void SimplePlayer::requestRepaint()
{
    // update() belongs to the main thread; the clock thread's pictures ask for it through the queue.
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void SimplePlayer::setImage(const QImage& image)
{
    const QImage copy = image.copy();
    if (d->lock.tryLock()) {
        d->unscaled = copy;
        const QSize size = d->shownSize(copy.size(), this->size());
        d->shown = size.isValid() && !copy.isNull() ? copy.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                    : copy;
        d->lock.unlock();
    }
    requestRepaint();
}

void SimplePlayer::setFrame(const Media::Picture& picture)
{
    if (picture.isNull())
        return;
    if (d->lock.tryLock()) {
        const QSize pictureSize(picture.displaySize().width(), picture.displaySize().height());
        const QSize size = d->shownSize(pictureSize, this->size());
        d->unscaled = picture.toQImage();
        d->shown = size.isValid() && !d->unscaled.isNull()
            ? d->unscaled.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            : d->unscaled;
        d->lock.unlock();
    }
    requestRepaint();
}

void SimplePlayer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (ratio == d->aspectRatio)
        return;
    d->aspectRatio = ratio;
    setImage(d->unscaled);
}

QImage SimplePlayer::grabImage()
{
    QMutexLocker locker(&d->lock);
    return d->shown.copy();
}

void SimplePlayer::setScaleToFit(bool on)
{
    if (on == d->scaleToFit)
        return;
    d->scaleToFit = on;
    setImage(d->unscaled);
}

QPointF SimplePlayer::relativePosition(const QPoint& point)
{
    QMutexLocker locker(&d->lock);
    return Playback::relativePicturePosition(point, d->shown.size(), size());
}

void SimplePlayer::setBorderColor(const QColor& colour)
{
    if (colour == d->borderColour)
        return;
    d->borderColour = colour;
    update();
}

void SimplePlayer::paintEvent(QPaintEvent*)
{
    QMutexLocker locker(&d->lock);
    if (d->shown.isNull())
        return;
    QPainter painter(this);
    const int w = d->shown.width();
    const int h = d->shown.height();
    const int x0 = (width() - w) / 2;
    const int y0 = (height() - h) / 2;
    painter.drawImage(QPoint(x0, y0), d->shown);
    if (!d->borderColour.isValid())
        return;
    painter.setPen(QPen(d->borderColour, 1));
    painter.drawLine(x0, y0, x0 + w, y0);
    painter.drawLine(x0, y0 + h - 1, x0 + w, y0 + h - 1);
    painter.drawLine(x0, y0, x0, y0 + h);
    painter.drawLine(x0 + w, y0, x0 + w, y0 + h);
}

void SimplePlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setImage(d->unscaled);
}
