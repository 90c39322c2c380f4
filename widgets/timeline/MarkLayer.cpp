/*
 * Paints the marks of one stacking side into a pixmap kept by the layer, then copies that pixmap
 * to the view. The pixmap is redrawn only when its size, pixel ratio, world transform or the
 * shared marksGeneration counter differs from the last redraw, so a changed mark shows up here
 * only once that counter has moved. The sign of a mark's z value decides which side draws it.
 */
#include "widgets/timeline/MarkLayer.h"

#include "widgets/timeline/Mark.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtGui/QPainter>

#include <limits>

MarkLayer::MarkLayer(Side side, TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv)
    : QGraphicsItem(slider)
    , m_side(side)
    , m_slider(slider)
    , m_priv(priv)
{
    // Presses go to the marks' items and the slider below.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    if (side == Back)
        setZValue(std::numeric_limits<double>::lowest());
}

QRectF MarkLayer::boundingRect() const
{
    return m_slider->boundingRect();
}

void MarkLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPaintDevice* device = painter->device();
    if (!device || device->width() <= 0 || device->height() <= 0)
        return;
    const qreal ratio = device->devicePixelRatioF();
    const QSize size = QSize(device->width(), device->height()) * ratio;
    const QTransform world = painter->worldTransform();
    if (!m_painted || m_pixmap.size() != size || !qFuzzyCompare(m_pixmap.devicePixelRatioF(), ratio)
        || m_transform != world || m_generation != m_priv->marksGeneration) {
        if (m_pixmap.size() != size)
            m_pixmap = QPixmap(size);
        // The ratio is set before the painter opens, so marks are drawn in logical pixels on a
        // full-resolution pixmap.
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter layer(&m_pixmap);
        layer.setRenderHints(painter->renderHints());
        // Children come in stacking order; a mark ignores the view's scale, as its item would.
        const QList<QGraphicsItem*> children = m_slider->childItems();
        for (QGraphicsItem* child : children) {
            auto* mark = qobject_cast<Mark*>(child->toGraphicsObject());
            if (!mark || !mark->paintedBySlider() || !mark->isVisible() || (mark->zValue() < 0) != (m_side == Back))
                continue;
            // Only the position goes through the view's transform: at 4 pixels per frame and an
            // offset of 10, a mark at frame 25 starts at pixel 110.
            const QPointF origin = world.map(mark->pos());
            const QTransform toDevice = QTransform::fromTranslate(origin.x(), origin.y());
            // A mark without bounds is neither drawn nor hit, as an item.
            if (mark->boundingRect().isEmpty())
                continue;
            layer.save();
            layer.setTransform(toDevice);
            layer.setOpacity(mark->effectiveOpacity());
            // Mark::paint() gets no option and no widget here, so it must not depend on them.
            mark->paint(&layer, nullptr, nullptr);
            layer.restore();
        }
        m_transform = world;
        m_generation = m_priv->marksGeneration;
        m_painted = true;
    }
    painter->save();
    // The pixmap already holds device positions; with the transform left on, it would be applied
    // twice.
    painter->resetTransform();
    painter->drawPixmap(0, 0, m_pixmap);
    painter->restore();
}
