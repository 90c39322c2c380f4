#include "browser/sequences/view/SequenceModelItemDelegate.h"

#include "browser/sequences/SequenceModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"

#include <QtWidgets/QWidget>

SequenceModelItemDelegate::SequenceModelItemDelegate(QObject* parent)
    : Quarn::ModelItemDelegate(parent)
{
    setThumbnailColumn(SequenceModel::ThumbColumn);
}

QWidget* SequenceModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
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

void SequenceModelItemDelegate::emitCommitData()
{
    emit commitData(qobject_cast<QWidget*>(sender()));
}
