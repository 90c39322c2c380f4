/*
 * Paints a vertical slider from two pictures, a tick scale and a knob, while QSlider keeps the
 * value and handles input.
 */
#include "widgets/sound/LevelSlider.h"

#include "widgets/PlayerArtwork.h"

#include <QtGui/QPainter>

LevelSlider::LevelSlider(QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    Widgets::initPlayerArtwork();
    m_ticks = QPixmap(QStringLiteral(":/style/volume-ticks"));
    m_knob = QPixmap(QStringLiteral(":/style/volume-thumb"));
    setRange(0, 100);
    setSingleStep(10);
    setValue(100);
}

QSize LevelSlider::sizeHint() const
{
    return m_ticks.size();
}
QSize LevelSlider::minimumSizeHint() const
{
    return m_ticks.size();
}

void LevelSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_ticks);
    const int span = qMax(1, maximum() - minimum());
    // Lift of the knob from the bottom: value 50 of 0 to 100, height 119 and a knob 19 high give
    // 50 * 100 / 100 = 50.
    const int k = (value() - minimum()) * (height() - m_knob.height()) / span;
    painter.drawPixmap(width() / 2 - m_knob.width() / 2, height() - k - m_knob.height(), m_knob);
}
