/*
 * Remembers one row as a persistent index, which follows the row when others are inserted or
 * removed, and marks it while drawing.
 */
#include "widgets/views/HighlightedTreeView.h"

#include <QtWidgets/QStyle>

HighlightedTreeView::HighlightedTreeView(QWidget* parent)
    : QTreeView(parent)
{
    connect(this, &QAbstractItemView::activated, this, &HighlightedTreeView::highlightRow);
}

void HighlightedTreeView::highlightRow(const QModelIndex& index)
{
    // Kept before it is overwritten, so that both the old and the new position can be refreshed.
    const QModelIndex previous = m_highlighted;
    m_highlighted = index;
    if (previous.isValid())
        dataChanged(previous, previous);
    if (index.isValid())
        dataChanged(index, index);
}

void HighlightedTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem rowOption(option);
    // Activating any cell of a row highlights the whole row.
    if (m_highlighted.isValid() && index.row() == m_highlighted.row() && index.parent() == m_highlighted.parent())
        rowOption.state |= QStyle::State_ReadOnly;
    QTreeView::drawRow(painter, rowOption, index);
}
