#pragma once

#include <QtWidgets/QStyledItemDelegate>

// Paints a media space tree cell: the icon in an 18 x 18 box at the left, then the text laid out as
// rich text in the cell's foreground colour (white when selected).
class MediaSpacesModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The rich text a cell shows: the status column's own markup; the name column's text (a name from
    // the server) escaped, so that it shows as written.
    static QString cellHtml(const QModelIndex& index);
};
