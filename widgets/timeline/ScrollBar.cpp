/*
 * Draws the visible frame range as a thumb on a groove and turns mouse input into moves and zooms
 * of the slider. setVisibleRange() sets the thumb from outside, while dragging and paging change
 * the range here and shift the slider to match. A press only stores a momentum in frames; the
 * release applies it, unless a move in between has cleared it.
 */
#include "widgets/timeline/ScrollBar.h"

#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsSceneWheelEvent>
#include <QtWidgets/QGraphicsView>

#include <cmath>

ScrollBar::ScrollBar(TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv)
    : m_slider(slider)
    , m_priv(priv)
{
    setZValue(100);
    setAcceptHoverEvents(true);
    setFlag(ItemIsFocusable);
    setOpacity(0.5);
    m_visibleEnd = frames();
}

ScrollBar::~ScrollBar()
{
    // The check leaves the pointer alone if another bar has taken this one's place. The slider's
    // private data must still exist at this point.
    if (m_priv->scrollBar == this)
        m_priv->scrollBar = nullptr;
}

double ScrollBar::frames() const
{
    return m_priv->inclusiveFrames();
}

void ScrollBar::setVisibleRange(double a, double b)
{
    const double n = frames();
    // The start is limited first because it is the lower bound for the end. With n = 100, a range
    // of -5 to 150 becomes -1 to 101 and hides the bar, while 20 to 60 shows it; a width of 99.6
    // rounds to 100 and hides it too.
    m_visibleStart = qBound(-1.0, a, n + 1);
    m_visibleEnd = qBound(m_visibleStart, b, n + 1);
    setVisible(qRound(m_visibleEnd - m_visibleStart) < n);
    update();
}

QRectF ScrollBar::boundingRect() const
{
    const double n = frames();
    return m_hovered ? QRectF(0, -5, n, 19) : QRectF(0, 0, n, 2);
}

void ScrollBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double n = frames();
    const double h = m_hovered ? 14 : 2;
    const double top = m_hovered ? -5 : 0;
    painter->setPen(Qt::NoPen);
    painter->fillRect(QRectF(0, 0, n, h), QColor(128, 128, 128));
    painter->fillRect(QRectF(m_visibleStart, top, m_visibleEnd - m_visibleStart, h - top), QColor(255, 255, 0));
}

void ScrollBar::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // Must come before m_hovered changes, since boundingRect() depends on it and the scene needs
    // the old bounds.
    prepareGeometryChange();
    m_hovered = true;
    update();
    event->accept();
}

void ScrollBar::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    prepareGeometryChange();
    m_hovered = false;
    update();
    event->accept();
}

void ScrollBar::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const double x = event->pos().x();
    m_outsidePress = false;
    // With 20 to 40 visible, a press at 90 stores (90 - 30) / 3 = 20 frames. A press inside the
    // thumb but off its centre also stores one, so a plain click there nudges the view.
    m_momentum = event->button() == Qt::RightButton ? 0.0 : (x - (m_visibleStart + m_visibleEnd) / 2) / 3;
    m_outsidePress = x < m_visibleStart || x > m_visibleEnd;
    event->accept();
}

void ScrollBar::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    m_momentum = 0.0;
    if (m_outsidePress) {
        event->ignore();
        return;
    }
    const double n = frames();
    const double width = m_visibleEnd - m_visibleStart;
    const double c = m_visibleStart + (event->pos().x() - event->lastPos().x());
    // The width is kept at both ends. With n = 100 and a width of 20, dragging past the left end
    // gives -1 to 19, and past the right end 81 to 101.
    double end = c <= 0 ? width - 1 : c + width;
    double start = 0;
    if (end > n) {
        end = n + 1;
        start = end - width;
    } else {
        start = c <= 0 ? -1 : c;
    }
    m_visibleStart = start;
    m_visibleEnd = end;
    // A start of -1 counts as frame 0 when the slider is placed.
    m_slider->setPos(m_slider->x() - m_priv->sceneX(qMax(0.0, start)), m_slider->y());
    m_slider->update();
    update();
    event->accept();
}

void ScrollBar::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (std::abs(m_momentum) > 0.1) {
        const double n = frames();
        double momentum = m_momentum;
        // Paging stops at the ends: with 2 to 42 visible, a momentum of -7.3 is cut to -2. A start
        // of -1 gives 0 here, not a step forward.
        if (m_visibleStart + momentum < 0)
            momentum = -qMax(0.0, m_visibleStart);
        if (m_visibleEnd + momentum > n)
            momentum = n - m_visibleEnd;
        // The difference of two scene positions is a distance, free of any offset they share.
        const double pixels = m_priv->sceneX(momentum) - m_priv->sceneX(0);
        m_slider->setPos(m_slider->x() - pixels, m_slider->y());
        m_visibleStart += momentum;
        m_visibleEnd += momentum;
        m_slider->update();
        update();
    }
    if (event->button() == Qt::RightButton && m_priv->period.isValid())
        m_slider->animateZoom(1.0, 0, int(m_priv->period.frameCount()));
    m_momentum = 0.0;
    event->accept();
}

void ScrollBar::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // This is 1.2 to the power of delta / 120: one notch of 120 zooms by 1.2, and a notch back
    // undoes it.
    const double factor = std::pow(1.2, event->delta() * 24.0 / 2880.0);
    const double anchor = m_slider->mapFromScene(event->scenePos()).x();
    m_slider->zoomAround(anchor, m_slider->zoom() * factor);
    event->accept();
}
