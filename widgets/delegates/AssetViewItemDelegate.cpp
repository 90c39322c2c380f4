/*
 * Paints column 0 of an asset view as tiles and leaves the other columns to the base delegate.
 * sizeHint and paint share one geometry: the decoration size is the thumbnail's tile, and the text
 * goes beside it or in a strip below. paint draws the panel first, then the thumbnail, then the
 * text on top. The text is laid out once in full and a second time, elided, if it does not fit.
 */
#include "widgets/delegates/AssetViewItemDelegate.h"

#include "widgets/delegates/ItemDelegatePainting.h"
#include "widgets/delegates/MediaMetaDataRoles.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyleOptionViewItem>

namespace {

// In paint, this bit in the status flags makes a tile count as a log entry even when the model's
// own role does not say so.
constexpr int subClipStatusFlag = 0x40;

// Lays the lines out at the width, stacked from the top; the widest line and the total height.
QSizeF layoutItemViewText(QTextLayout& layout, int width)
{
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop. Each line
    // is placed at the height summed so far: lines of 15 go to 0, 15 and 30, for a total of 45.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}

} // namespace

void drawItemViewText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect)
{
    QTextOption textOption;
    textOption.setWrapMode(option.features.testFlag(QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap
                                                                                    : QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));

    QTextLayout layout(option.text, option.font);
    layout.setTextOption(textOption);
    QSizeF size = layoutItemViewText(layout, rect.width());
    // Width is tested too, because without word wrap a long line runs past the rectangle even if
    // its height fits.
    if (size.width() > rect.width() || size.height() > rect.height()) {
        const QFontMetrics metrics(option.font);
        // QStyledItemDelegate turns newlines in the display text into line separators, so these
        // parts are the text's own lines. Each is elided to one line of the full width, and text
        // that had been wrapped falls back to one line per part.
        QStringList parts = option.text.split(QChar::LineSeparator);
        for (QString& part : parts)
            part = metrics.elidedText(part, option.textElideMode, rect.width());
        layout.setText(parts.join(QChar::LineSeparator));
        size = layoutItemViewText(layout, rect.width());
    }
    // The box takes the full width, so only its vertical place is set here; the text option
    // already aligns the lines across.
    const QRect box
        = QStyle::alignedRect(option.direction, option.displayAlignment, QSize(rect.width(), int(size.height())), rect);
    layout.draw(painter, box.topLeft());
}

AssetViewItemDelegate::AssetViewItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{}

void AssetViewItemDelegate::setDisplayAspectRatio(Media::AspectRatio ratio)
{
    m_aspectRatio = ratio;
}

QSize AssetViewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return QSize();
    if (index.column() != 0)
        return QStyledItemDelegate::sizeHint(option, index);
    QSize size = option.decorationSize;
    // A decoration of 120 x 90 and a font height of 16 give 120 x 118. paint uses the same 12: its
    // margins of 4 above and below leave 20 for a line of 16. Change both together.
    if (option.decorationPosition == QStyleOptionViewItem::Top)
        size.rheight() += option.fontMetrics.height() + 12;
    return size;
}

void AssetViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The copy receives the row's text, palette and other item data; the tile geometry below is
    // still taken from the option as passed.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    Widgets::ItemDelegatePainting::drawPanel(painter, item);

    painter->save();
    const QRect& r = option.rect;
    const QSize decoration = option.decorationSize;
    const QRect tile(r.topLeft(), decoration);
    const QRect text = option.decorationPosition == QStyleOptionViewItem::Left
        ? QRect(r.x() + decoration.width(), r.y(), r.width() - decoration.width(), r.height())
        : QRect(r.x(), r.y() + decoration.height(), decoration.width(), option.fontMetrics.height() + 12);

    const Widgets::ItemDelegatePainting::TileData data = Widgets::ItemDelegatePainting::tileData(index);
    // Either source is enough, the model's role or the status bit.
    const bool logEntry = index.data(IsLogEntryRole).toBool() || (data.statusFlags & subClipStatusFlag);
    const QColor colour = index.data(ColourRole).value<QColor>();
    paintAssetThumbnail(painter, tile.adjusted(4, 4, -4, -4), m_aspectRatio, data.thumbnail, data.fileType,
                        data.statusFlags, colour, logEntry, index.data(IsSequenceRole).toBool(),
                        index.data(SequenceLockRole).toInt());

    if (!item.text.isEmpty()) {
        painter->setPen(
            QPen(item.palette.brush(Widgets::ItemDelegatePainting::colourGroup(item), QPalette::HighlightedText), 0));
        drawItemViewText(painter, item, text.adjusted(4, 4, -4, -4));
    }
    // Undoes the pen set for the text, so that the next item starts with the view's own painter
    // state.
    painter->restore();
}
