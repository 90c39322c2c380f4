/*
 * Draws a timecode below the track at a constant text size, whatever the slider's zoom.
 * boundingRect() computes the text's place from the scene's font and the slider's baseline, and
 * paint() draws into that same rectangle, so bounds and text stay in step.
 */
#include "widgets/timeline/TimecodeLabel.h"

#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

TimecodeLabel::TimecodeLabel(int alignment, TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv)
    : QGraphicsItem(slider)
    , m_alignment(alignment)
    , m_slider(slider)
    , m_priv(priv)
{
    setFlag(ItemIgnoresTransformations);
}

void TimecodeLabel::setTimecode(const Media::Timecode& timecode)
{
    // Called before the new value is stored, because the bounds follow the text.
    prepareGeometryChange();
    m_timecode = timecode;
    update();
}

QString TimecodeLabel::text() const
{
    return m_timecode.toString(Media::Timecode::FormatDisplay);
}

QRectF TimecodeLabel::boundingRect() const
{
    const QFont font = scene() ? scene()->font() : QFont();
    const QFontMetricsF metrics(font);
    QRectF rect = metrics.boundingRect(text());
    // The tight box can be narrower than the advance of the last glyph, which would cut it off.
    rect.setWidth(qMax(rect.width(), metrics.horizontalAdvance(text())) + 1);
    // The font's box is relative to the text baseline, so adding its height moves it below the
    // track.
    rect.translate(0, m_priv->baseline + 5 + rect.height());
    // Uses the widened box: at a width of 60, a box from 0 to 60 moves to -60 to 0.
    if (m_alignment & Qt::AlignRight)
        rect.translate(-rect.width(), 0);
    return rect;
}

void TimecodeLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (scene())
        painter->setFont(scene()->font());
    painter->setPen(QColor(168, 168, 168));
    painter->drawText(boundingRect(), int(m_alignment), text());
}

void TimecodeLabel::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->ignore();
}
