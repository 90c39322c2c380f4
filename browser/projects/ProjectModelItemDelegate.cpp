/*
 * Paints the rating cells by hand, leaves the other cells to the base delegate, and adds its own
 * rules for editors and mouse clicks. A rating cell takes the number of its picture from
 * Qt::UserRole and its text from Qt::DisplayRole, and sets the two against each other at the
 * cell's centre. Both ways of painting pass through initStyleOption(), so the cap on the
 * decoration size holds for either. A click in the lock column opens no editor: editorEvent()
 * tests it against the cell's size hint and writes straight to the model.
 */
#include "browser/projects/ProjectModelItemDelegate.h"

#include "browser/projects/ProjectPictures.h"
#include "browser/projects/TreeItem.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <cmath>

ProjectModelItemDelegate::ProjectModelItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    // paint() opens the rating pictures by resource path, so the resources must be registered
    // before the first cell is drawn. Further delegates repeat the call at no cost, as the work is
    // done once per process.
    Browser::initProjectPictures();
}

ProjectModelItemDelegate::~ProjectModelItemDelegate() = default;

namespace {

// The natural size of the text laid out in lines of the given width.
QSize projectRatingTextSize(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal widest = 0;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before the line is measured
        // and before the next createLine() continues after it.
        line.setLineWidth(width);
        widest = qMax(widest, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // Rounds to the nearest pixel, so 20.4 becomes 20; the extra pixels paint() adds to the width
    // make up for the lost fraction.
    return QSize(int(std::lround(widest)), int(std::lround(height)));
}

} // namespace

void ProjectModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (index.column() != TreeItem::RatingColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws only the panel behind the cell, so that a selected row looks the same across
    // its columns. Text and icon are emptied in the copy because this method draws its own.
    if (option.version >= 4) {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    }
    painter->save();
    // An item without a rating shows the bare background. The painter state was saved just above,
    // so this early exit has to restore it too.
    const QVariant rating = index.data(Qt::UserRole);
    if (rating.isNull()) {
        painter->restore();
        return;
    }
    const QRect cell = option.rect;
    const QPixmap picture(QStringLiteral(":/rating/%1").arg(rating.toInt()));
    // The picture starts at the centre line, 6 pixels above the middle: in a cell at (100, 40) of
    // 80 by 20 its top left corner is (140, 44).
    painter->drawPixmap(QPoint(cell.x() + cell.width() / 2, cell.y() + cell.height() / 2 - 6), picture);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QSize textSize = projectRatingTextSize(text, option.font, cell.width());
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, nullptr);
    // With a text 30 wide and a margin of 2 this gives 30 + 4 + 2 = 36, so in a cell at x 100 of
    // width 80 the text box runs from 104 up to the picture at 140.
    const int textWidth = textSize.width() + 2 * margin + 2;
    // Disabled is tested first, so a disabled cell is greyed even in an active window.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                               : QPalette::Inactive;
    const QPalette::ColorRole role
        = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(option.palette.color(group, role));
    const QRect textRect(cell.x() + cell.width() / 2 - textWidth, cell.y() + cell.height() / 2 - textSize.height() / 2,
                         textWidth, textSize.height());
    painter->drawText(textRect, int(Qt::AlignRight | Qt::AlignVCenter), text);
    painter->restore();
}

void ProjectModelItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A pixmap is drawn at its own size, whatever the view's icon size: a clip's full thumbnail would
    // cover the row and its name.
    const QSize largest = TreeItem::iconSize();
    // Only larger pictures are scaled, since scaled() would also enlarge small ones. With a limit
    // of 32 by 32, for example, 320 by 180 becomes 32 by 18.
    if (option->decorationSize.width() > largest.width() || option->decorationSize.height() > largest.height())
        option->decorationSize = option->decorationSize.scaled(largest, Qt::KeepAspectRatio);
}

QWidget* ProjectModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    if (index.column() == TreeItem::LockColumn)
        return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The server keeps names of at most 255 characters and refuses a longer one whole.
    if (auto* field = qobject_cast<QLineEdit*>(editor); field && index.column() == TreeItem::NameColumn) {
        field->setMaxLength(TreeItem::nameLengthLimit);
        field->setAccessibleName(tr("Name"));
        field->setToolTip(tr("The name, at most %1 characters; Return keeps it, Escape leaves the old one")
                              .arg(TreeItem::nameLengthLimit));
    }
    return editor;
}

bool ProjectModelItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    const bool click = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    if (index.column() != TreeItem::LockColumn || !click)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Only the part of the cell covered by the padlock reacts: with a hint 20 wide, the offsets 0
    // to 19 from the cell's left edge count, over the full row height.
    const QVariant hint = index.data(Qt::SizeHintRole);
    const QSize padlock = hint.canConvert<QSize>() ? hint.toSize() : QSize();
    const QRect area(option.rect.x(), option.rect.y(), padlock.width(), option.rect.height());
    if (!area.contains(static_cast<QMouseEvent*>(event)->pos()))
        return false;
    // A double click also delivers ordinary releases, and those already reach setData(). The
    // double-click event is consumed here so that it adds no further toggle.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    // The call itself is the request: SequenceItem::setData() toggles the lock for this column
    // without reading the value.
    return model->setData(index, QVariant(42), Qt::EditRole);
}
