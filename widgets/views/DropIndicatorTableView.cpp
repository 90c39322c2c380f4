/*
 * Tracks a drag through the enter, move, leave and drop events and paints a line over the table.
 * dragMoveEvent works out the rectangle, and paintEvent draws at its bottom edge while m_dragging
 * is set.
 */
#include "widgets/views/DropIndicatorTableView.h"

#include <QtGui/QDragMoveEvent>
#include <QtGui/QPainter>
#include <QtGui/QPen>

DropIndicatorTableView::DropIndicatorTableView(QWidget* parent)
    : QTableView(parent)
{
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Turns off Qt's own indicator, which would otherwise appear beside the line drawn here.
    setDropIndicatorShown(false);
}

void DropIndicatorTableView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragging = true;
    QTableView::dragEnterEvent(event);
}

void DropIndicatorTableView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragging = true;
    QTableView::dragMoveEvent(event);
    QModelIndex index = indexAt(event->pos());
    // A point on no cell counts as the last row: with 3 rows that is row 2. An empty model leaves
    // the index invalid, the rectangle null and the line undrawn.
    if (!index.isValid() && viewport()->rect().contains(event->pos()) && model() && model()->rowCount(rootIndex()) > 0)
        index = model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex());
    const QRect indicator = index.isValid() ? visualRect(index) : QRect();
    // Move events come in quick succession, so a repaint is asked for only when the target
    // changes.
    if (indicator != m_indicator) {
        m_indicator = indicator;
        viewport()->update();
    }
}

void DropIndicatorTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragging = false;
    viewport()->update();
    QTableView::dragLeaveEvent(event);
}

void DropIndicatorTableView::dropEvent(QDropEvent* event)
{
    m_dragging = false;
    viewport()->update();
    QTableView::dropEvent(event);
}

void DropIndicatorTableView::paintEvent(QPaintEvent* event)
{
    // The cells are painted first so that the line lies on top of them.
    QTableView::paintEvent(event);
    if (!m_dragging || m_indicator.isNull())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(QBrush(Qt::gray), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(0, m_indicator.bottom(), viewport()->width(), m_indicator.bottom());
}
