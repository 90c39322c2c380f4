/*
 * Draws the colour cells of a marker table and turns cell edits into marker changes. createEditor
 * picks a widget by column, setEditorData fills it, and setModelData reads it back when the view
 * answers commitData. Indexes may belong to a sorting proxy, so markersModelOf first leads them
 * back to the MarkersModel. The private object receives the editors' signals and remembers the
 * custom editors. Changes of time, colour and comment spread to the selected rows of the view that
 * is the delegate's parent.
 */
#include "browser/markers/view/MarkersModelItemDelegate.h"

#include "assets/custom/CustomField.h"
#include "browser/BrowserLogging.h"
#include "browser/markers/MarkersModel.h"
#include "interchange/NleLabelColours.h"
#include "logentries/undo/QuarnCmdUpdateSequenceMarker.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "widgets/colour/ColorEditor.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/ThumbnailPainters.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace Markers {

namespace {

// The handle pictures, loaded once for the run.
const QPixmap& markerHandle()
{
    static const QPixmap pixmap(QStringLiteral(":/style/marker-handle"));
    return pixmap;
}

const QPixmap& blackMarkerHandle()
{
    static const QPixmap pixmap(QStringLiteral(":/style/marker-handle-black"));
    return pixmap;
}

// The markers model behind the index's model and the index in it; null when there is none.
const MarkersModel* markersModelOf(const QAbstractItemModel* model, const QModelIndex& index, QModelIndex* source)
{
    // Looks through one proxy layer: with a proxy on another proxy, sourceModel() is no
    // MarkersModel and the answer is null.
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(model)) {
        if (const auto* markers = qobject_cast<const MarkersModel*>(proxy->sourceModel())) {
            if (source)
                *source = proxy->mapToSource(index);
            return markers;
        }
        return nullptr;
    }
    if (const auto* markers = qobject_cast<const MarkersModel*>(model)) {
        if (source)
            *source = index;
        return markers;
    }
    return nullptr;
}

} // namespace

class MarkersModelItemDelegate::MarkersModelItemDelegatePrivate : public QObject
{
    Q_OBJECT

public:
    explicit MarkersModelItemDelegatePrivate(MarkersModelItemDelegate* delegate)
        : q(delegate)
    {}

    // The view hands back a plain QWidget; comparing it with widget() of the remembered objects
    // finds the one that holds the value. Objects already destroyed have turned null and are
    // skipped.
    CustomUIWidget* customEditorOf(QWidget* editor) const
    {
        for (const QPointer<CustomUIWidget>& custom : customEditors)
            if (custom && custom->widget() == editor)
                return custom;
        return nullptr;
    }

public slots:
    void commitAndCloseEditor()
    {
        auto* editor = qobject_cast<ColorEditor*>(sender());
        if (!editor)
            return;
        // Commit comes first, since closing lets the view dispose of the editor whose colour must
        // still be read.
        emit q->commitData(editor);
        emit q->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    void emitCommitData()
    {
        // sender() is set only while a signal is delivered, so this works as a slot, not as a
        // direct call. A sender that is no widget is taken as a CustomUIWidget and replaced by its
        // widget(), which the view knows as the editor.
        QWidget* editor = qobject_cast<QWidget*>(sender());
        if (!editor)
            if (auto* custom = qobject_cast<CustomUIWidget*>(sender()))
                editor = custom->widget();
        if (editor)
            emit q->commitData(editor);
    }

public:
    MarkersModelItemDelegate* q;
    mutable QList<QPointer<CustomUIWidget>> customEditors;
};

MarkersModelItemDelegate::MarkersModelItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , d(new MarkersModelItemDelegatePrivate(this))
{}

// Defaulted here and not in the header, because unique_ptr can delete the private class only where
// its definition is complete.
MarkersModelItemDelegate::~MarkersModelItemDelegate() = default;

void MarkersModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (index.column() != MarkersModel::ColumnColour) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Text and decoration are taken off the option so that the style draws just the cell's
    // background and selection state, with the handle painted over it.
    panel.text.clear();
    panel.features &= ~QStyleOptionViewItem::HasDecoration;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
    const QVariant value = index.data(Qt::UserRole);
    const QColor colour = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
    QPixmap handle;
    // A valid colour other than black tints the handle picture, or fills the cell if that picture
    // did not load. Black and an invalid colour, such as from a value that does not convert, both
    // show the ready-made black handle.
    if (colour.isValid() && colour != QColor(Qt::black)) {
        if (markerHandle().isNull())
            painter->fillRect(option.rect, colour);
        else
            handle = tintedMarkerHandle(markerHandle(), colour);
    } else {
        handle = blackMarkerHandle();
    }
    if (!handle.isNull()) {
        QRect target(QPoint(0, 0), handle.size());
        target.moveCenter(option.rect.center());
        painter->drawPixmap(target, handle);
    }
    painter->restore();
}

QWidget* MarkersModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    QModelIndex source;
    const MarkersModel* markers = markersModelOf(index.model(), index, &source);
    // Template editors are given only when the view shows the markers through a proxy; on a bare
    // MarkersModel a custom column falls through to the checks below.
    if (markers && qobject_cast<const QSortFilterProxyModel*>(index.model())) {
        const Quarn::CustomMetaDataFieldData field = markers->customField(source);
        if (!field.name().isEmpty()) {
            // A check box is toggled through its check state, without an editor.
            if (markers->isCheckBoxColumn(source))
                return nullptr;
            if (CustomUIWidget* custom = CustomUIWidget::createForField(Quarn::CustomField(field), false)) {
                if (QWidget* widget = custom->widget()) {
                    widget->setParent(parent);
                    connect(custom, &CustomUIWidget::valueChanged, d.get(),
                            &MarkersModelItemDelegatePrivate::emitCommitData);
                    // setEditorData and setModelData recognise a custom editor only through this
                    // list, so it must be entered before the view gets the widget.
                    d->customEditors.append(custom);
                    return widget;
                }
                qCWarning(Browser::lcMarkers) << "MarkersModelItemDelegate::createEditor - no widget for custom field";
                // This object has no widget and was not put into the list; it is dropped and Qt's
                // default editor takes over.
                delete custom;
                return QStyledItemDelegate::createEditor(parent, option, index);
            }
        }
    }
    if (index.column() == MarkersModel::ColumnColour) {
        auto* editor = new ColorEditor(parent);
        editor->setPixmap(QPixmap(QStringLiteral(":/style/marker-handle")));
        editor->setColors(nleLabelColours());
        const QVariant value = index.data(Qt::EditRole);
        editor->setColor(value.canConvert<QColor>() ? value.value<QColor>() : QColor());
        // Finishing in the colour editor ends the edit, so this slot commits and closes. The
        // timecode editor below commits on each change and stays open.
        connect(editor, &ColorEditor::editingFinished, d.get(), &MarkersModelItemDelegatePrivate::commitAndCloseEditor);
        return editor;
    }
    if (index.column() == MarkersModel::ColumnTime) {
        auto* editor = new TimecodeEdit(parent);
        connect(editor, &TimecodeEdit::timecodeChanged, d.get(), &MarkersModelItemDelegatePrivate::emitCommitData);
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void MarkersModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* colour = qobject_cast<ColorEditor*>(editor)) {
        colour->setColor(value.canConvert<QColor>() ? value.value<QColor>() : QColor());
        return;
    }
    if (auto* time = qobject_cast<TimecodeEdit*>(editor)) {
        // Filling the editor must not count as an edit: a timecodeChanged sent from here would run
        // emitCommitData and write back the value being loaded. The earlier blocking state is
        // restored afterwards.
        const bool blocked = time->blockSignals(true);
        time->setTimecode(value.canConvert<Media::Timecode>() ? value.value<Media::Timecode>() : Media::Timecode());
        time->blockSignals(blocked);
        return;
    }
    if (CustomUIWidget* custom = d->customEditorOf(editor)) {
        custom->setValue(value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void MarkersModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QModelIndex source;
    const MarkersModel* markers = markersModelOf(model, index, &source);
    if (!markers)
        return;
    if (CustomUIWidget* custom = d->customEditorOf(editor)) {
        // Custom values stop here, so they change the edited row alone and not the rest of the
        // selection.
        model->setData(index, custom->value(), Qt::EditRole);
        return;
    }
    const MarkerListEntry current = markers->entryAt(source);
    QList<MarkerListEntry> targets;
    // The selection of the delegate's own view, its parent.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (view && view->selectionModel()) {
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        for (const QModelIndex& row : rows) {
            QModelIndex sourceRow;
            if (markersModelOf(row.model(), row, &sourceRow) != markers)
                continue;
            const MarkerListEntry target = markers->entryAt(sourceRow);
            if (target.id >= 0)
                targets.append(target);
        }
    }
    // The edit belongs to the row it was made on, also when the editor opened outside the selection.
    const bool editedIsTarget
        = std::any_of(targets.cbegin(), targets.cend(), [&](const MarkerListEntry& t) { return t.id == current.id; });
    // With markers 3 and 5 selected, an edit on 5 changes both. An edit on 8 replaces the list
    // with 8 alone and leaves 3 and 5 untouched.
    if (!editedIsTarget && current.id >= 0)
        targets = {current};

    QList<QuarnCmdUpdateSequenceMarker*> commands;
    if (auto* time = qobject_cast<TimecodeEdit*>(editor)) {
        // A commit may come without any change, so a value equal to the edited row's pushes
        // nothing onto the undo stack. Only that row is compared: with times 10 and 20 selected,
        // entering 10 again on the first leaves the second at 20.
        if (index.column() != MarkersModel::ColumnTime || time->timecode() == current.time)
            return;
        for (const MarkerListEntry& target : qAsConst(targets))
            commands.append(
                new QuarnCmdUpdateSequenceMarker(target.id, time->timecode(), target.colour, target.comment));
    } else if (auto* colour = qobject_cast<ColorEditor*>(editor)) {
        if (index.column() != MarkersModel::ColumnColour || colour->color() == current.colour)
            return;
        for (const MarkerListEntry& target : qAsConst(targets))
            commands.append(new QuarnCmdUpdateSequenceMarker(target.id, target.time, colour->color(), target.comment));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (index.column() != MarkersModel::ColumnComment || line->text() == current.comment)
            return;
        for (const MarkerListEntry& target : qAsConst(targets))
            commands.append(new QuarnCmdUpdateSequenceMarker(target.id, target.time, target.colour, line->text()));
    }
    if (commands.isEmpty())
        return;
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    // Several commands are bracketed as a macro, so three changed markers take one undo. The
    // commands hold marker ids, not rows, so a re-sort between two pushes cannot divert the later
    // one.
    if (commands.size() > 1)
        stack->beginMacro(tr("Update Markers"));
    for (QuarnCmdUpdateSequenceMarker* command : qAsConst(commands))
        stack->push(command);
    if (commands.size() > 1)
        stack->endMacro();
}

void MarkersModelItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // The popup is opened here and not in createEditor, because the editor gets its place in the
    // cell only now.
    if (auto* colour = qobject_cast<ColorEditor*>(editor))
        colour->showPopup();
}

} // namespace Markers

#include "MarkersModelItemDelegate.moc"
