/*
 * Draws a push button from pixmaps alone. The setters store the pictures in the private object,
 * which works out the fixed size and runs the animation timer; paintEvent() lays a picture chosen
 * by the button's state over an optional background. While the button is active, a frame of an
 * animation strip takes that picture's place. A strip is cut by the width of the base image at the
 * moment it is set, so setImage() has to come before setAnimateImage() and setAnimateHoverImage().
 */
#include "widgets/buttons/ImageButton.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/buttons/ImageButtonAccessible.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>

// Holds the button's pictures and state; it is a QObject so that the timer's connection ends with
// it.
class ImageButton::ImageButtonPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ImageButtonPrivate(ImageButton* owner)
        : owner(owner)
    {
        connect(&timer, &QTimer::timeout, this, &ImageButtonPrivate::onTimeout);
    }

    QPixmap image;
    QPixmap hoverImage;
    QPixmap pressedHoverImage;
    QPixmap pressedImage;
    QPixmap backgroundImage;
    QPixmap pressedBackgroundImage;
    QPixmap animateImage;
    QPixmap animateHoverImage;
    QPixmap overlayImage;
    QPixmap disabledImage;
    bool active = false;
    bool hovered = false;
    // Shared by both animation strips, so the strip set last decides the count.
    int frameCount = 0;
    int frameIndex = 0;
    QSize fixedSize;
    double scale = 1.0;
    ImageButton* owner;
    QTimer timer;

    // The background alone decides the size if there is one; otherwise it is the larger width and
    // the larger height of the two main pictures. An image of 20 x 30 with a pressed image of 24 x
    // 28 gives 24 x 30, and at scale 0.5 the button is 12 x 15.
    void resize()
    {
        QSize natural;
        if (!backgroundImage.isNull())
            natural = backgroundImage.size();
        else
            natural = pressedImage.size().expandedTo(image.size()).expandedTo(QSize(0, 0));
        fixedSize = QSize(qRound(natural.width() * scale), qRound(natural.height() * scale));
        owner->setFixedSize(fixedSize);
        owner->setMaximumSize(fixedSize);
        owner->updateGeometry();
    }

    // Cuts `strip` into cells as wide as `image` and paces the timer so that one pass lasts a second.
    void setUpAnimation(const QPixmap& strip)
    {
        // The image width is the divisor below, so without an image nothing can be cut.
        if (image.isNull() || strip.isNull()) {
            timer.stop();
            owner->update();
            return;
        }
        // A strip of 256 pixels over an image of 32 gives 8 frames, each shown for 125 ms.
        frameCount = strip.width() / image.width();
        if (image.width() * frameCount != strip.width())
            qCWarning(Widgets::lcButtons) << "ImageButton::setAnimateImage - size mismatch:" << image.width() << "into"
                                          << strip.width() << "is non-integer";
        frameIndex = 0;
        // A timer already running at the right interval is left alone, so a second strip with as
        // many frames does not disturb its beat.
        if (frameCount > 1 && (!timer.isActive() || timer.interval() != 1000 / frameCount))
            timer.start(1000 / frameCount);
        owner->update();
    }

    // The pixmap that stands for the button's state, and whether it is veiled as checked.
    QPixmap foreground(bool* veil) const
    {
        *veil = false;
        const auto pressedOrImage = [this] {
            if (pressedImage.isNull())
                return image;
            return hovered && !pressedHoverImage.isNull() ? pressedHoverImage : pressedImage;
        };
        // The order of these tests is the precedence: active first, then down, checked and
        // disabled. A disabled button that is checked therefore still shows its pressed picture.
        if (active)
            return pressedImage.isNull() ? image : pressedImage;
        if (owner->isDown() && !owner->isCheckable())
            return pressedOrImage();
        if (owner->isChecked()) {
            *veil = pressedImage.isNull();
            return pressedOrImage();
        }
        if (!owner->isEnabled())
            return disabledImage.isNull() ? image : disabledImage;
        if (!hovered)
            return image;
        // Down can only mean a checkable, unchecked button here, as the other cases have returned
        // above.
        if (!pressedHoverImage.isNull() && owner->isDown())
            return pressedHoverImage;
        return hoverImage.isNull() ? image : hoverImage;
    }

public slots:
    void onTimeout()
    {
        // The timer also runs while the button is inactive; those ticks are dropped, so the
        // animation goes on from the frame where it stopped. The second test keeps the remainder
        // below from dividing by zero.
        if (!active || frameCount == 0)
            return;
        frameIndex = (frameIndex + 1) % frameCount;
        owner->update();
    }
};

ImageButton::ImageButton(QWidget* parent)
    : QPushButton(parent)
    , d(std::make_unique<ImageButtonPrivate>(this))
{
    ImageButtonAccessible::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ImageButton::~ImageButton() = default;

QPixmap ImageButton::pressedImage() const
{
    return d->pressedImage;
}
QPixmap ImageButton::image() const
{
    return d->image;
}
QPixmap ImageButton::backgroundImage() const
{
    return d->backgroundImage;
}
QPixmap ImageButton::pressedBackgroundImage() const
{
    return d->pressedBackgroundImage;
}
QPixmap ImageButton::hoverImage() const
{
    return d->hoverImage;
}
QPixmap ImageButton::pressedHoverImage() const
{
    return d->pressedHoverImage;
}
QPixmap ImageButton::animateImage() const
{
    return d->animateImage;
}
QPixmap ImageButton::animateHoverImage() const
{
    return d->animateHoverImage;
}
QPixmap ImageButton::overlayImage() const
{
    return d->overlayImage;
}
QPixmap ImageButton::disabledImage() const
{
    return d->disabledImage;
}
double ImageButton::scale() const
{
    return d->scale;
}

void ImageButton::setPressedImage(const QPixmap& pixmap)
{
    d->pressedImage = pixmap;
    d->resize();
    update();
}

void ImageButton::setImage(const QPixmap& pixmap)
{
    d->image = pixmap;
    d->resize();
    update();
}

void ImageButton::setBackgroundImage(const QPixmap& pixmap)
{
    d->backgroundImage = pixmap;
    d->resize();
    update();
}

void ImageButton::setPressedBackgroundImage(const QPixmap& pixmap)
{
    d->pressedBackgroundImage = pixmap;
    d->resize();
    update();
}

void ImageButton::setHoverImage(const QPixmap& pixmap)
{
    d->hoverImage = pixmap;
    // Moves without a button held reach mouseMoveEvent() only with mouse tracking, so it is on
    // just while a hover picture is set.
    setAttribute(Qt::WA_MouseTracking, !pixmap.isNull());
    update();
}

void ImageButton::setPressedHoverImage(const QPixmap& pixmap)
{
    d->pressedHoverImage = pixmap;
    update();
}

void ImageButton::setAnimateImage(const QPixmap& pixmap)
{
    d->animateImage = pixmap;
    d->setUpAnimation(pixmap);
}

void ImageButton::setAnimateHoverImage(const QPixmap& pixmap)
{
    d->animateHoverImage = pixmap;
    d->setUpAnimation(pixmap);
}

void ImageButton::setOverlayImage(const QPixmap& pixmap)
{
    d->overlayImage = pixmap;
}

void ImageButton::setDisabledImage(const QPixmap& pixmap)
{
    d->disabledImage = pixmap;
    update();
}

void ImageButton::setScale(double scale)
{
    if (scale == d->scale)
        return;
    d->scale = scale;
    d->resize();
    update();
}

void ImageButton::setActive(bool active)
{
    if (active == d->active)
        return;
    d->active = active;
    update();
    // What the lit picture says, a screen reader hears as the pressed state.
    QAccessible::State changed;
    // The event names the states that changed, not their new values, so pressed is set when the
    // button goes inactive as well.
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool ImageButton::isActive() const
{
    return d->active;
}
int ImageButton::frameIndex() const
{
    return d->frameIndex;
}
int ImageButton::frameCount() const
{
    return d->frameCount;
}
// An inactive button still reports the interval, since setActive() leaves the timer alone; 0 means
// the timer is stopped.
int ImageButton::frameIntervalMs() const
{
    return d->timer.isActive() ? d->timer.interval() : 0;
}

QSize ImageButton::sizeHint() const
{
    return d->fixedSize;
}

void ImageButton::enterEvent(QEvent* event)
{
    d->hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    d->hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    // The application style gives every push button WA_Hover, so under it any move marks the
    // button hovered, a move with the button held outside it too.
    const bool hovered = testAttribute(Qt::WA_Hover);
    if (hovered != d->hovered) {
        d->hovered = hovered;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

// QPushButton's own painting is not called, so no frame, text or icon of the style appears.
void ImageButton::paintEvent(QPaintEvent*)
{
    QPixmap background = d->backgroundImage;
    if (isEnabled() && (isDown() || isChecked() || d->active) && !d->pressedBackgroundImage.isNull())
        background = d->pressedBackgroundImage;
    bool veil = false;
    const QPixmap foreground = d->foreground(&veil);

    QPainter painter(this);
    if (d->scale != 1.0)
        painter.scale(d->scale, d->scale);
    QPointF offset;
    if (!background.isNull()) {
        // In pixmap coordinates: the scaled painter makes it fill the fixed size.
        painter.drawPixmap(QPointF(0, 0), background);
        // Centres the picture: one of 24 x 20 on a background of 40 x 40 starts at (8, 10).
        offset = QPointF((background.width() - foreground.width()) * 0.5,
                         (background.height() - foreground.height()) * 0.5);
    }
    const QPixmap* strip = nullptr;
    if (d->active && d->hovered && !d->animateHoverImage.isNull())
        strip = &d->animateHoverImage;
    else if (d->active && !d->animateImage.isNull())
        strip = &d->animateImage;
    // The cells are as wide as the picture standing for the state, while the frames were counted
    // by the width of the base image, so the two widths have to agree. At 32 pixels, frame 3
    // starts at x = 96.
    if (strip)
        painter.drawPixmap(offset, *strip,
                           QRectF(foreground.width() * d->frameIndex, 0, foreground.width(), foreground.height()));
    else
        painter.drawPixmap(offset, foreground);
    if (veil) {
        painter.setBrush(QColor(255, 255, 255, 128));
        painter.drawRect(QRect(QPoint(0, 0), foreground.size()));
    }
}

#include "ImageButton.moc"
