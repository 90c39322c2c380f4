/*
 * Computes a scroll area's least size from its widget's needs and the limits given at
 * construction.
 */
#include "widgets/containers/YieldingScrollArea.h"

#include <QtWidgets/QScrollBar>

#include <algorithm>

YieldingScrollArea::YieldingScrollArea(QWidget* parent, const QSize& least)
    : QScrollArea(parent)
    , m_least(least)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // With no least height the hint already covers the full content, so no vertical bar is wanted.
    if (m_least.height() <= 0)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

QSize YieldingScrollArea::minimumSizeHint() const
{
    QSize least = QScrollArea::minimumSizeHint();
    if (!widget())
        return least;
    const QSize content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const int frames = 2 * frameWidth();
    // Room for the scroll bar across, which shows whenever the widget is cut at the side.
    const int tall = content.height() + horizontalScrollBar()->sizeHint().height() + frames;
    // With a least height of 120 and a scroll bar of 16, frameless content 200 high gives min(120,
    // 216) = 120, and content 60 high gives 76.
    least.setHeight(m_least.height() > 0 ? std::min(m_least.height(), tall) : tall);
    if (m_least.width() > 0)
        least.setWidth(std::min(m_least.width(), content.width() + verticalScrollBar()->sizeHint().width() + frames));
    return least;
}
