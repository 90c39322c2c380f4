/*
 * Adapts the cells of AssetMetaData::Model for editing and painting, and hands cells of other
 * models to QStyledItemDelegate. The overrides first map their index through sourceOf, because a
 * view may pass a proxy's index while the meaning of a row is known in the source model. Comment
 * text goes from setEditorData into the widget made by createEditor; when editing finishes,
 * emitCommitDataAndClose signals the view, which calls setModelData and then closes the editor.
 * Display-mode cells use no editor: paint leaves out their check box, and editorEvent writes the
 * new check state straight to the source model.
 */
#include "browser/metadata/view/AssetMetaDataModelItemDelegate.h"

#include "browser/metadata/AssetMetaDataModel.h"
#include "widgets/text/SearchableTextEdit.h"
#include "widgets/text/WrappingTextEdit.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace {

// Expects an index of the source model, not of a proxy. Column 1 holds the values; the labels in
// column 0 of the same rows keep the default painting and events.
bool isDisplayModeCell(const QModelIndex& index)
{
    const int row = AssetMetaData::Model::itemNumber(index);
    return index.column() == 1
        && (row == AssetMetaData::Model::RowFrameRate || row == AssetMetaData::Model::RowDuration
            || row == AssetMetaData::Model::RowInOut);
}

} // namespace

AssetMetaDataModelItemDelegate::AssetMetaDataModelItemDelegate(QObject* parent, bool commentSearch)
    : QStyledItemDelegate(parent)
    , m_commentSearch(commentSearch)
{}

// Looks through one proxy layer at most, and returns null if the model found there is not the
// metadata model, also for an invalid index. sourceIndex is written in either case, so it says
// nothing about success; callers test the pointer.
AssetMetaData::Model* AssetMetaDataModelItemDelegate::sourceOf(const QModelIndex& index, QModelIndex* sourceIndex)
{
    *sourceIndex = index;
    const QAbstractItemModel* model = index.model();
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(model)) {
        *sourceIndex = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    // QModelIndex gives out its model as const, but editorEvent has to call setData on it, hence
    // the const_cast.
    return qobject_cast<AssetMetaData::Model*>(const_cast<QAbstractItemModel*>(model));
}

QWidget* AssetMetaDataModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    QModelIndex source;
    // Rows other than the comment, and cells of other models, get Qt's default editor for their
    // value type.
    if (!sourceOf(index, &source) || !source.isValid()
        || AssetMetaData::Model::itemNumber(source) != AssetMetaData::Model::RowComment)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (m_commentSearch) {
        auto* editor = new SearchableTextEdit(parent);
        // The signal comes from the inner text edit while the outer widget is returned as the
        // editor; emitCommitDataAndClose bridges the two by walking up the parents.
        connect(editor->textEdit(), &CommittingTextEdit::editingFinished, this,
                &AssetMetaDataModelItemDelegate::emitCommitDataAndClose);
        return editor;
    }
    auto* editor = new WrappingTextEdit(parent);
    connect(editor, &CommittingTextEdit::editingFinished, this,
            &AssetMetaDataModelItemDelegate::emitCommitDataAndClose);
    return editor;
}

void AssetMetaDataModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QModelIndex source;
    if (!sourceOf(index, &source))
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString text = index.data(Qt::EditRole).toString();
    // The editor's type decides, not the row: a default editor from createEditor matches neither
    // cast and is filled by the base class. setModelData must test the same types in the same
    // order.
    if (auto* textEdit = qobject_cast<QTextEdit*>(editor))
        textEdit->setPlainText(text);
    else if (auto* searchable = qobject_cast<SearchableTextEdit*>(editor); searchable && m_commentSearch)
        searchable->setText(text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void AssetMetaDataModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                  const QModelIndex& index) const
{
    QModelIndex source;
    if (!sourceOf(index, &source))
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Writes through the model and index the view passed in, which may be the proxy's, so the
    // mapped source index must not be used here.
    if (auto* textEdit = qobject_cast<QTextEdit*>(editor))
        model->setData(index, textEdit->toPlainText(), Qt::EditRole);
    else if (auto* searchable = qobject_cast<SearchableTextEdit*>(editor); searchable && m_commentSearch)
        model->setData(index, searchable->text(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void AssetMetaDataModelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QModelIndex source;
    if (!sourceOf(index, &source) || !isDisplayModeCell(source))
        return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // Must follow initStyleOption, which sets the check indicator whenever the model supplies a
    // check state. The item is then drawn directly, since the base class paint would call
    // initStyleOption again and bring the box back.
    plain.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
}

bool AssetMetaDataModelItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QModelIndex source;
    AssetMetaData::Model* metaData = sourceOf(index, &source);
    if (!metaData || !isDisplayModeCell(source))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = metaData->flags(source);
    // A click counts anywhere in the cell, so no check-box rectangle is tested; the model's flags
    // and the enabled state of the view decide instead.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant state = source.data(Qt::CheckStateRole);
    if (!state.isValid())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // The second press of a double-click is consumed without toggling, which also keeps the
        // view from opening an editor. The toggling is left to the button releases.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    Qt::CheckState next;
    // A tristate cell cycles 0, 1, 2 and back to 0: from Checked (2), (2 + 1) % 3 gives Unchecked
    // (0). Otherwise Checked turns to Unchecked, and any other state turns to Checked.
    if (flags & Qt::ItemIsAutoTristate)
        next = Qt::CheckState((state.toInt() + 1) % 3);
    else
        next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return metaData->setData(source, next, Qt::CheckStateRole);
}

void AssetMetaDataModelItemDelegate::emitCommitData()
{
    // Relies on sender(), so it has to run through a signal connection; a direct call finds no
    // editor.
    emit commitData(qobject_cast<QWidget*>(sender()));
}

void AssetMetaDataModelItemDelegate::emitCommitDataAndClose()
{
    auto* widget = qobject_cast<QWidget*>(sender());
    // The searchable editor's inner text edit sends; the delegate's editor is its outer widget.
    if (widget && m_commentSearch && !qobject_cast<SearchableTextEdit*>(widget)) {
        // The view knows its editors by the pointer createEditor returned. Passing on the inner
        // text edit would match none of them, and the text would be neither committed nor the
        // editor closed.
        for (QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
            if (qobject_cast<SearchableTextEdit*>(outer)) {
                widget = outer;
                break;
            }
        }
    }
    // Commit comes before close: setModelData still reads the text from the widget, which the view
    // disposes of on closeEditor.
    emit commitData(widget);
    emit closeEditor(widget, QAbstractItemDelegate::NoHint);
}
