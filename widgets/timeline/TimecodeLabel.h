#pragma once

#include "media/time/Timecode.h"
#include "widgets/timeline/TimelineSlider.h"

#include <QtWidgets/QGraphicsItem>

// The start or end timecode printed under an end of the track; the end label is right-aligned so that
// it ends at its position. Presses pass through to the slider.
class TimecodeLabel : public QGraphicsItem
{
public:
    TimecodeLabel(int alignment, TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv);

    Media::Timecode timecode() const { return m_timecode; }
    void setTimecode(const Media::Timecode& timecode);
    QString text() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int m_alignment;
    Media::Timecode m_timecode;
    TimelineSlider* m_slider;
    TimelineSlider::TimelineSliderPrivate* m_priv;
};
