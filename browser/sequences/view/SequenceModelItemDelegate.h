#pragma once

#include "widgets/delegates/ModelItemDelegate.h"

// The delegate of the sequence entry table: column 1 painted as the thumbnail, time-code editors for
// the in and out columns that write every change at once.
class SequenceModelItemDelegate : public Quarn::ModelItemDelegate
{
    Q_OBJECT

public:
    explicit SequenceModelItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A time-code editor at least as wide as its whole time-code and arrows, however narrow its column.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

public slots:
    // commitData for the sending editor, so that the value reaches the model while it is edited.
    void emitCommitData();
};
