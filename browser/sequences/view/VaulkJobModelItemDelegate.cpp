/*
 * Chooses editors for the restore job table: time-code fields for start and end, a list for the
 * backup column, and the base delegate's editor elsewhere. The overrides test in the same order,
 * time-code helper first, then combo box, then base class. Time-code changes are written at once
 * through emitCommitData, whereas the combo box is not connected to it and is written when Qt
 * commits the editor.
 */
#include "browser/sequences/view/VaulkJobModelItemDelegate.h"

#include "browser/sequences/VaulkJobModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"

#include <QtWidgets/QComboBox>

VaulkJobModelItemDelegate::VaulkJobModelItemDelegate(QObject* parent)
    : Quarn::ModelItemDelegate(parent)
{
    setThumbnailColumn(VaulkJobModel::ThumbColumn);
    setProgressColumn(VaulkJobModel::ProgressColumn);
}

QWidget* VaulkJobModelItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    if (QWidget* editor = Browser::EntryPanes::createTimecodeEditor(
            parent, index, {VaulkJobModel::StartColumn, VaulkJobModel::EndColumn},
            const_cast<VaulkJobModelItemDelegate*>(this), SLOT(emitCommitData())))
        return editor;
    if (index.isValid() && index.column() == VaulkJobModel::BackupColumn) {
        auto* combo = new QComboBox(parent);
        const QVariantList ids = index.data(VaulkJobModel::BackupLocationIdsRole).toList();
        const QVariantList texts = index.data(VaulkJobModel::BackupLocationTextsRole).toList();
        // The two lists run in parallel and the ids set the count. A missing text gives an empty
        // label, not an error. The id is stored as the item's user data, which setEditorData
        // searches and setModelData reads back.
        for (int i = 0; i < ids.size(); ++i)
            combo->addItem(texts.value(i).toString(), ids.at(i).toInt());
        return combo;
    }
    return Quarn::ModelItemDelegate::createEditor(parent, option, index);
}

void VaulkJobModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (Browser::EntryPanes::setTimecodeEditorData(editor, index))
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A chosen backup the asset no longer lists shows as its last one.
        const int found = combo->findData(index.data(Qt::EditRole));
        // With three items and no match, index 2 is chosen. In an empty list count() - 1 is -1,
        // which means no selection.
        combo->setCurrentIndex(found >= 0 ? found : combo->count() - 1);
        return;
    }
    Quarn::ModelItemDelegate::setEditorData(editor, index);
}

void VaulkJobModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (Browser::EntryPanes::setTimecodeModelData(editor, model, index))
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Without a selection the model keeps its value; writing here would store an invalid id.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(Qt::UserRole), Qt::EditRole);
        // Returns even when nothing was written, so the base delegate never handles the combo box.
        return;
    }
    Quarn::ModelItemDelegate::setModelData(editor, model, index);
}

void VaulkJobModelItemDelegate::emitCommitData()
{
    // The editor is known only as the signal's sender, so this has to be invoked by a signal from
    // the editor itself.
    emit commitData(qobject_cast<QWidget*>(sender()));
}
