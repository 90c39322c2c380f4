/*
 * Paints tree cells whose text is markup, which the stock delegate would show as plain text.
 * paint() has the style draw the background, then adds the icon and the laid-out result of
 * cellHtml(), which decides what is escaped.
 */
#include "browser/assets/MediaSpacesModelItemDelegate.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

QString MediaSpacesModelItemDelegate::cellHtml(const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    return index.column() == 0 ? text.toHtmlEscaped() : text;
}

void MediaSpacesModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Only the panel comes from the style; the full item control would also draw the text, with
    // its tags visible.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    QRect iconRect(option.rect.topLeft(), QSize(18, 18));
    iconRect.setRight(iconRect.right() + 8);
    QRect textRect = option.rect;
    textRect.setLeft(option.rect.left() + 18 + 12);

    const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // For a cell at x = 0 the icon box is 18 + 8 = 26 wide and the text's left edge is 30: an icon
    // moves it to 24, no icon to 4.
    if (!icon.isNull()) {
        painter->drawPixmap(iconRect, icon);
        textRect.setLeft(textRect.left() - 6);
    } else {
        textRect.setLeft(textRect.left() - iconRect.width());
    }

    const QString html = cellHtml(index);
    if (html.isEmpty())
        return;
    textRect.translate(0, -2);
    painter->save();
    QColor pen = opt.palette.color(QPalette::Text);
    if (option.state & QStyle::State_Selected)
        pen = Qt::white;
    else if (foreground.canConvert<QColor>() && foreground.value<QColor>().isValid())
        pen = foreground.value<QColor>();
    QTextDocument document;
    document.setDefaultFont(option.font);
    document.setHtml(html);
    painter->translate(textRect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), textRect.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, pen);
    document.documentLayout()->draw(painter, context);
    // Undoes the shift and the clip, which would otherwise carry over to the next cell.
    painter->restore();
}
