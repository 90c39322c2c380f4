#pragma once

#include "widgets/timeline/TimelineSlider.h"

#include <QtWidgets/QGraphicsItem>

// The thin bar along the bottom of the timeline view: the groove is the whole period, the thumb the
// visible frames. Shown only while frames lie outside the view. Dragging the thumb scrolls, a press
// beside it pages by a third of the distance to the thumb's centre, the right button zooms back out
// and the wheel zooms about the frame under the pointer. x counts frames.
class ScrollBar : public QGraphicsItem
{
public:
    ScrollBar(TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv);
    // The scene may delete the bar before the slider: the slider then stops using it.
    ~ScrollBar() override;

    // Limits a to -1 ... n + 1 and b to a ... n + 1 (n the inclusive frame count) and shows the bar
    // when fewer than n frames are visible.
    void setVisibleRange(double a, double b);
    double visibleStart() const { return m_visibleStart; }
    double visibleEnd() const { return m_visibleEnd; }
    bool isHovered() const { return m_hovered; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    double frames() const;

    TimelineSlider* m_slider;
    TimelineSlider::TimelineSliderPrivate* m_priv;
    double m_visibleStart = 0.0;
    double m_visibleEnd = 0.0;
    bool m_hovered = false;
    double m_momentum = 0.0;
    bool m_outsidePress = false;
};
