#pragma once

#include "media/format/AspectRatio.h"

#include <QtWidgets/QStyledItemDelegate>

class QStyleOptionViewItem;

// Paints the tiles of the asset list view (column 0): the thumbnail with its status badges and the
// row's name under it (icon mode) or beside it. Other columns are painted as usual.
class AssetViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AssetViewItemDelegate(QObject* parent = nullptr);

    // The display aspect the thumbnails are fitted to; null fits each to its own.
    void setDisplayAspectRatio(Media::AspectRatio ratio);
    Media::AspectRatio displayAspectRatio() const { return m_aspectRatio; }

    // The decoration size, in icon mode with room for one line of text and its margins below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Media::AspectRatio m_aspectRatio;
};

// Draws the option's text in the rectangle as Qt's common style draws item-view text: wrapped when the
// option asks for it, each line elided when the text does not fit.
void drawItemViewText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect);
