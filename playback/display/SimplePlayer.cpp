/*
 * Shows pictures with plain QPainter drawing, on two threads that meet at one lock. setFrame
 * leaves a copy of the picture as pending and asks for a repaint; whoever needs the image next
 * converts it to a QImage, scales it to the shown size and keeps both results. A change of ratio,
 * scaling or widget size scales the kept unscaled image anew through setImage.
 */
#include "playback/display/SimplePlayer.h"

#include "media/picture/OwnedPicture.h"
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

    // Converts the picture the clock handed over last, if not yet done; the lock is held.
    void convertPendingLocked(const QSize& widgetSize)
    {
        // Clearing pending at the end makes a second call return here, so that a repaint without a
        // new picture costs no conversion.
        if (pending.isNull())
            return;
        const Media::Picture picture = pending.picture();
        const QSize pictureSize(picture.displaySize().width(), picture.displaySize().height());
        const QSize size = shownSize(pictureSize, widgetSize);
        unscaled = picture.toQImage();
        // The fast transformation keeps the cost per played picture low; setImage uses the smooth
        // one. Without a valid size the picture is shown unscaled.
        shown = size.isValid() && !unscaled.isNull()
            ? unscaled.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            : unscaled;
        pending = Media::OwnedPicture();
    }

    Media::AspectRatio aspectRatio;
    bool scaleToFit = false;
    // Guards pending, unscaled and shown.
    QMutex lock;
    // The clock thread only copies its picture: the conversion, far longer, is left to whoever needs
    // the image first (mostly the paint on the main thread), so that the clock goes on with the next
    // command at once and a picture replaced before it is painted is never converted.
    Media::OwnedPicture pending;
    // Kept at the picture's own size so that a new layout is scaled from the full pixels, not from
    // an image already scaled.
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
    // A deep copy, as a QImage may wrap memory that its caller writes again.
    const QImage copy = image.copy();
    if (d->lock.tryLock()) {
        // A picture still pending would otherwise be converted at the next paint and replace the
        // image set here.
        d->pending = Media::OwnedPicture();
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
    // Copied before the lock is taken, so that the lock is held just for the handover.
    Media::OwnedPicture copy(picture);
    // The calling thread does not wait for a paint or a conversion that holds the lock: the
    // picture is then passed over and the last one kept stays.
    if (d->lock.tryLock()) {
        d->pending = copy;
        d->lock.unlock();
    }
    requestRepaint();
}

void SimplePlayer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (ratio == d->aspectRatio)
        return;
    d->aspectRatio = ratio;
    // convertedImage has released the lock by the time setImage tries to take it.
    setImage(convertedImage());
}

QImage SimplePlayer::convertedImage()
{
    QMutexLocker locker(&d->lock);
    d->convertPendingLocked(size());
    return d->unscaled;
}

QImage SimplePlayer::grabImage()
{
    QMutexLocker locker(&d->lock);
    d->convertPendingLocked(size());
    return d->shown.copy();
}

void SimplePlayer::setScaleToFit(bool on)
{
    if (on == d->scaleToFit)
        return;
    d->scaleToFit = on;
    setImage(convertedImage());
}

QPointF SimplePlayer::relativePosition(const QPoint& point)
{
    QMutexLocker locker(&d->lock);
    d->convertPendingLocked(size());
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
    // Held until the drawing is done, so that shown keeps its size and pixels between the layout
    // and the border.
    QMutexLocker locker(&d->lock);
    d->convertPendingLocked(size());
    if (d->shown.isNull())
        return;
    QPainter painter(this);
    const int w = d->shown.width();
    const int h = d->shown.height();
    // Centred: an image 640 wide in a widget 800 wide starts at 80.
    const int x0 = (width() - w) / 2;
    const int y0 = (height() - h) / 2;
    painter.drawImage(QPoint(x0, y0), d->shown);
    // A default QColor is invalid, so no border is drawn until a colour is set.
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
    setImage(convertedImage());
}
