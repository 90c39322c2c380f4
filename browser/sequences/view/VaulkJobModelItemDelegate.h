#pragma once

#include "widgets/delegates/ModelItemDelegate.h"

// The delegate of the restore-job entry table: column 2 painted as the thumbnail, column 1 as a
// progress bar while an entry is restored, time-code editors for the start and end that write every
// change at once, and a choice of the asset's backups for column 6.
class VaulkJobModelItemDelegate : public Quarn::ModelItemDelegate
{
    Q_OBJECT

public:
    explicit VaulkJobModelItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

public slots:
    void emitCommitData();
};
