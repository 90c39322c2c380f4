/*
 * Draws the rating, thumbnail and colour cells of the log table, opens an editor fit for the
 * column or custom field, and turns changed values into update commands on the shared undo stack.
 * The table shows a sort proxy, so editing code first looks up the LoggingModel and the source
 * index behind an index. An edit runs from createEditor() and setEditorData() through an editor
 * signal to an emit slot, and through the view to setModelData(), which pushes a command only when
 * the value differs. Ratings have no editor: editorEvent() turns clicks and digit keys into
 * commands.
 */
#include "browser/logging/view/LoggingModelItemDelegate.h"

#include "assets/custom/CustomField.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/LoggingModel.h"
#include "interchange/NleLabelColours.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "widgets/colour/ColorEditor.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/ThumbnailPainters.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initRatingResources()
{
    Q_INIT_RESOURCE(logging);
}

namespace Logging {

namespace {

// Loaded on the first call and kept until the program ends. The resources must be registered by
// then, or an empty pixmap would be kept; the delegate's constructor sees to that.
const QPixmap& logMarkerHandle()
{
    static const QPixmap pixmap(QStringLiteral(":/style/marker-handle"));
    return pixmap;
}

const QPixmap& logBlackMarkerHandle()
{
    static const QPixmap pixmap(QStringLiteral(":/style/marker-handle-black"));
    return pixmap;
}

// The log model behind the model (directly or as a proxy's source) and the index in it.
LoggingModel* loggingModelOf(const QAbstractItemModel* model, const QModelIndex& index, QModelIndex* source)
{
    // Only one proxy level is looked through. A proxy over anything but a LoggingModel gives null,
    // and then the source index is left untouched.
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(model)) {
        auto* logging = qobject_cast<LoggingModel*>(proxy->sourceModel());
        if (logging && source)
            *source = proxy->mapToSource(index);
        return logging;
    }
    // The view hands out a const model, while callers get a plain pointer, hence the cast.
    auto* logging = qobject_cast<LoggingModel*>(const_cast<QAbstractItemModel*>(model));
    if (logging && source)
        *source = index;
    return logging;
}

// Edits go to the row they were made on; with several rows of the delegate's own view (its parent)
// selected they go nowhere, so that an edit never looks as if it reached them all.
bool severalLogRowsSelected(const QObject* delegate)
{
    // This relies on the delegate having been created with the view as its parent; with any other
    // parent the answer is no.
    const auto* view = qobject_cast<const QAbstractItemView*>(delegate->parent());
    if (!view || !view->selectionModel())
        return false;
    int rows = 0;
    for (const QModelIndex& row : view->selectionModel()->selectedRows(LoggingModel::NameColumn)) {
        QModelIndex source;
        const LoggingModel* logging = loggingModelOf(row.model(), row, &source);
        // Only rows that hold an entry are counted, and the loop ends at the second one, so a
        // large selection costs no more than a small one.
        if (logging && logging->entryAt(source) && ++rows > 1)
            return true;
    }
    return false;
}

// Changes found by setModelData() and ratings from editorEvent() both go through here, so that
// they can be undone; neither writes into the model directly.
void pushLogUpdate(QuarnCmdUpdateLog* command)
{
    QuarnUndoStack::instance()->push(command);
}

} // namespace

class LoggingModelItemDelegate::LoggingModelItemDelegatePrivate
{
public:
    // Draws along the top and bottom edge of one cell. As each cell of a row does the same, the
    // pieces join into two lines across the table.
    void drawRatingLines(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const QVariant colour = index.data(LoggingModel::RatingColorRole);
        // A rating that is not in the highlighted list, or one without a colour, gets no lines.
        if (!highlightedRatings.contains(index.data(LoggingModel::RatingRole).toInt()) || !colour.canConvert<QColor>())
            return;
        const QColor line = colour.value<QColor>();
        if (!line.isValid())
            return;
        painter->save();
        painter->setPen(line);
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    // Custom editors are objects apart from their widgets, and the view knows only the widget;
    // this list leads back from one to the other. The pointers are guarded because an editor can
    // go at any time, and the list is mutable because createEditor() and customEditorFor() are
    // const.
    mutable QList<QPointer<CustomUIWidget>> customEditors;
    Media::AspectRatio aspectRatio;
    QList<int> highlightedRatings;
    int highlightedEntry = -1;
};

LoggingModelItemDelegate::LoggingModelItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , d(new LoggingModelItemDelegatePrivate)
{
    // A static local runs its initialiser once, so the resources are registered with the first
    // delegate and not again with later ones.
    static const bool resourcesLoaded = (initRatingResources(), true);
    Q_UNUSED(resourcesLoaded)
}

LoggingModelItemDelegate::~LoggingModelItemDelegate() = default;

void LoggingModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const int localId = index.data(LoggingModel::LocalIdRole).toInt();
    const int column = index.column();
    // Ordinary cells are left to the base class. Only the thumbnail, colour and rating columns are
    // drawn by hand below.
    if (column != LoggingModel::ThumbColumn && column != LoggingModel::ColorColumn
        && column != LoggingModel::RatingColumn) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The highlighted entry is passed to the style as State_ReadOnly; the delegate draws
        // nothing of its own for it.
        if (localId == d->highlightedEntry)
            cell.state |= QStyle::State_ReadOnly;
        QStyledItemDelegate::paint(painter, cell, index);
        // Drawn after the cell, since the cell's background would cover the lines.
        d->drawRatingLines(painter, option, index);
        return;
    }
    drawBackground(painter, option, index);
    d->drawRatingLines(painter, option, index);
    painter->save();
    const QRect rect = option.rect;
    if (column == LoggingModel::RatingColumn) {
        const QVariant rating = index.data(Qt::UserRole);
        // The rating picks the image by name, so a rating of 3 loads ":/rating/3". A value that is
        // no number counts as 0.
        const QPixmap star(QStringLiteral(":/rating/%1").arg(rating.toInt()));
        // The star's left edge is at the middle of the cell and its top 6 pixels above it; the
        // number ends where the star begins.
        painter->drawPixmap(rect.center().x(), rect.center().y() - 6, star);
        const QString text = index.data(Qt::DisplayRole).toString();
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget);
        const QFontMetrics metrics(option.font);
        // With a text 7 pixels wide and a margin of 3 the box is 7 + 6 + 2 = 15 pixels wide, and
        // so starts 15 pixels left of the middle.
        const int width = metrics.horizontalAdvance(text) + 2 * margin + 2;
        const QRect box(rect.center().x() - width, rect.center().y() - metrics.height() / 2, width, metrics.height());
        // The palette group follows the state of the view, so the number greys out or loses its
        // active colour together with the text of the other cells.
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                                   : QPalette::Inactive;
        painter->setFont(option.font);
        painter->setPen(option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    } else if (column == LoggingModel::ThumbColumn) {
        // The model may give the picture as a pixmap or as an image; with anything else the
        // thumbnail is painted from an empty pixmap.
        const QVariant decoration = index.data(Qt::DecorationRole);
        QPixmap pixmap;
        if (decoration.canConvert<QPixmap>())
            pixmap = decoration.value<QPixmap>();
        else if (decoration.canConvert<QImage>())
            pixmap = QPixmap::fromImage(decoration.value<QImage>());
        bool ok = false;
        int flags = index.data(LoggingModel::StatusFlagsRole).toInt(&ok);
        if (!ok)
            flags = 0;
        paintAssetThumbnail(painter, rect.adjusted(4, 4, -4, -4), d->aspectRatio, pixmap, QString(), flags, QColor(),
                            false, false, 0);
    } else {
        const QVariant value = index.data(Qt::UserRole);
        const QColor colour = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
        // Black and missing colours use the ready-made black handle; other colours tint the plain
        // one.
        const QPixmap& handle = colour.isValid() && colour != QColor(Qt::black)
            ? tintedMarkerHandle(logMarkerHandle(), colour)
            : logBlackMarkerHandle();
        // Without a handle image the whole cell is filled, so that the colour can still be seen.
        if (handle.isNull() && colour.isValid()) {
            painter->fillRect(rect, colour);
        } else {
            QRect target(QPoint(0, 0), handle.size());
            target.moveCenter(rect.center());
            painter->drawPixmap(target, handle);
        }
    }
    painter->restore();
}

// Draws only the item panel, that is background and selection, for the columns whose content
// paint() adds itself. Text, icon and decoration are taken out of the copied option, so that the
// style has nothing but the panel to work from.
void LoggingModelItemDelegate::drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (option.version <= 3)
        return;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    cell.icon = QIcon();
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    if (index.data(LoggingModel::LocalIdRole).toInt() == d->highlightedEntry)
        cell.state |= QStyle::State_ReadOnly;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);
}

QWidget* LoggingModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    // Custom fields are recognised by the source column, and only behind a proxy. A custom column
    // without a name falls through to the choice by column below.
    QModelIndex source;
    const LoggingModel* logging = loggingModelOf(index.model(), index, &source);
    if (logging && qobject_cast<const QSortFilterProxyModel*>(index.model())
        && source.column() >= LoggingModel::FirstCustomColumn) {
        const CustomColumn custom = logging->customData(source);
        if (!custom.name.isEmpty()) {
            // A check box is toggled through its check state, without an editor.
            if (custom.type == 1)
                return nullptr;
            if (CustomUIWidget* editor = CustomUIWidget::createForField(Quarn::CustomField(custom.field), false)) {
                if (QWidget* widget = editor->widget()) {
                    widget->setParent(parent);
                    // A custom field commits on each change and stays open; a wrapping text field
                    // also closes when its editing is finished.
                    connect(editor, &CustomUIWidget::valueChanged, this, &LoggingModelItemDelegate::emitCommitData);
                    if (auto* text = qobject_cast<WrappingTextEdit*>(widget))
                        connect(text, &WrappingTextEdit::editingFinished, this,
                                &LoggingModelItemDelegate::emitCommitDataAndClose);
                    // Remembered so that setEditorData() and setModelData() can get from the
                    // widget back to this object.
                    d->customEditors.append(editor);
                    return widget;
                }
                qCWarning(Browser::lcLogging) << "LoggingModelItemDelegate::createEditor - no widget for custom field";
                // Not yet in the list and without a widget, the object would be held by nobody, so
                // it is deleted before the default editor takes over.
                delete editor;
                return QStyledItemDelegate::createEditor(parent, option, index);
            }
        }
    }
    switch (index.column()) {
    case LoggingModel::InColumn:
    case LoggingModel::OutColumn: {
        auto* editor = new TimecodeEdit(parent);
        // Each change of the time is committed while the editor stays open, which is why
        // setEditorData() has to silence it when it fills in a value.
        connect(editor, &TimecodeEdit::timecodeChanged, this, &LoggingModelItemDelegate::emitCommitData);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        TimecodeEdit::setMinimumWidthForTimecode(editor);
        return editor;
    }
    // Ratings are changed in place by editorEvent().
    case LoggingModel::RatingColumn:
        return nullptr;
    case LoggingModel::CommentColumn: {
        auto* editor = new WrappingTextEdit(parent);
        connect(editor, &WrappingTextEdit::editingFinished, this, &LoggingModelItemDelegate::emitCommitDataAndClose);
        return editor;
    }
    case LoggingModel::ColorColumn: {
        auto* editor = new ColorEditor(parent);
        editor->setPixmap(logMarkerHandle());
        editor->setColors(nleLabelColours());
        const QVariant value = index.data(Qt::EditRole);
        // The colour is set here, before the signal is connected, and not in setEditorData(),
        // which passes over this editor.
        editor->setColor(value.canConvert<QColor>() ? value.value<QColor>() : QColor());
        connect(editor, &ColorEditor::editingFinished, this, &LoggingModelItemDelegate::emitCommitDataAndClose);
        editor->showPopup();
        return editor;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void LoggingModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // Custom editors are looked up first, because their widget may itself be a text edit, which
    // the branch further down would fill as plain text.
    if (CustomUIWidget* custom = customEditorFor(editor)) {
        custom->setValue(value);
        return;
    }
    if (auto* time = qobject_cast<TimecodeEdit*>(editor)) {
        // Setting the shown value is no edit.
        const bool blocked = time->blockSignals(true);
        time->setTimecode(value.canConvert<Media::Timecode>() ? value.value<Media::Timecode>() : Media::Timecode());
        time->blockSignals(blocked);
        return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(editor)) {
        text->setPlainText(value.toString());
        return;
    }
    // createEditor() has already given it its colour.
    if (qobject_cast<ColorEditor*>(editor))
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

// Compares the editor's value with the entry and pushes one command when they differ. The
// comparison matters because editors also commit without a change, for instance when they are
// closed, and each commit would otherwise leave an empty step on the undo stack.
void LoggingModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QModelIndex source;
    LoggingModel* logging = loggingModelOf(model, index, &source);
    if (!logging)
        return;
    const LogListEntry* found = logging->entryAt(source);
    if (!found || severalLogRowsSelected(this))
        return;
    // Worked on as a copy, because the pointer leads into the model, which a pushed command may
    // change.
    LogListEntry entry = *found;
    const int id = entry.id();
    const int column = source.column();
    if (column >= LoggingModel::FirstCustomColumn) {
        CustomUIWidget* custom = customEditorFor(editor);
        // The value is stored under the field's key and not under its column, so a column without
        // a key cannot be written.
        const QString key = logging->customData(source).dbKey;
        if (!custom || key.isEmpty())
            return;
        const QVariant value = custom->value();
        if (value != entry.customValues().value(key))
            pushLogUpdate(new QuarnCmdUpdateLog(id, key, value));
        return;
    }
    switch (column) {
    case LoggingModel::ColorColumn:
        if (auto* colour = qobject_cast<ColorEditor*>(editor)) {
            // Colour and rating travel in one command, so the entry's present rating is sent along
            // unchanged.
            if (colour->color() != entry.color())
                pushLogUpdate(new QuarnCmdUpdateLog(id, entry.rating(), colour->color()));
        }
        return;
    case LoggingModel::NameColumn:
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Name, event and comment share a command too; the two that were not edited are
            // repeated from the entry.
            if (line->text() != entry.name())
                pushLogUpdate(new QuarnCmdUpdateLog(id, line->text(), entry.event(), entry.comment()));
        }
        return;
    case LoggingModel::InColumn:
    case LoggingModel::OutColumn:
        if (auto* time = qobject_cast<TimecodeEdit*>(editor)) {
            const Media::Timecode edited = time->timecode();
            // The command takes both times. Changing the in time from 10 to 12 seconds sends 12
            // seconds with the old out time and thumbnail, and an edited out time goes with the
            // old in time.
            if (column == LoggingModel::InColumn && edited != entry.inTime())
                pushLogUpdate(new QuarnCmdUpdateLog(id, edited, entry.outTime(), entry.thumbnail()));
            else if (column == LoggingModel::OutColumn && edited != entry.outTime())
                pushLogUpdate(new QuarnCmdUpdateLog(id, entry.inTime(), edited, entry.thumbnail()));
        }
        return;
    case LoggingModel::CommentColumn:
        if (auto* text = qobject_cast<QTextEdit*>(editor)) {
            if (text->toPlainText() != entry.comment())
                pushLogUpdate(new QuarnCmdUpdateLog(id, entry.name(), entry.event(), text->toPlainText()));
        }
        return;
    default:
        return;
    }
}

void LoggingModelItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // createEditor() opened the popup before the editor had its place in the cell; it is shown
    // again now that the geometry is set.
    if (auto* colour = qobject_cast<ColorEditor*>(editor))
        colour->showPopup();
}

// Rates an entry without an editor. A click on the star raises the rating by one and the keys 1 to
// 5 set it directly. Returning false leaves the event to the view, true ends it here.
bool LoggingModelItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    if (index.column() != LoggingModel::RatingColumn)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    QModelIndex source;
    LoggingModel* logging = loggingModelOf(model, index, &source);
    const QVariant current = index.data(Qt::UserRole);
    // A disabled cell, a cell without a rating value or a selection of several entries takes no
    // rating.
    if (!(option.state & QStyle::State_Enabled) || !current.isValid() || !logging || severalLogRowsSelected(this))
        return false;
    int rating = 0;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!ratingRect(option.rect).contains(mouse->pos()))
            return false;
        // The double-click event is taken but changes nothing; the rating is stepped on button
        // releases. Taking it also keeps the view from acting on it.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        // Goes round from 5 to 1: a rating of 4 becomes 5, and 5 becomes 6 and then 1. A click
        // never sets 0.
        rating = current.toInt() + 1;
        if (rating > 5)
            rating = 1;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key < Qt::Key_1 || key > Qt::Key_5)
            return false;
        // The digit keys have consecutive codes, so Key_3 less Key_0 is 3.
        rating = key - Qt::Key_0;
        break;
    }
    default:
        return false;
    }
    const LogListEntry* entry = logging->entryAt(source);
    if (!entry)
        return true;
    // The colour is repeated, as the command sets it together with the rating.
    pushLogUpdate(new QuarnCmdUpdateLog(entry->id(), rating, entry->color()));
    return true;
}

QRect LoggingModelItemDelegate::ratingRect(const QRect& cellRect) const
{
    // For a cell at 100, 20 that is 45 wide and 50 high, the target starts at 100 + 22 - 6 = 116
    // and 20 + 25 - 6 = 39.
    return QRect(cellRect.x() + cellRect.width() / 2 - 6, cellRect.y() + cellRect.height() / 2 - 6, 24, 12);
}

void LoggingModelItemDelegate::setAspectRatio(const Media::AspectRatio& ratio)
{
    d->aspectRatio = ratio;
}

Media::AspectRatio LoggingModelItemDelegate::aspectRatio() const
{
    return d->aspectRatio;
}

// Like the other setters, this only stores the value. The caller has to have the view repainted,
// as the panel does after a change of the setting.
void LoggingModelItemDelegate::setHighlightedRatings(const QList<int>& ratings)
{
    d->highlightedRatings = ratings;
}

QList<int> LoggingModelItemDelegate::highlightedRatings() const
{
    return d->highlightedRatings;
}

void LoggingModelItemDelegate::setHighlightedEntry(int id)
{
    d->highlightedEntry = id;
}

int LoggingModelItemDelegate::highlightedEntry() const
{
    return d->highlightedEntry;
}

// Searches by widget and drops entries whose editor has gone on the way. The search ends at the
// match, so dead entries behind it stay until a later call reaches them.
CustomUIWidget* LoggingModelItemDelegate::customEditorFor(QWidget* editor) const
{
    for (auto it = d->customEditors.begin(); it != d->customEditors.end();) {
        if (!*it) {
            it = d->customEditors.erase(it);
            continue;
        }
        if ((*it)->widget() == editor)
            return *it;
        ++it;
    }
    return nullptr;
}

// Depends on sender(), so it works only as a slot called through a signal. The view knows editors
// by their widget, so a custom editor object is replaced by its widget before the signal goes out.
void LoggingModelItemDelegate::emitCommitData()
{
    if (auto* custom = qobject_cast<CustomUIWidget*>(sender())) {
        if (QWidget* widget = custom->widget())
            emit commitData(widget);
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(sender()))
        emit commitData(widget);
}

void LoggingModelItemDelegate::emitCommitDataAndClose()
{
    QWidget* widget = qobject_cast<QWidget*>(sender());
    if (auto* custom = qobject_cast<CustomUIWidget*>(sender()))
        widget = custom->widget();
    if (!widget)
        return;
    // Commit comes before close: the value has to be read while the editor still exists. NoHint
    // keeps the view from opening the next cell.
    emit commitData(widget);
    emit closeEditor(widget, QAbstractItemDelegate::NoHint);
}

} // namespace Logging
