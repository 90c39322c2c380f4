#pragma once

#include <QtCore/QModelIndex>
#include <QtCore/QString>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>

class QPainter;
class QStyleOptionViewItem;

// What the item delegates share: the item's panel, its colour group and the data of a tile.
namespace Widgets::ItemDelegatePainting {

// The panel that shows selection and hover, drawn by the style of the option's widget.
void drawPanel(QPainter* painter, const QStyleOptionViewItem& option);
// Disabled for a disabled item, else Active or Inactive by the item's state.
QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option);

struct TileData
{
    QPixmap thumbnail;
    int statusFlags = 0;
    QString fileType;
};
// The thumbnail, status flags and file type of the row; values of other types are converted, and a
// failed conversion gives the empty value.
TileData tileData(const QModelIndex& index);

} // namespace Widgets::ItemDelegatePainting
