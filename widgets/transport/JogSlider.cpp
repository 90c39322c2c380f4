/*
 * Turns the knob's distance from the middle into a signed shuttle speed, and on release reports
 * speed 0 and lets the knob glide back. The slider's signals drive the slots of JogSliderImpl. The
 * glide sets the slider's value too, so onValueChanged ignores values while the time line runs.
 * Losing focus counts as a release.
 */
#include "widgets/transport/JogSlider.h"

#include "widgets/PlayerArtwork.h"
#include "widgets/WidgetsLogging.h"

#include <QtCore/QTimeLine>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <cmath>

class JogSlider::JogSliderImpl : public QObject
{
    Q_OBJECT

public:
    explicit JogSliderImpl(JogSlider* owner)
        : owner(owner)
    {}

    // Owned; deleted when the knob is taken again or a new return starts.
    QTimeLine* springBack = nullptr;
    // While this is 0 the speed is 0 too, so moving the knob reports nothing.
    double scale = 0;
    JogSlider* owner;
    double lastSpeed = 0;

    void dropSpringBack()
    {
        delete springBack;
        springBack = nullptr;
    }

public slots:
    // Deleting the time line stops a glide under way, so values count as the user's again.
    void onSliderPressed() { dropSpringBack(); }

    void onSliderReleased()
    {
        const int minimum = owner->minimum();
        const int maximum = owner->maximum();
        const int centre = minimum + (maximum - minimum) / 2;
        const int value = owner->value();
        // The time grows with the distance: in the range -100 to 100, value 50 takes 250 ms and
        // either end 500 ms. At the centre it is 0 and no time line is made.
        const int durationMs = int(std::abs(value - centre) / ((maximum - minimum) * 0.5) * 500);
        dropSpringBack();
        if (durationMs > 0) {
            springBack = new QTimeLine(durationMs, this);
            springBack->setEasingCurve(QEasingCurve::InCurve);
            // The frame numbers are slider positions, so each frame goes straight into setValue.
            springBack->setFrameRange(value, centre);
            connect(springBack, &QTimeLine::frameChanged, owner, &QSlider::setValue);
            springBack->start();
        } else {
            owner->setValue(0);
        }
        // Reset by hand because the glide does not update it. Both signals follow on every
        // release, even if the speed was already 0.
        lastSpeed = 0;
        emit owner->shuttleChanged(0.0);
        emit owner->shuttleComplete();
    }

    // Every action but a drag is undone: the knob moves only under the hand.
    void onActionTriggered(int action)
    {
        if (action != QAbstractSlider::SliderMove)
            owner->setValue(owner->value());
    }

    void onValueChanged(int value)
    {
        if (springBack && springBack->state() == QTimeLine::Running)
            return;
        const int maximum = owner->maximum();
        // Never started, used just to calculate: the distance serves as the time and the eased
        // frame as the step. Up to 100, a value of 10 gives step 2 and 100 gives step 100, so
        // control is finest near the middle. With scale 0.5 those are speeds 1 and 50.
        QTimeLine curve(qMax(1, maximum));
        curve.setEasingCurve(QEasingCurve::InCurve);
        curve.setFrameRange(0, maximum);
        const int step = curve.frameForTime(std::abs(value));
        double speed = step * scale;
        // The curve knows distances only, so the sign is put back here.
        if (value < 0)
            speed = -speed;
        qCDebug(Widgets::lcControls) << "JogSlider::onValueChanged:" << std::abs(value) << speed;
        // Neighbouring values can share a step; the same speed is not sent twice in a row.
        if (speed != lastSpeed) {
            lastSpeed = speed;
            emit owner->shuttleChanged(speed);
        }
    }
};

JogSlider::JogSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , d(std::make_unique<JogSliderImpl>(this))
{
    Widgets::initPlayerArtwork();
    setRange(-100, 100);
    setValue(0);
    connect(this, &QAbstractSlider::sliderPressed, d.get(), &JogSliderImpl::onSliderPressed);
    connect(this, &QAbstractSlider::sliderReleased, d.get(), &JogSliderImpl::onSliderReleased);
    connect(this, &QAbstractSlider::actionTriggered, d.get(), &JogSliderImpl::onActionTriggered);
    connect(this, &QAbstractSlider::valueChanged, d.get(), &JogSliderImpl::onValueChanged);
    installEventFilter(this);
}

// Defined here, where JogSliderImpl is complete, as its unique_ptr needs to delete it.
JogSlider::~JogSlider() = default;

double JogSlider::scale() const
{
    return d->scale;
}
void JogSlider::setScale(double scale)
{
    d->scale = scale;
}

bool JogSlider::isSpringingBack() const
{
    return d->springBack && d->springBack->state() == QTimeLine::Running;
}

bool JogSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::FocusOut)
        d->onSliderReleased();
    return QSlider::eventFilter(watched, event);
}

void JogSlider::wheelEvent(QWheelEvent* event)
{
    // Leaves the wheel to the parent widget instead of moving the knob.
    event->ignore();
}

void JogSlider::paintEvent(QPaintEvent*)
{
    static const QPen groovePen(QColor(63, 63, 64));
    static const QBrush grooveBrush(Qt::black);
    // Never freed: pixmaps must not outlive the application at exit.
    static const QPixmap& thumb = *new QPixmap(QStringLiteral(":/style/jog-thumb"));

    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QRect groove(8, h / 2 - 3, w - thumb.width(), 6);
    painter.setPen(groovePen);
    painter.setBrush(grooveBrush);
    painter.drawRect(groove);

    const int centreX = w / 2;
    QLinearGradient up(centreX, groove.top(), centreX, -1);
    up.setColorAt(0, QColor(80, 80, 80));
    up.setColorAt(1, QColor(53, 53, 53));
    painter.setPen(QPen(QBrush(up), 1));
    painter.drawLine(centreX, groove.top(), centreX, -1);
    QLinearGradient down(centreX, groove.bottom() + 1, centreX, h);
    down.setColorAt(0, QColor(80, 80, 80));
    down.setColorAt(1, QColor(53, 53, 53));
    painter.setPen(QPen(QBrush(down), 1));
    painter.drawLine(centreX, groove.bottom() + 1, centreX, h);

    // At least 1, so an empty range does not divide by zero.
    const int span = qMax(1, maximum() - minimum());
    // Maps the range to the travel left beside the knob. At width 220 with a knob of 20, value 0
    // gives 100 * 200 / 200 = 100, which centres the knob on 110.
    const int x = (value() - minimum()) * (w - thumb.width()) / span;
    painter.drawPixmap(x, h / 2 - thumb.height() / 2, thumb);
}

#include "JogSlider.moc"
