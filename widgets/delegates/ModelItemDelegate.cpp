/*
 * Paints a cell in one of three ways, chosen by its column: a thumbnail tile, a progress bar under
 * its text, or the base delegate's usual look. The setters only store what a later paint reads, so
 * a change shows once the view repaints. The constructor loads the six bar pictures, and a bar of
 * any width is made by tiling a middle piece and laying the end pieces over it.
 */
#include "widgets/delegates/ModelItemDelegate.h"

#include "widgets/delegates/ItemDelegatePainting.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionViewItem>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initProgressBarResources()
{
    Q_INIT_RESOURCE(progress);
}

namespace Quarn {

namespace {

QPixmap progressPicture(const char* name)
{
    // The static runs the registration once, before the first picture is looked up; a path under
    // ":/progress/" that is not registered yet would give a null pixmap.
    static const bool initialised = (initProgressBarResources(), true);
    Q_UNUSED(initialised)
    return QPixmap(QStringLiteral(":/progress/") + QLatin1String(name));
}

} // namespace

ModelItemDelegate::ModelItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_backgroundLeft(progressPicture("bg_left"))
    , m_backgroundMiddle(progressPicture("bg_mid"))
    , m_backgroundRight(progressPicture("bg_right"))
    , m_foregroundLeft(progressPicture("fg_left"))
    , m_foregroundMiddle(progressPicture("fg_mid"))
    , m_foregroundRight(progressPicture("fg_right"))
{}

void ModelItemDelegate::setProgressColumn(int column)
{
    m_progressColumn = column;
}

void ModelItemDelegate::setThumbnailColumn(int column)
{
    m_thumbnailColumn = column;
}

void ModelItemDelegate::setShowStatusFlags(bool show)
{
    m_showStatusFlags = show;
}

void ModelItemDelegate::setDisplayAspectRatio(Media::AspectRatio ratio)
{
    m_aspectRatio = ratio;
}

void ModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Tested first, so the tile wins when both settings name the same column. A setting of -1
    // matches no valid index.
    if (index.column() == m_thumbnailColumn) {
        painter->save();
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        Widgets::ItemDelegatePainting::drawPanel(painter, item);
        const Widgets::ItemDelegatePainting::TileData data = Widgets::ItemDelegatePainting::tileData(index);
        // The tile keeps 4 pixels clear on each side. With the badges off, -1 is passed in place
        // of the row's flags.
        paintAssetThumbnail(painter, option.rect.adjusted(4, 4, -4, -4), m_aspectRatio, data.thumbnail, data.fileType,
                            m_showStatusFlags ? data.statusFlags : -1, QColor(), false, false, 0);
        painter->restore();
        return;
    }
    if (index.column() == m_progressColumn) {
        bool isNumber = false;
        // FilePathRole has the same number as Qt::UserRole. A text that is no number, a missing
        // value or one such as 101 falls through to the usual painting.
        const int value = index.data(Qt::UserRole).toInt(&isNumber);
        if (isNumber && value >= 0 && value <= 100) {
            paintProgress(painter, option, index, value);
            return;
        }
    }
    QStyledItemDelegate::paint(painter, option, index);
}

void ModelItemDelegate::paintProgress(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                      int value) const
{
    painter->save();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    Widgets::ItemDelegatePainting::drawPanel(painter, item);

    const QPalette::ColorGroup group = Widgets::ItemDelegatePainting::colourGroup(item);
    const QColor foreground = index.data(Qt::ForegroundRole).value<QColor>();
    QColor textColour = item.palette.color(group, QPalette::Text);
    // Selection outranks the model's own colour, which outranks the palette's text colour.
    if (item.state.testFlag(QStyle::State_Selected))
        textColour = item.palette.color(group, QPalette::HighlightedText);
    else if (foreground.isValid())
        textColour = foreground;
    painter->setPen(textColour);
    const QRect& r = option.rect;
    painter->drawText(QRect(r.x(), r.y() + 4, r.width(), r.height() / 2), Qt::AlignCenter,
                      index.data(Qt::DisplayRole).toString());

    // In a cell 208 wide and 40 high the bar starts 4 pixels in and 24 down and is 200 wide; the
    // middle picture sets its height.
    const QRect bar(r.x() + 4, r.y() + r.height() / 2 + 4, r.width() - 8, m_foregroundMiddle.height());
    painter->drawTiledPixmap(bar, m_backgroundMiddle);
    if (bar.width() > 3) {
        painter->drawPixmap(bar.topLeft(), m_backgroundLeft);
        // QRect::right() is x + width - 1, so the added 1 sets the end piece flush with the bar's
        // edge.
        painter->drawPixmap(bar.right() + 1 - m_backgroundRight.width(), bar.top(), m_backgroundRight);
    }
    // Whole-number arithmetic: 35 percent of 200 pixels fills 70. The minimum of 4 leaves a
    // visible start even at 0 percent.
    const QRect filled(bar.x(), bar.y(), qMax(4, bar.width() * value / 100), bar.height());
    painter->drawTiledPixmap(filled, m_foregroundMiddle);
    if (filled.width() > 3) {
        painter->drawPixmap(filled.topLeft(), m_foregroundLeft);
        painter->drawPixmap(filled.right() + 1 - m_foregroundRight.width(), filled.top(), m_foregroundRight);
    }
    painter->restore();
}

} // namespace Quarn
