/*
 * Gives the in and out cells of the sequence table time-code editors and leaves the other cells to
 * the base delegate. The editor overrides try the EntryPanes helper first and fall back when it
 * returns null or false. Changes made while typing reach emitCommitData, upon which the view calls
 * setModelData with the editor still open.
 */
#include "browser/sequences/view/SequenceModelItemDelegate.h"

#include "browser/sequences/SequenceModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtWidgets/QWidget>

SequenceModelItemDelegate::SequenceModelItemDelegate(QObject* parent)
    : Quarn::ModelItemDelegate(parent)
{
    setThumbnailColumn(SequenceModel::ThumbColumn);
}

QWidget* SequenceModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    // createEditor is const in Qt, but the commit slot needs a non-const receiver, hence the cast.
    QWidget* editor = Browser::EntryPanes::createTimecodeEditor(
        parent, index, {SequenceModel::InColumn, SequenceModel::OutColumn},
        const_cast<SequenceModelItemDelegate*>(this), SLOT(emitCommitData()));
    return editor ? editor : Quarn::ModelItemDelegate::createEditor(parent, option, index);
}

void SequenceModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!Browser::EntryPanes::setTimecodeEditorData(editor, index))
        Quarn::ModelItemDelegate::setEditorData(editor, index);
}

void SequenceModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!Browser::EntryPanes::setTimecodeModelData(editor, model, index))
        Quarn::ModelItemDelegate::setModelData(editor, model, index);
}

void SequenceModelItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    if (!qobject_cast<TimecodeEdit*>(editor)) {
        Quarn::ModelItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    QRect place = option.rect;
    const QSize wanted = editor->sizeHint();
    place.setWidth(qMax(place.width(), wanted.width()));
    place.setHeight(qMax(place.height(), wanted.height()));
    // Widened past the view's right edge, it moves left to stay whole, never past the left edge.
    if (const QWidget* view = editor->parentWidget()) {
        // QRect::right() is left + width - 1, so a view 400 wide ends at 399. An editor 90 wide at
        // x = 350 moves to 310. The left edge is checked last and so wins when the editor is wider
        // than the view.
        if (place.right() > view->width() - 1)
            place.moveRight(view->width() - 1);
        if (place.left() < 0)
            place.moveLeft(0);
    }
    editor->setGeometry(place);
}

void SequenceModelItemDelegate::emitCommitData()
{
    // sender() is set only while a signal invokes this slot; a direct call would pass a null
    // editor.
    emit commitData(qobject_cast<QWidget*>(sender()));
}
