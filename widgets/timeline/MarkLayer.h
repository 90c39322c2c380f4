#pragma once

#include "widgets/timeline/TimelineSlider.h"

#include <QtGui/QPixmap>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsItem>

// The slider's markers, log entries, sequence entries and ranges come in thousands, and the playhead
// passes over them many times a second. Their items take presses and hovers but paint nothing; two
// layers paint them instead, each into one device pixmap redrawn only when a mark, the view's
// transformation or the device changes. The back layer holds the marks stacked below the slider's
// other children (negative z), the front layer, stacked after the playhead, trims and labels, the rest:
// the same order as the items would paint.
class MarkLayer : public QGraphicsItem
{
public:
    enum Side { Back, Front };

    MarkLayer(Side side, TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv);

    // The layer covers the slider's track: called before that changes.
    void refreshGeometry() { prepareGeometryChange(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    Side m_side;
    TimelineSlider* m_slider;
    TimelineSlider::TimelineSliderPrivate* m_priv;
    QPixmap m_pixmap;
    QTransform m_transform;
    quint64 m_generation = 0;
    bool m_painted = false;
};
