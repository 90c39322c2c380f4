/*
 * Gives delegates their common steps as free functions without state: two work from the style
 * option, one reads the model's roles, and only the panel function draws.
 */
#include "widgets/delegates/ItemDelegatePainting.h"

#include "widgets/delegates/MediaMetaDataRoles.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

namespace Widgets::ItemDelegatePainting {

void drawPanel(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    // An option may carry no widget; the application's style then draws the panel.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
}

QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option)
{
    // Tested first, so a disabled item in an active window is still Disabled.
    if (!option.state.testFlag(QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

TileData tileData(const QModelIndex& index)
{
    TileData data;
    data.thumbnail = index.data(Qt::DecorationRole).value<QPixmap>();
    data.statusFlags = index.data(StatusFlagsRole).toInt();
    data.fileType = index.data(FileTypeRole).toString();
    return data;
}

} // namespace Widgets::ItemDelegatePainting
